// A temporary file is seen under its real name whole or not at all, and is
// never left behind unless handed on.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <string>

#include "platform/PosixFiles.h"
#include "tests/unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using zt::platform::TempFile;
using zt::test::ReadFile;
using zt::test::ScratchDir;

namespace {

// The iterator leaves out "." and ".." but reports hidden names, so a leftover temporary file is
// counted.
size_t EntryCount(const std::string& dir) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& e : fs::directory_iterator(dir)) ++n;
  return n;
}

// The mask 07777 keeps the set-id and sticky bits next to the usual nine.
unsigned Mode(const std::string& path) { return unsigned(fs::status(path).permissions()) & 07777; }

TEST(TempFile, IsHiddenUntilCommittedAndGoneIfNot) {
  ScratchDir dir;
  {
    TempFile tmp(dir.path(), "settings", 0600);
    ASSERT_TRUE(tmp.ok());
    EXPECT_EQ(fs::path(tmp.path()).filename().string().rfind(".settings.", 0), 0u);
    ASSERT_TRUE(tmp.Write("half", 4));
  }
  // Leaving the block without a commit ran the destructor, which removed the file.
  EXPECT_EQ(EntryCount(dir.path()), 0u);

  TempFile tmp(dir.path(), "settings", 0600);
  ASSERT_TRUE(tmp.Write("whole", 5));
  ASSERT_TRUE(tmp.CommitAs(dir / "settings", true));
  EXPECT_EQ(ReadFile(dir / "settings"), "whole");
  // One entry means that the temporary name is gone, not just that the real one exists.
  EXPECT_EQ(EntryCount(dir.path()), 1u);
}

TEST(TempFile, ClosedWithItsExactModeAndHandedOn) {
  ScratchDir dir;
  // With this umask a file created as 0755 would end up as 0700, so the exact mode must be set
  // separately from creation.
  const mode_t umask = ::umask(077);
  std::string path;
  {
    TempFile tmp(dir.path(), "member", 0600);
    ASSERT_TRUE(tmp.Write("bytes", 5));
    ASSERT_TRUE(tmp.Close(0755));
    EXPECT_FALSE(tmp.Write("more", 4));
    // Release hands the file to the caller, so the destructor leaves it in place.
    path = tmp.Release();
  }
  ::umask(umask);
  EXPECT_EQ(ReadFile(path), "bytes");
  EXPECT_EQ(Mode(path), 0755u);
}

TEST(TempFile, TellsWhyItCannotBeMade) {
  ScratchDir dir;
  TempFile tmp(dir / "missing", "member", 0600);
  // errno is saved at once, before a later call can overwrite it.
  const int why = errno;
  EXPECT_FALSE(tmp.ok());
  EXPECT_EQ(why, ENOENT);
  EXPECT_TRUE(tmp.path().empty());
  EXPECT_FALSE(tmp.CommitAs(dir / "member", false));
  EXPECT_EQ(EntryCount(dir.path()), 0u);
}

} // namespace
