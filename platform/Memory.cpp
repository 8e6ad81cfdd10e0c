/*
 * Trims glibc's heaps, asking for no spare room on top.
 */
#include "platform/Memory.h"

#include <malloc.h>

namespace zt::platform {

void ReturnFreeMemory() {
  ::malloc_trim(0);
}

} // namespace zt::platform
