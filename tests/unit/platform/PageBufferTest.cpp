// A page buffer kept from one use to the next: its pages go back while its
// address range stays, and what it then holds is zeroed memory again.
#include "platform/PageBuffer.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

using zt::platform::PageBuffer;

// This process's resident memory, in KiB.
long ResidentKiB() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

TEST(PageBuffer, DroppedPagesGoBackAndTheRangeStays) {
  constexpr std::size_t kSize = 32u << 20;
  PageBuffer buffer;
  ASSERT_TRUE(buffer.Reserve(kSize));
  char* const range = buffer.data();
  for (std::size_t i = 0; i < kSize; i += 4096) range[i] = 'x';
  const long touched = ResidentKiB();
  buffer.DropPages();
  EXPECT_LT(ResidentKiB(), touched - 16 * 1024);  // most of the 32 MiB is gone
  EXPECT_EQ(buffer.capacity(), kSize);
  // The next use within the capacity maps nothing new and finds zeroes.
  ASSERT_TRUE(buffer.Reserve(kSize / 2));
  EXPECT_EQ(buffer.data(), range);
  for (std::size_t i = 0; i < kSize; i += 4096) ASSERT_EQ(buffer.data()[i], '\0') << i;
  // Dropping an empty buffer is harmless.
  PageBuffer empty;
  empty.DropPages();
  EXPECT_EQ(empty.data(), nullptr);
}

} // namespace
