// The CRC-32 routine against known values and against itself across every
// split, length and alignment that its fast path and its tail meet.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "components/unzip/Crc32.h"

namespace {

using zt::unzip::Crc32;

TEST(Crc32, KnownValues) {
  // The zeros are built with an explicit length, as a literal would end at its first zero byte.
  // Their CRC is not zero because the register starts with all bits set.
  const std::vector<std::pair<std::string, std::uint32_t>> cases = {
      {"", 0x00000000u},
      {"a", 0xe8b7be43u},
      {"123456789", 0xcbf43926u},
      {"The quick brown fox jumps over the lazy dog", 0x414fa339u},
      {std::string(1000, '\0'), 0x060b1780u},
  };
  for (const auto& [text, crc] : cases) EXPECT_EQ(Crc32(0, text.data(), text.size()), crc) << text.size();
}

// A plain bit-by-bit reference.
std::uint32_t Reference(const unsigned char* p, std::size_t n) {
  std::uint32_t r = 0xffffffffu;
  for (std::size_t i = 0; i < n; ++i) {
    r ^= p[i];
    // 0u - (r & 1u) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied exactly for a bit that is shifted out, without a branch.
    for (int b = 0; b < 8; ++b) r = (r >> 1) ^ (0xedb88320u & (0u - (r & 1u)));
  }
  return ~r;
}

TEST(Crc32, EveryLengthAlignmentAndSplit) {
  // The fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 rng(7);
  std::vector<unsigned char> data(5000);
  for (auto& b : data) b = static_cast<unsigned char>(rng());
  for (std::size_t offset = 0; offset < 16; ++offset)
    for (std::size_t len = 0; len <= 600; ++len)
      ASSERT_EQ(Crc32(0, data.data() + offset, len), Reference(data.data() + offset, len))
          << "offset " << offset << " length " << len;
  const std::uint32_t whole = Reference(data.data(), data.size());
  // Splits run 0, 37, 74 and so on to 4995, so the first part may be empty. The finished value of
  // one part is the starting value for the next.
  for (std::size_t split = 0; split <= data.size(); split += 37) {
    const std::uint32_t first = Crc32(0, data.data(), split);
    ASSERT_EQ(Crc32(first, data.data() + split, data.size() - split), whole) << "split " << split;
  }
}

} // namespace

namespace {

TEST(Crc32, AnEmptyBlockWithoutABufferKeepsTheValue) {
  const std::uint32_t crc = Crc32(0, "123456789", 9);
  // A zero length has to return before the pointer is used.
  EXPECT_EQ(Crc32(crc, nullptr, 0), crc);
  EXPECT_EQ(Crc32(crc, "x", 0), crc);
}

} // namespace
