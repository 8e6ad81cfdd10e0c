/*
 * Checks that a folder can be locked by one FolderLock at a time, within this process and against
 * a forked child. TryHold fills the object it is given and tells held, held by another and failed
 * apart. The lock lasts until Release or the object's end, and moves along with the object.
 */
#include "platform/FolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using zt::platform::Error;
using zt::platform::FolderLock;
using zt::test::ScratchDir;

namespace {

using Result = FolderLock::Result;

TEST(FolderLock, OneHolderAtATimeUntilItGoes) {
  ScratchDir dir;
  FolderLock first, second;
  Error error;
  ASSERT_EQ(FolderLock::TryHold(dir.path(), first, &error), Result::Held) << error.message;
  EXPECT_TRUE(first.Holds());
  // The added slash spells the same folder differently and must meet the same lock.
  EXPECT_EQ(FolderLock::TryHold(dir.path() + "/", second, &error), Result::HeldByAnother);
  EXPECT_FALSE(second.Holds());
  {
    FolderLock moved = std::move(first);  // the lock goes with the object
    EXPECT_EQ(FolderLock::TryHold(dir.path(), second, &error), Result::HeldByAnother);
  }
  EXPECT_EQ(FolderLock::TryHold(dir.path(), second, &error), Result::Held) << error.message;
  second.Release();
  // The object that was moved from can be used to take the lock again.
  EXPECT_EQ(FolderLock::TryHold(dir.path(), first, &error), Result::Held) << error.message;
}

TEST(FolderLock, AnotherProcessSeesItHeldAndTheProgramsItStartsDoNotKeepIt) {
  ScratchDir dir;
  FolderLock lock;
  Error error;
  ASSERT_EQ(FolderLock::TryHold(dir.path(), lock, &error), Result::Held) << error.message;
  auto childResult = [&dir] {
    const pid_t pid = ::fork();
    // The child hands its Result back as the exit code. _exit skips destructors, so the child does
    // not remove the folder its parent still uses.
    if (pid == 0) {
      FolderLock mine;
      ::_exit(static_cast<int>(FolderLock::TryHold(dir.path(), mine)));
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return static_cast<Result>(WEXITSTATUS(status));
  };
  EXPECT_EQ(childResult(), Result::HeldByAnother);
  lock.Release();
  EXPECT_EQ(childResult(), Result::Held);
}

TEST(FolderLock, RefusesALinkAndAMissingFolderAndNamesThem) {
  ScratchDir dir;
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "alias");
  FolderLock lock;
  Error error;
  // A link is refused even though the folder behind it is real and free.
  EXPECT_EQ(FolderLock::TryHold(dir / "alias", lock, &error), Result::Failed);
  EXPECT_NE(error.message.find(dir / "alias"), std::string::npos) << error.message;
  EXPECT_EQ(FolderLock::TryHold(dir / "missing", lock, &error), Result::Failed);
  EXPECT_NE(error.message.find(dir / "missing"), std::string::npos) << error.message;
}

TEST(FolderLock, KnowsWhenTheFolderIsNoLongerTheOneLocked) {
  ScratchDir dir;
  const std::string work = dir / "work";
  fs::create_directory(work);
  FolderLock lock;
  Error error;
  ASSERT_EQ(FolderLock::TryHold(work, lock, &error), Result::Held) << error.message;
  EXPECT_TRUE(lock.IsFolder(work));
  fs::rename(work, dir / "moved");
  fs::create_directory(work);  // another folder under the same name
  // The path is the same, but the lock belongs to the folder now called "moved".
  EXPECT_FALSE(lock.IsFolder(work));
  fs::remove(work);
  fs::create_directory_symlink(dir / "moved", work);  // a link to the very folder
  EXPECT_FALSE(lock.IsFolder(work));
}

} // namespace
