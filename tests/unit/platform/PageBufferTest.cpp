// A page buffer kept from one use to the next: its pages go back while its
// address range stays, and what it then holds is zeroed memory again.
#include "platform/PageBuffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <sstream>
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

// The kernel's flags (smaps' VmFlags) of the mapping that holds `at`.
std::string MappingFlags(const void* at) {
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  std::ifstream in("/proc/self/smaps");
  bool inside = false;
  for (std::string line; std::getline(in, line);) {
    std::uintptr_t from = 0, to = 0;
    char dash = 0;
    if (std::istringstream head(line); head >> std::hex >> from >> dash >> to && dash == '-') {
      inside = from <= address && address < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return line.substr(8) + " ";
    }
  }
  return {};
}

TEST(PageBuffer, AsksForHugePagesOnlyWhenTold) {
  if (!std::filesystem::exists("/sys/kernel/mm/transparent_hugepage"))
    GTEST_SKIP() << "this kernel has no transparent huge pages";
  PageBuffer buffer;
  ASSERT_TRUE(buffer.Reserve(8u << 20));
  EXPECT_EQ(MappingFlags(buffer.data()).find(" hg "), std::string::npos);
  buffer.PreferHugePages();
  EXPECT_NE(MappingFlags(buffer.data()).find(" hg "), std::string::npos) << MappingFlags(buffer.data());
  PageBuffer().PreferHugePages();  // an empty buffer: nothing to ask for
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

TEST(PageBuffer, PagesPastAPointGoBackAndThoseBeforeItKeepTheirBytes) {
  constexpr std::size_t kSize = 32u << 20, kKeep = (8u << 20) + 100;
  PageBuffer buffer;
  ASSERT_TRUE(buffer.Reserve(kSize));
  for (std::size_t i = 0; i < kSize; i += 4096) buffer.data()[i] = 'x';
  buffer.data()[kKeep - 1] = 'y';
  const long touched = ResidentKiB();
  buffer.DropPagesPast(kKeep);
  EXPECT_LT(ResidentKiB(), touched - 16 * 1024);  // most of the 24 MiB past the point is gone
  for (std::size_t i = 0; i < kKeep; i += 4096) ASSERT_EQ(buffer.data()[i], 'x') << i;
  EXPECT_EQ(buffer.data()[kKeep - 1], 'y');  // the page the point falls in stays whole
  for (std::size_t i = kKeep + 4096; i < kSize; i += 4096) ASSERT_EQ(buffer.data()[i], '\0') << i;
  buffer.DropPagesPast(kSize);  // nothing past the end
  PageBuffer().DropPagesPast(0);  // an empty buffer: harmless
}

} // namespace
