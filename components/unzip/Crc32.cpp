#include "components/unzip/Crc32.h"

#include <libdeflate.h>

namespace zt::unzip {

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  // libdeflate, like zlib, answers a null buffer with the starting value, and
  // libarchive may hand over an empty block without one.
  return size == 0 ? crc : libdeflate_crc32(crc, data, size);
}

} // namespace zt::unzip
