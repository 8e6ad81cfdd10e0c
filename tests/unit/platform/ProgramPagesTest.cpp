// The program's own bytes mapped again privately: the same bytes, writable,
// copied a page at a time as they are written, and only for the program's
// own file.
#include "platform/ProgramPages.h"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>
#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/FileNames.h"

#include "tests/support/Mappings.h"
#include "unit/platform/ScratchDir.h"

namespace {

using zt::platform::ProgramPages;
using zt::test::MappingOf;

constexpr std::size_t kSize = 64 * 1024;

// Byte `i` of a test pattern that repeats nowhere within a page.
constexpr std::uint8_t PatternByte(std::size_t i, std::size_t step, std::size_t period) {
  return std::uint8_t((i * step + i / period) & 0xFF);
}

template <std::size_t N>
constexpr std::array<std::uint8_t, N> Pattern(std::size_t step, std::size_t period) {
  std::array<std::uint8_t, N> bytes{};
  for (std::size_t i = 0; i < N; ++i) bytes[i] = PatternByte(i, step, period);
  return bytes;
}

// Compiled into the test program's read-only data.
constexpr std::array<std::uint8_t, kSize> kStored = Pattern<kSize>(131, 4096);

// Compiled in too, and only ever copied by the kernel.
constexpr std::size_t kSentSize = 256 * 1024;
constexpr std::array<std::uint8_t, kSentSize> kSent = Pattern<kSentSize>(7, 512);

// Compiled in too, and only ever read.
constexpr std::size_t kReadSize = 64 * 4096;
constexpr std::array<std::uint8_t, kReadSize> kRead = Pattern<kReadSize>(13, 1024);

// Data the program may write.
std::array<std::uint8_t, 4 * 4096> gWritable = Pattern<4 * 4096>(5, 256);

int PresentPages(const void* data, std::size_t size) {
  return zt::test::CountPages(data, size, false);
}

int CopiedPages(const void* data, std::size_t size) {
  return zt::test::CountPages(data, size, true);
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
  const std::string program = zt::test::MappedFile(reinterpret_cast<const void*>(&PresentPages));
  EXPECT_EQ(mapped->path, program) << "it is the program's file";
  EXPECT_EQ(mapped->copiedKiB, 0) << "reading copies nothing";

  pages->Bytes()[20000] ^= 0xFF;
  EXPECT_EQ(pages->Bytes()[20000], std::uint8_t(from[20000] ^ 0xFF));
  EXPECT_EQ(kStored[1001 + 20000], PatternByte(1001 + 20000, 131, 4096)) << "the program's bytes stay";
  EXPECT_EQ(MappingOf(pages->Bytes())->copiedKiB, 4) << "one page copied, not the range";
}

// Flips bits of one byte through a volatile access, so that a write undone
// by the next still happens (and copies its page).
void Flip(std::uint8_t* byte, std::uint8_t bits) {
  volatile std::uint8_t* const at = byte;
  *at = std::uint8_t(*at ^ bits);
}

TEST(ProgramPages, PagesPutBackAsTheyWereGoBackToTheFile) {
  const std::unique_ptr<ProgramPages> pages = ProgramPages::Map(kStored.data(), kSize);
  ASSERT_NE(pages, nullptr);
  std::uint8_t* const bytes = pages->Bytes();
  std::vector<std::uint8_t> expected(kStored.begin(), kStored.end());
  // Pages 2, 3 and 9 drawn over and put back; page 5 changed for good.
  for (const std::size_t page : {2, 3, 9, 5}) Flip(bytes + page * 4096 + 100, 0x5A);
  for (const std::size_t page : {2, 3, 9}) Flip(bytes + page * 4096 + 100, 0x5A);
  expected[5 * 4096 + 100] ^= 0x5A;
  ASSERT_EQ(CopiedPages(bytes, kSize), 4);

  EXPECT_EQ(pages->ReturnUnchanged(), 3u);
  EXPECT_EQ(CopiedPages(bytes, kSize), 1) << "only the changed page stays copied";
  EXPECT_EQ(std::memcmp(bytes, expected.data(), kSize), 0) << "the bytes read the same";
  EXPECT_EQ(pages->ReturnUnchanged(), 0u) << "nothing more to give back";

  // Still the private mapping it was: a write copies a page again and never
  // reaches the program's bytes.
  bytes[3 * 4096] ^= 0xFF;
  EXPECT_EQ(bytes[3 * 4096], std::uint8_t(expected[3 * 4096] ^ 0xFF));
  EXPECT_EQ(kStored[3 * 4096], PatternByte(3 * 4096, 131, 4096));
  EXPECT_EQ(CopiedPages(bytes, kSize), 2);
  const std::optional<zt::test::Mapping> mapped = MappingOf(bytes + 3 * 4096);
  ASSERT_TRUE(mapped.has_value());
  EXPECT_EQ(mapped->path, zt::test::MappedFile(reinterpret_cast<const void*>(&PresentPages)));
}

TEST(ProgramPages, TellsWhichBytesStillReadAsTheProgramsOwn) {
  const std::unique_ptr<ProgramPages> pages = ProgramPages::Map(kStored.data() + 10, kSize - 20);
  ASSERT_NE(pages, nullptr);
  EXPECT_EQ(pages->Original(), kStored.data() + 10);
  std::uint8_t* const bytes = pages->Bytes();
  EXPECT_TRUE(pages->Unwritten(bytes, kSize - 20)) << "nothing written, nothing read yet";
  const std::size_t written = 5 * 4096;
  Flip(bytes + written, 3);
  struct Case {
    const char* what;
    std::size_t from, size;
    bool unwritten;
  };
  const Case cases[] = {
      {"the written byte", written, 1, false},
      {"a range over it", written - 3000, 6000, false},
      {"the pages before it", 0, written - 4096, true},
      {"the pages after it", written + 4096, 4096, true},
      {"past the end", kSize - 30, 20, false},
      {"no bytes", 0, 0, false},
  };
  for (const Case& c : cases) EXPECT_EQ(pages->Unwritten(bytes + c.from, c.size), c.unwritten) << c.what;
  EXPECT_FALSE(pages->Unwritten(kStored.data(), 16)) << "bytes of another mapping";
  Flip(bytes + written, 3);
  EXPECT_FALSE(pages->Unwritten(bytes + written, 1)) << "put back, still a copy";
  EXPECT_EQ(pages->ReturnUnchanged(), 1u);
  EXPECT_TRUE(pages->Unwritten(bytes, kSize - 20));
}

// The pages at either end that the bytes share with their neighbours stay
// copied: no one compares the neighbours.
TEST(ProgramPages, OnlyPagesTheBytesFillWholeGoBack) {
  // 100 bytes into a page of the program's file, ending 100 bytes into the fourth.
  const auto aligned = (reinterpret_cast<std::uintptr_t>(kStored.data()) + 4095) / 4096 * 4096;
  const std::uint8_t* from = reinterpret_cast<const std::uint8_t*>(aligned) + 100;
  const std::size_t size = 3 * 4096;
  const std::unique_ptr<ProgramPages> pages = ProgramPages::Map(from, size);
  ASSERT_NE(pages, nullptr);
  std::uint8_t* const bytes = pages->Bytes();
  for (const std::size_t at : {std::size_t(0), std::size_t(4096 - 100), size - 1}) {
    Flip(bytes + at, 1);
    Flip(bytes + at, 1);
  }
  ASSERT_EQ(CopiedPages(bytes, size), 3);
  EXPECT_EQ(pages->ReturnUnchanged(), 1u);
  EXPECT_EQ(CopiedPages(bytes, size), 2);
  EXPECT_EQ(std::memcmp(bytes, from, size), 0);
}

TEST(ProgramPages, TheKernelCopiesTheProgramsBytesIntoAFile) {
  const zt::test::ScratchDir folder;
  const std::string path = folder / "sent.bin";
  const std::string_view bytes(reinterpret_cast<const char*>(kSent.data()) + 3, kSentSize - 5);
  // What the copies must hold, computed at run time so that kSent itself is
  // not read here (the compiler would copy a constant from it).
  volatile std::size_t step = 7;
  std::string expected;
  for (std::size_t i = 3; i < kSentSize - 2; ++i) expected.push_back(char(PatternByte(i, step, 512)));

  // Its whole pages are unmapped first (read-only, they are simply mapped
  // again on the next read), as the kernel may have mapped them in along with
  // their neighbours.
  const zt::test::WholePages pages = zt::test::WholePagesOf(kSent.data(), kSentSize);
  ASSERT_EQ(::madvise(const_cast<std::uint8_t*>(pages.first), pages.size, MADV_DONTNEED), 0);
  ASSERT_EQ(PresentPages(pages.first, pages.size), 0);
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  ASSERT_GE(fd, 0);
  ASSERT_EQ(::write(fd, "head", 4), 4);
  EXPECT_EQ(zt::platform::SendProgramBytes(bytes.data(), bytes.size(), fd), bytes.size());
  ::close(fd);
  EXPECT_EQ(zt::test::ReadFile(path), "head" + expected) << "written at the file's offset";
  // Written as a work file, the same bytes arrive whole.
  zt::platform::Error error;
  ASSERT_TRUE(zt::platform::WriteWorkFile(path, bytes, &error)) << error.message;
  EXPECT_EQ(zt::test::ReadFile(path), expected);
  // Neither copy read them into this process.
  EXPECT_EQ(PresentPages(pages.first, pages.size), 0);

  const std::vector<std::uint8_t> heap(4096, 1);
  EXPECT_EQ(zt::platform::SendProgramBytes(heap.data(), heap.size(), 1), 0u) << "heap bytes are not the program's";
}

// Started by naming it to the dynamic loader, the process's executable is the
// loader, not the program file: nothing is mapped or copied from the wrong file.
TEST(ProgramPages, NothingFromTheLoaderWhenItStartedTheProgram) {
  if (std::getenv("ZT_THROUGH_LOADER")) {
    char exe[4096] = {};
    ASSERT_GT(::readlink("/proc/self/exe", exe, sizeof exe - 1), 0);
    ASSERT_NE(std::string(exe).find("ld-linux"), std::string::npos) << exe;
    EXPECT_EQ(ProgramPages::Map(kStored.data(), kSize), nullptr);
    EXPECT_EQ(zt::platform::SendProgramBytes(kStored.data(), kSize, 2), 0u);
    return;
  }
  const char* loader = "/lib64/ld-linux-x86-64.so.2";
  if (::access(loader, X_OK) != 0) GTEST_SKIP() << "no " << loader;
  char self[4096] = {};
  ASSERT_GT(::readlink("/proc/self/exe", self, sizeof self - 1), 0);
  const std::string command = std::string("ZT_THROUGH_LOADER=1 ") + loader + " '" + self +
                              "' --gtest_filter=ProgramPages.NothingFromTheLoaderWhenItStartedTheProgram >/dev/null";
  EXPECT_EQ(std::system(command.c_str()), 0) << command;
}

// Reads one byte of each page of [data, data + size) through a volatile
// access and adds them up, so that every page is mapped in.
unsigned ReadEveryPage(const std::uint8_t* data, std::size_t size) {
  unsigned sum = 0;
  for (std::size_t i = 0; i < size; i += 4096) sum += static_cast<const volatile std::uint8_t*>(data)[i];
  return sum;
}

TEST(ProgramPages, ReadPagesOfTheProgramsDataAreLetGo) {
  const auto [whole, wholeSize] = zt::test::WholePagesOf(kRead.data(), kReadSize);
  const unsigned sum = ReadEveryPage(whole, wholeSize);
  ASSERT_EQ(PresentPages(whole, wholeSize), int(wholeSize / 4096));

  // From the middle of a page: that page and the last, which the bytes do
  // not fill, stay.
  const std::size_t released = zt::platform::ReleaseReadPages(whole + 100, wholeSize - 200);
  EXPECT_EQ(released, wholeSize / 4096 - 2);
  EXPECT_EQ(PresentPages(whole, 4096), 1);
  EXPECT_EQ(PresentPages(whole + 4096, wholeSize - 2 * 4096), 0);
  EXPECT_EQ(PresentPages(whole + wholeSize - 4096, 4096), 1);
  EXPECT_EQ(ReadEveryPage(whole, wholeSize), sum) << "the bytes read the same";
  volatile std::size_t step = 13;
  for (std::size_t i = 0; i < wholeSize; i += 999) {
    const std::size_t at = std::size_t(whole - kRead.data()) + i;
    ASSERT_EQ(whole[i], PatternByte(at, step, 1024)) << "byte " << i;
  }
  EXPECT_EQ(PresentPages(whole, wholeSize), int(wholeSize / 4096)) << "read again, mapped again";
  EXPECT_EQ(zt::platform::ReleaseReadPages(whole, wholeSize), wholeSize / 4096);
  EXPECT_EQ(zt::platform::ReleaseReadPages(whole, wholeSize), 0u) << "nothing left to unmap";
}

TEST(ProgramPages, OnlyTheProgramsReadOnlyDataIsLetGo) {
  // Written pages of the program's data and the heap: unmapped, what they
  // hold would be lost.
  ReadEveryPage(gWritable.data(), gWritable.size());
  Flip(gWritable.data() + 4096, 1);
  const std::vector<std::uint8_t> heap(8 * 4096, 7);
  struct Case {
    const char* what;
    const void* data;
    std::size_t size;
  };
  const Case cases[] = {
      {"the program's writable data", gWritable.data(), gWritable.size()},
      {"heap", heap.data(), heap.size()},
      {"the program's code", reinterpret_cast<const void*>(&ReadEveryPage), 3 * 4096},
      {"a library's code", reinterpret_cast<const void*>(&::munmap), 3 * 4096},
      {"nothing", nullptr, 16},
      {"past the end of the program's data", kRead.data(), std::size_t(1) << 40},
  };
  for (const Case& c : cases) {
    const int before = c.data ? PresentPages(c.data, std::min<std::size_t>(c.size, kReadSize)) : 0;
    EXPECT_EQ(zt::platform::ReleaseReadPages(c.data, c.size), 0u) << c.what;
    if (c.data) {
      EXPECT_EQ(PresentPages(c.data, std::min<std::size_t>(c.size, kReadSize)), before) << c.what;
    }
  }
  EXPECT_EQ(gWritable[4096], std::uint8_t(PatternByte(4096, 5, 256) ^ 1));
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
