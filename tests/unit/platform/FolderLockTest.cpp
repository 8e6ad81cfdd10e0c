/*
 * Checks the lock on a folder through TryHold, which fills the lock object it is given and answers
 * Held, HeldByAnother or Failed with a reason. The tests pass one lock between objects, ask for it
 * from a forked child, offer paths that must fail, and swap the folder under a lock still held.
 */
#include "platform/FolderLock.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using zt::platform::FolderLock;
using zt::test::ScratchDir;

namespace {

using Result = FolderLock::Result;

TEST(FolderLock, OneHolderAtATimeUntilItGoes) {
  ScratchDir dir;
  FolderLock first, second;
  std::string why;
  ASSERT_EQ(FolderLock::TryHold(dir.path(), first, why), Result::Held) << why;
  EXPECT_TRUE(first.Holds());
  // The trailing slash must not make this another folder: it is the same directory, spelled
  // differently.
  EXPECT_EQ(FolderLock::TryHold(dir.path() + "/", second, why), Result::HeldByAnother);
  EXPECT_FALSE(second.Holds());
  {
    FolderLock moved = std::move(first);  // the lock goes with the object
    EXPECT_EQ(FolderLock::TryHold(dir.path(), second, why), Result::HeldByAnother);
  }
  // Destroying moved must have let the lock go, and the emptied first must not still keep it.
  EXPECT_EQ(FolderLock::TryHold(dir.path(), second, why), Result::Held) << why;
  second.Release();
  EXPECT_EQ(FolderLock::TryHold(dir.path(), first, why), Result::Held) << why;
}

TEST(FolderLock, AnotherProcessSeesItHeldAndTheProgramsItStartsDoNotKeepIt) {
  ScratchDir dir;
  FolderLock lock;
  std::string why;
  ASSERT_EQ(FolderLock::TryHold(dir.path(), lock, why), Result::Held) << why;
  // The child hands its Result back as its exit status. It leaves through _exit, so the lock and
  // dir it inherited are not destroyed a second time there.
  auto childResult = [&dir] {
    const pid_t pid = ::fork();
    if (pid == 0) {
      FolderLock mine;
      std::string reason;
      ::_exit(static_cast<int>(FolderLock::TryHold(dir.path(), mine, reason)));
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
  std::string why;
  EXPECT_EQ(FolderLock::TryHold(dir / "alias", lock, why), Result::Failed);
  EXPECT_NE(why.find(dir / "alias"), std::string::npos) << why;
  EXPECT_EQ(FolderLock::TryHold(dir / "missing", lock, why), Result::Failed);
  EXPECT_NE(why.find(dir / "missing"), std::string::npos) << why;
}

TEST(FolderLock, KnowsWhenTheFolderIsNoLongerTheOneLocked) {
  ScratchDir dir;
  const std::string work = dir / "work";
  fs::create_directory(work);
  FolderLock lock;
  std::string why;
  ASSERT_EQ(FolderLock::TryHold(work, lock, why), Result::Held) << why;
  EXPECT_TRUE(lock.IsFolder(work));
  fs::rename(work, dir / "moved");
  fs::create_directory(work);  // another folder under the same name
  // The path is the same string as before, so comparing names would wrongly say yes.
  EXPECT_FALSE(lock.IsFolder(work));
  fs::remove(work);
  fs::create_directory_symlink(dir / "moved", work);  // a link to the very folder
  // Following the link would reach the locked folder, so the answer is false only if the link
  // itself is looked at.
  EXPECT_FALSE(lock.IsFolder(work));
}

} // namespace
