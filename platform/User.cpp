/*
 * Gives the real user's account name, or the numeric id as text without one.
 */
#include <pwd.h>
#include <unistd.h>
#include "platform/Paths.h"

namespace zt::platform {

std::string UserName() {
  if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_name && *pw->pw_name) return pw->pw_name;
  return std::to_string(getuid());
}

} // namespace zt::platform
