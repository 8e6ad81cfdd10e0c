// Choosing, checking and removing the work folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "app/WorkFolder.h"
#include "platform/FileNames.h"
#include "platform/FolderLock.h"
#include "platform/Paths.h"
#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
namespace pf = zt::platform;
using zt::test::ScratchDir;
using zt::test::WriteFile;

namespace {

// Uses lstat, so a symbolic link is judged itself and not its target. The mask drops the file type
// and keeps the permission bits; 0 is also the answer for a path that cannot be examined.
unsigned ModeOf(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// What stands in the temporary folder before the choice, and what is chosen.
struct ChoiceCase {
  // Becomes part of the test's name, so it may hold only letters, digits and underscores.
  const char* name;
  // Locks put into `others` last until the test ends, so those folders are still held while the
  // work folder is chosen.
  std::function<void(const std::string& tmp, std::vector<pf::FolderLock>& others)> arrange;
  const char* chosen;   // relative to the temporary folder
  const char* message;  // part of the message, or "" for none
};

class WorkFolderChoice : public ::testing::TestWithParam<ChoiceCase> {};

// Plays another running copy. Both folders are set to owner-only access, so that the hold is the
// one reason to pass them over.
void HeldByAnotherCopy(const std::string& path, std::vector<pf::FolderLock>& others) {
  fs::create_directories(path + "/Jashugan");
  fs::permissions(path, fs::perms::owner_all);
  fs::permissions(path + "/Jashugan", fs::perms::owner_all);
  pf::Error error;
  // The lock is made inside the vector and taken there. A later call may move it when the vector
  // grows, and the hold has to survive that, as the case with two held folders needs.
  others.emplace_back();
  ASSERT_EQ(pf::FolderLock::TryHold(path, others.back(), &error), pf::FolderLock::Result::Held) << error.message;
}

void OpenToAll(const std::string& path) {
  fs::create_directories(path);
  // Set explicitly because the process's umask would otherwise take write bits away from a new
  // folder.
  fs::permissions(path, fs::perms::all);
}

TEST_P(WorkFolderChoice, IsPrivateAndHeld) {
  const ChoiceCase& c = GetParam();
  ScratchDir tmp;
  std::vector<pf::FolderLock> others;
  c.arrange(tmp.path(), others);
  const WorkFolder work = AcquireWorkFolder(tmp.path() + "/", "alice");
  const std::string user = pf::UserName();
  EXPECT_EQ(work.path, tmp / c.chosen);
  // An empty text means the choice must be silent. Otherwise the message has to give both the
  // reason and the folder used instead.
  if (*c.message) {
    EXPECT_NE(work.message.find(c.message), std::string::npos) << work.message;
    EXPECT_NE(work.message.find("The work folder " + work.path + " is used instead."), std::string::npos)
        << work.message;
  } else {
    EXPECT_EQ(work.message, "");
  }
  // 022 are the write bits of the group and of others. Neither may be set on the work folder or on
  // the game folder in it.
  EXPECT_EQ(ModeOf(work.path) & 022, 0u);
  EXPECT_EQ(ModeOf(work.path + "/Jashugan") & 022, 0u);
  std::string why;
  EXPECT_TRUE(CheckWorkFolder(work, why)) << why;
  // Held: a further copy goes elsewhere.
  pf::FolderLock again;
  // A second lock is refused even within this process, which is what lets a single test play
  // several copies.
  EXPECT_EQ(pf::FolderLock::TryHold(work.path, again), pf::FolderLock::Result::HeldByAnother);
}

// Two rules are told apart. A first folder held by another copy leads to the next number without a
// message, while one that is not private leads to the folder with the user name added, with the
// reason told.
INSTANTIATE_TEST_SUITE_P(
    StartUp, WorkFolderChoice,
    ::testing::Values(
        ChoiceCase{"Fresh", [](const std::string&, std::vector<pf::FolderLock>&) {}, "Zentrox.Man", ""},
        ChoiceCase{"LeftByAnEarlierRun",
                   [](const std::string& tmp, std::vector<pf::FolderLock>&) {
                     fs::create_directories(tmp + "/Zentrox.Man/Shots");
                     fs::permissions(tmp + "/Zentrox.Man", fs::perms::owner_all);
                   },
                   "Zentrox.Man", ""},
        ChoiceCase{"HeldByAnotherCopy",
                   [](const std::string& tmp, std::vector<pf::FolderLock>& others) {
                     HeldByAnotherCopy(tmp + "/Zentrox.Man", others);
                   },
                   "Zentrox.Man.2", ""},
        ChoiceCase{"TwoHeld",
                   [](const std::string& tmp, std::vector<pf::FolderLock>& others) {
                     HeldByAnotherCopy(tmp + "/Zentrox.Man", others);
                     HeldByAnotherCopy(tmp + "/Zentrox.Man.2", others);
                   },
                   "Zentrox.Man.3", ""},
        ChoiceCase{"NumberedFolderOpenToAll",
                   [](const std::string& tmp, std::vector<pf::FolderLock>& others) {
                     // The first folder is merely held, so the search goes on by number. The open
                     // second one is skipped without a message and the third is taken.
                     HeldByAnotherCopy(tmp + "/Zentrox.Man", others);
                     OpenToAll(tmp + "/Zentrox.Man.2");
                   },
                   "Zentrox.Man.3", ""},
        ChoiceCase{"FolderOpenToAll",
                   [](const std::string& tmp, std::vector<pf::FolderLock>&) { OpenToAll(tmp + "/Zentrox.Man"); },
                   "Zentrox.Man.alice", "Zentrox.Man is writable by other users"},
        ChoiceCase{"GameFolderOpenToAll",
                   [](const std::string& tmp, std::vector<pf::FolderLock>&) {
                     // The outer folder is private here, so only the game folder inside it can
                     // cause the refusal.
                     fs::create_directories(tmp + "/Zentrox.Man");
                     fs::permissions(tmp + "/Zentrox.Man", fs::perms::owner_all);
                     OpenToAll(tmp + "/Zentrox.Man/Jashugan");
                   },
                   "Zentrox.Man.alice", "Jashugan is writable by other users"},
        ChoiceCase{"FolderIsALink",
                   [](const std::string& tmp, std::vector<pf::FolderLock>&) {
                     // The link is refused for being one, although it leads to an ordinary folder
                     // made by the same user.
                     fs::create_directory(tmp + "/elsewhere");
                     fs::create_directory_symlink(tmp + "/elsewhere", tmp + "/Zentrox.Man");
                   },
                   "Zentrox.Man.alice", "is a symbolic link"}),
    [](const ::testing::TestParamInfo<ChoiceCase>& info) { return std::string(info.param.name); });

TEST(WorkFolderCheck, FailsOnceTheFolderIsReplacedOrOpened) {
  ScratchDir tmp;
  WorkFolder work = AcquireWorkFolder(tmp.path() + "/", "alice");
  ASSERT_EQ(work.path, tmp / "Zentrox.Man");
  std::string why;
  EXPECT_TRUE(CheckWorkFolder(work, why)) << why;

  // Opening only the inner folder is enough to fail the check, and the reason names that folder.
  fs::permissions(work.path + "/Jashugan", fs::perms::all);
  EXPECT_FALSE(CheckWorkFolder(work, why));
  EXPECT_NE(why.find(work.path + "/Jashugan is writable by other users"), std::string::npos) << why;
  // Made private again, so that the next failure can come only from the replacement.
  fs::permissions(work.path + "/Jashugan", fs::perms::owner_all);

  // The hold stays with the renamed folder. The new one at the old path has the right name and
  // access, yet the check has to notice that it is a different folder.
  fs::rename(work.path, tmp / "old");
  fs::create_directories(work.path + "/Jashugan");  // private, but not the folder held
  fs::permissions(work.path, fs::perms::owner_all);
  EXPECT_FALSE(CheckWorkFolder(work, why));
  EXPECT_NE(why.find(work.path), std::string::npos) << why;

  // The fallback for a launch: the user's own folder, with the reason told.
  const WorkFolder next = AcquireWorkFolder(tmp.path() + "/", "alice", why);
  EXPECT_EQ(next.path, tmp / "Zentrox.Man.alice");
  // The reason handed in comes first, then a line break and the folder used. A given reason leads
  // to the user's folder directly, without trying numbered ones.
  EXPECT_EQ(next.message, why + "\nThe work folder " + next.path + " is used instead.");
}

TEST(WorkFolderChoice, ATemporaryFolderWithAControlCharacterIsRefusedForTheFallback) {
  ScratchDir tmp;
  // Ends in a slash because the folder name is appended to it directly.
  const std::string fallback = tmp / "fallback/";
  fs::create_directories(fallback);
  struct Case { std::string temp; const char* shown; };
  // Newline and tab are shown by their short escapes, the other two as \x and two hex digits. In
  // the literals the slash ends the hex escape; a hex digit there would be read as part of it.
  for (const Case& c : {Case{tmp / "line\nbreak/", "line\\nbreak"}, Case{tmp / "tab\there/", "tab\\there"},
                        Case{tmp / "bell\x07/", "bell\\x07"}, Case{tmp / "del\x7f/", "del\\x7f"}}) {
    // The folder really exists, so its name is the only ground for refusing it.
    fs::create_directories(c.temp);
    // The lock goes with `work` at the end of each round. Were it kept, the next round would find
    // the fallback's first folder held and take a numbered one.
    const WorkFolder work = AcquireWorkFolder(c.temp, "alice", "", fallback);
    EXPECT_EQ(work.path, fallback + "Zentrox.Man") << c.shown;
    EXPECT_NE(work.message.find("The temporary folder " + (tmp / "") + c.shown), std::string::npos) << work.message;
    EXPECT_NE(work.message.find("The work folder " + work.path + " is used instead."), std::string::npos)
        << work.message;
    // Nothing was made under the refused folder.
    EXPECT_TRUE(fs::is_empty(c.temp)) << c.shown;
    std::string why;
    EXPECT_TRUE(CheckWorkFolder(work, why)) << why;
  }
  // A user name with one: the user's own folder is refused as well.
  OpenToAll(tmp / "open/Zentrox.Man");
  const WorkFolder none = AcquireWorkFolder(tmp / "open/", "al\nice", "", fallback);
  // The shared folder is open to all and the user's own cannot be named, so no path is given, even
  // though a fallback was passed.
  EXPECT_EQ(none.path, "");
  EXPECT_NE(none.message.find("al\\nice holds a control character"), std::string::npos) << none.message;
}

// What is in the work folder at exit, and what stays.
struct ExitCase {
  const char* name;
  std::vector<const char*> files;  // made before the exit, relative to the work folder
  // Listed in byte order, as the test sorts what it finds: capitals come before small letters, so
  // SHOT0001.BMP stands before notes.txt.
  std::vector<std::string> left;   // the work folder's entries after it ("-" for no folder)
};

class WorkFolderExit : public ::testing::TestWithParam<ExitCase> {};

TEST_P(WorkFolderExit, KeepsOnlyScreenshotsNotYetStored) {
  const ExitCase& c = GetParam();
  ScratchDir tmp;
  const std::string work = tmp / "Zentrox.Man";
  fs::create_directories(work + "/Jashugan");
  // Made in every case, also beside the ShOtS folder of the last one, where the empty Shots has to
  // go while the other stays.
  fs::create_directories(work + "/Shots");
  for (const char* f : c.files) {
    fs::create_directories(fs::path(work + "/" + f).parent_path());
    // Each file holds its own relative path as content; only names matter to the result.
    WriteFile(work + "/" + f, f);
  }
  RemoveWorkFolder(work);
  std::vector<std::string> left;
  if (!fs::exists(work)) {
    left.push_back("-");
  } else {
    for (const auto& e : fs::recursive_directory_iterator(work))
      left.push_back(fs::relative(e.path(), work).string());
    // The directory iterator gives entries in no fixed order, so they are sorted before the
    // comparison.
    std::sort(left.begin(), left.end());
  }
  EXPECT_EQ(left, c.left);
}

// A screenshot keeps its whole folder, the notes beside it included, while everything else goes.
// Notes alone keep nothing, and then the work folder itself is removed. The case of letters in the
// folder's name and in the file's ending makes no difference.
INSTANTIATE_TEST_SUITE_P(
    Exit, WorkFolderExit,
    ::testing::Values(
        ExitCase{"EmptyShots", {"zentrox.exe", "Jashugan/game.p1"}, {"-"}},
        ExitCase{"ShotsWithOtherFilesOnly", {"Shots/notes.txt"}, {"-"}},
        ExitCase{"ShotsWithAScreenshot",
                 {"zentrox.exe", "ZtMan.BaT", "Jashugan/game.p1", "Shots/SHOT0001.BMP", "Shots/notes.txt"},
                 {"Shots", "Shots/SHOT0001.BMP", "Shots/notes.txt"}},
        ExitCase{"ScreenshotInAShotsFolderOfAnotherCase", {"ShOtS/shot2.bmp", "dos4gw.exe"},
                 {"ShOtS", "ShOtS/shot2.bmp"}}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

} // namespace
