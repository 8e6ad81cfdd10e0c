#pragma once
// The zip CRC-32 of the extracted bytes, by ISA-L, else by libdeflate:
// libarchive's own check runs the bytes through a generic table routine;
// both of these fold them with carry-less multiplication where the processor
// has it, ISA-L's in wider registers, twice as fast again.
#include <cstddef>
#include <cstdint>

namespace zt::unzip {

/// Continues the CRC-32 `crc` (0 to start, as zip stores it) over `size` bytes.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);

} // namespace zt::unzip
