#pragma once
// The zip CRC-32 of the extracted bytes. libarchive's own check runs the
// bytes through a generic table routine; on x86-64 processors with
// carry-less multiplication this one folds 64 bytes at a time instead,
// which takes a tenth of the time and lets extraction outrun bsdtar on one core.
#include <cstddef>
#include <cstdint>

namespace zt::unzip {

/// Continues the CRC-32 `crc` (0 to start, as zip stores it) over `size` bytes.
std::uint32_t Crc32(std::uint32_t crc, const void* data, std::size_t size);

} // namespace zt::unzip
