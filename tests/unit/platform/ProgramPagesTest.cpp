// The program's own bytes mapped again privately: the same bytes, writable,
// copied a page at a time as they are written, and only for the program's
// own file.
#include "platform/ProgramPages.h"

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/Mappings.h"

namespace {

using zt::platform::ProgramPages;
using zt::test::MappingOf;

constexpr std::size_t kSize = 64 * 1024;

constexpr std::array<std::uint8_t, kSize> Pattern() {
  std::array<std::uint8_t, kSize> bytes{};
  for (std::size_t i = 0; i < kSize; ++i) bytes[i] = std::uint8_t((i * 131 + i / 4096) & 0xFF);
  return bytes;
}

// Compiled into the test program's read-only data.
constexpr std::array<std::uint8_t, kSize> kStored = Pattern();

std::string ProgramPath() {
  const std::optional<zt::test::Mapping> code = MappingOf(reinterpret_cast<const void*>(&Pattern));
  return code ? code->path : std::string();
}

TEST(ProgramPages, MapsTheProgramsBytesAgainAndCopiesOnlyWhatIsWritten) {
  // An odd start and length, as a picture's rows sit anywhere in the file.
  const std::uint8_t* from = kStored.data() + 1001;
  const std::size_t size = kSize - 3001;
  const std::unique_ptr<ProgramPages> pages = ProgramPages::Map(from, size);
  ASSERT_NE(pages, nullptr);
  ASSERT_EQ(pages->Size(), size);
  EXPECT_NE(pages->Bytes(), from);
  EXPECT_EQ(std::memcmp(pages->Bytes(), from, size), 0);

  const std::optional<zt::test::Mapping> mapped = MappingOf(pages->Bytes());
  ASSERT_TRUE(mapped.has_value());
  EXPECT_EQ(mapped->path, ProgramPath()) << "it is the program's file";
  EXPECT_EQ(mapped->copiedKiB, 0) << "reading copies nothing";

  pages->Bytes()[20000] ^= 0xFF;
  EXPECT_EQ(pages->Bytes()[20000], std::uint8_t(from[20000] ^ 0xFF));
  EXPECT_EQ(kStored[1001 + 20000], Pattern()[1001 + 20000]) << "the program's bytes stay";
  EXPECT_EQ(MappingOf(pages->Bytes())->copiedKiB, 4) << "one page copied, not the range";
}

TEST(ProgramPages, RefusesBytesThatAreNotTheProgramFilesOwn) {
  const std::vector<std::uint8_t> heap(kSize, 7);
  std::array<std::uint8_t, 64> stack{};
  struct Case {
    const char* what;
    const void* data;
    std::size_t size;
  };
  const Case cases[] = {
      {"heap", heap.data(), heap.size()},
      {"stack", stack.data(), stack.size()},
      {"a library's code", reinterpret_cast<const void*>(&::munmap), 16},
      {"nothing", nullptr, 16},
      {"no bytes", kStored.data(), 0},
      {"past the end of the program's data", kStored.data(), std::size_t(1) << 40},
  };
  for (const Case& c : cases) EXPECT_EQ(ProgramPages::Map(c.data, c.size), nullptr) << c.what;
}

} // namespace
