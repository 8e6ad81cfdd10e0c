/*
 * Checks the folder routines against real entries in scratch folders: where the program and its
 * temporary files live, how files and sub-folders are listed, and what deleting a tree removes.
 * ListFiles matches names without regard to case but returns the stored spelling, sorted and
 * joined to the folder. DelTree is strict instead: it acts on the exact name it is given and does
 * not go through links. Several cases need a file system that keeps names apart by case, because
 * they create entries that differ in nothing else.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Kvbdelv1.h"
#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using zt::test::ReadFile;
using zt::test::ScratchDir;
using zt::test::WriteFile;

namespace {

// Replaces the whole permission set instead of clearing one bit, so execute rights go as well. Use
// it on files: a folder without them could no longer be entered.
void MakeReadOnly(const std::string& path) {
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(GetExeDir, EndsInSlashAndHoldsThisProgram) {
  const std::string dir = GetExeDir();
  // RightChars gives an empty text unless its input is longer than the count, so a bare "/" would
  // fail here too.
  ASSERT_EQ(RightChars(dir, 1), "/");
  EXPECT_TRUE(fs::exists(dir + fs::read_symlink("/proc/self/exe").filename().string()));
}

// Needs TMPDIR set and not empty. The ASSERT stops the test before a null pointer reaches the
// string.
TEST(GetTempDir, IsTmpdirWithATrailingSlash) {
  const char* tmp = std::getenv("TMPDIR");
  ASSERT_NE(tmp, nullptr);
  std::string expected = tmp;
  if (expected.back() != '/') expected += '/';
  EXPECT_EQ(GetTempDir(), expected);
}

// A snapshot folder with every kind of entry the attribute rules tell apart.
class ListFilesTest : public ::testing::Test {
 protected:
  // ro.bmp gets its content before it loses write permission. sub.bmp is a folder named like a
  // picture, so the mask alone cannot keep it out; the attributes have to.
  void SetUp() override {
    WriteFile(dir / "a.bmp", "");
    WriteFile(dir / "B.BMP", "");
    WriteFile(dir / ".hidden.bmp", "");
    WriteFile(dir / "ro.bmp", "");
    MakeReadOnly(dir / "ro.bmp");
    WriteFile(dir / "notes.txt", "");
    fs::create_directory(dir / "sub.bmp");
  }
  std::string P(const std::string& name) const { return dir / name; }
  ScratchDir dir;
};

// The order ignores case: in byte order B.BMP would come before a.bmp. The dot sorts ahead of the
// letters, which puts .hidden.bmp first.
TEST_F(ListFilesTest, AnyAttributesIncludeHiddenFilesAndFolders) {
  EXPECT_EQ(ListFiles(dir.path(), "*.bmp", "N"),
            (TStringList{P(".hidden.bmp"), P("a.bmp"), P("B.BMP"), P("ro.bmp"), P("sub.bmp")}));
}

// Read-only files are listed without being asked for. Adding "h" brings in .hidden.bmp but still
// not the folder sub.bmp.
TEST_F(ListFilesTest, NoAttributesLeaveOutHiddenAndFoldersButNotReadOnly) {
  EXPECT_EQ(ListFiles(dir.path(), "*.BMP", ""), (TStringList{P("a.bmp"), P("B.BMP"), P("ro.bmp")}));
  EXPECT_EQ(ListFiles(dir.path(), "*.bmp", "h"), (TStringList{P(".hidden.bmp"), P("a.bmp"), P("B.BMP"), P("ro.bmp")}));
}

TEST_F(ListFilesTest, TrailingSeparatorGivesTheSamePaths) {
  EXPECT_EQ(ListFiles(dir.path() + "/", "*.bmp", "N"), ListFiles(dir.path(), "*.bmp", "N"));
  EXPECT_EQ(ListFiles(dir.path() + "/", "*.bmp", "")[0], P("a.bmp"));
}

// a.bmp matches both "a.*" and "*.bmp" yet appears once. The result is sorted as a whole, not mask
// by mask, and the empty mask after the last semicolon adds nothing.
TEST_F(ListFilesTest, MaskListsAreJoinedSortedWithoutDuplicates) {
  EXPECT_EQ(ListFiles(dir.path(), "*.txt;a.*;*.bmp;", ""),
            (TStringList{P("a.bmp"), P("B.BMP"), P("notes.txt"), P("ro.bmp")}));
}

TEST_F(ListFilesTest, AllEntriesIncludeTheDotEntries) {
  const TStringList all = ListFiles(dir.path(), "*.*", "AHRSD");
  EXPECT_EQ(all, (TStringList{P("."), P(".."), P(".hidden.bmp"), P("a.bmp"), P("B.BMP"), P("notes.txt"),
                              P("ro.bmp"), P("sub.bmp")}));
}

// The result says Roms although ROMS was asked for, so the returned path can be opened as it
// stands.
TEST_F(ListFilesTest, FolderInAnotherCaseListsTheStoredPaths) {
  fs::create_directory(dir / "Roms");
  WriteFile(dir / "Roms/Game_1.zip", "");
  EXPECT_EQ(ListFiles(dir / "ROMS", "*.zip", ""), (TStringList{P("Roms/Game_1.zip")}));
}

// X.ZIP is the one kept although x.zip was created first: the choice follows byte order, where
// capitals come first, not the order of creation.
TEST(ListFiles, NamesDifferingOnlyInCaseAreListedOnce) {
  ScratchDir dir;
  WriteFile(dir / "x.zip", "");
  WriteFile(dir / "X.ZIP", "");
  WriteFile(dir / "y.zip", "");
  EXPECT_EQ(ListFiles(dir.path(), "*.zip", ""), (TStringList{dir / "X.ZIP", dir / "y.zip"}));
}

TEST(ListFiles, MissingFolderGivesAnEmptyList) {
  ScratchDir dir;
  EXPECT_TRUE(ListFiles(dir / "missing", "*.*", "N").empty());
  EXPECT_TRUE(ListFiles(dir.path(), "*.zip", "N").empty());
}

TEST(ListSubDirs, FolderFirstThenItsSubFoldersSortedWithoutCase) {
  ScratchDir dir;
  // The division binds tighter than the plus, so the path is built first and the name is then
  // appended to it as plain text.
  for (const char* name : {"zeta", "Blue", "alpha", ".hidden"}) fs::create_directories(dir / std::string("Skins/") + name);
  WriteFile(dir / "Skins/readme.txt", "");
  const TStringList expected = {dir / "Skins", dir / "Skins/.hidden", dir / "Skins/alpha", dir / "Skins/Blue",
                                dir / "Skins/zeta"};
  EXPECT_EQ(ListSubDirs(dir / "Skins/", false), expected);
  EXPECT_EQ(ListSubDirs(dir / "Skins", false), expected);
}

// The walk is depth first: b and its child c come before B2. A link to a folder is listed as an
// entry but not entered.
TEST(ListSubDirs, RecursionReachesEveryLevelOnce) {
  ScratchDir dir;
  fs::create_directories(dir / "S/a/b/c");
  fs::create_directories(dir / "S/a/B2");
  fs::create_directory_symlink(dir / "S", dir / "S/a/loop");  // must not walk forever
  EXPECT_EQ(ListSubDirs(dir / "S", true),
            (TStringList{dir / "S", dir / "S/a", dir / "S/a/b", dir / "S/a/b/c", dir / "S/a/B2", dir / "S/a/loop"}));
  EXPECT_EQ(ListSubDirs(dir / "S", false), (TStringList{dir / "S", dir / "S/a"}));
}

TEST(ListSubDirs, MissingFolderGivesOnlyItself) {
  ScratchDir dir;
  EXPECT_EQ(ListSubDirs(dir / "none/", true), (TStringList{dir / "none"}));
}

TEST(DelTree, RemovesReadOnlyHiddenAndEmptyEntriesAndTheFolder) {
  ScratchDir dir;
  const std::string root = dir / "Zentrox.Man";
  fs::create_directories(root + "/.hsub");
  WriteFile(root + "/.hsub/f1", "1");
  WriteFile(root + "/.hsub/.f2", "2");
  fs::create_directory(root + "/empty");
  fs::create_directories(root + "/Jashugan/Shots");
  WriteFile(root + "/Jashugan/Shots/SHOT0001.BMP", "b");
  WriteFile(root + "/ro.txt", "r");
  MakeReadOnly(root + "/ro.txt");
  DelTree(root);
  EXPECT_FALSE(fs::exists(root));
  EXPECT_TRUE(fs::exists(dir.path()));
}

// The links cover a file, a folder, a hidden name and a missing target. Their targets sit in a
// second scratch folder, so that any damage done through a link can be seen.
TEST(DelTree, LinksInsideAreRemovedAsLinksTheirTargetsSurvive) {
  ScratchDir dir;
  ScratchDir outside;
  WriteFile(outside / "precious.txt", "keep");
  fs::create_directory(outside / "folder");
  WriteFile(outside / "folder/inner.txt", "keep too");
  const std::string root = dir / "tree";
  fs::create_directories(root + "/sub");
  fs::create_symlink(outside / "precious.txt", root + "/file-link");
  fs::create_directory_symlink(outside / "folder", root + "/sub/dir-link");
  fs::create_directory_symlink(outside.path(), root + "/.hidden-link");
  fs::create_symlink(dir / "nowhere", root + "/dangling");
  DelTree(root + "/");
  // symlink_status looks at the entry itself, so even a dangling link left under this name would
  // count as existing.
  EXPECT_FALSE(fs::exists(fs::symlink_status(root)));
  EXPECT_EQ(ReadFile(outside / "precious.txt"), "keep");
  EXPECT_EQ(ReadFile(outside / "folder/inner.txt"), "keep too");
  // Changing permissions through a link changes its target, so a deletion that first makes entries
  // writable must leave links out.
  EXPECT_EQ(fs::status(outside / "precious.txt").permissions() & fs::perms::owner_write, fs::perms::owner_write);
}

TEST(DelTree, GivenLinkIsNotFollowed) {
  ScratchDir dir;
  fs::create_directory(dir / "real");
  WriteFile(dir / "real/file", "x");
  fs::create_directory_symlink(dir / "real", dir / "alias");
  DelTree(dir / "alias");
  EXPECT_EQ(ReadFile(dir / "real/file"), "x");
}

TEST(DelTree, MissingFolderOrFileIsLeftAlone) {
  ScratchDir dir;
  WriteFile(dir / "file", "x");
  DelTree(dir / "missing");
  DelTree(dir / "file");
  EXPECT_EQ(ReadFile(dir / "file"), "x");
}

// A folder that is not there under the exact name is someone else's.
TEST(DelTree, FolderGivenInAnotherCaseIsLeftAlone) {
  ScratchDir dir;
  fs::create_directories(dir / "Work/Game");
  WriteFile(dir / "Work/Game/rom.bin", "x");
  for (const char* given : {"WORK/game", "Work/GAME", "work"}) {
    DelTree(dir / given);
    EXPECT_EQ(ReadFile(dir / "Work/Game/rom.bin"), "x") << given;
  }
  // The exact name does delete the folder, which shows that the spelling alone held back the calls
  // above.
  DelTree(dir / "Work/Game");
  EXPECT_FALSE(fs::exists(dir / "Work/Game"));
  EXPECT_TRUE(fs::exists(dir / "Work"));
}

// A folder can be removed once it is empty, so each spelling must be deleted separately. A listing
// that drops case duplicates, as ListFiles does, would leave one behind and the tree with it.
TEST(DelTree, NamesThatDifferOnlyInCaseAreEachDeleted) {
  ScratchDir dir;
  const std::string root = dir / "Jashugan";
  for (const char* name : {"game.p1", "GAME.P1", "Game.P1", ".x", ".X"}) WriteFile(root + "/" + name, name);
  for (const char* name : {"sub", "SUB"}) {
    fs::create_directories(root + "/" + name);
    WriteFile(root + "/" + name + "/f", "f");
    WriteFile(root + "/" + name + "/F", "F");
  }
  DelTree(root);
  EXPECT_FALSE(fs::exists(root));
}

} // namespace
