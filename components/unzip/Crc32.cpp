#include "components/unzip/Crc32.h"

#include <libdeflate.h>

#include "components/unzip/IsaL.h"

namespace zt::unzip {

std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size) {
  // Both, like zlib, answer a null buffer with the starting value, and
  // libarchive may hand over an empty block without one.
  if (size == 0) return crc;
  if (const auto isal = Isal().crc32) return isal(crc, static_cast<const unsigned char*>(data), size);
  return libdeflate_crc32(crc, data, size);
}

} // namespace zt::unzip
