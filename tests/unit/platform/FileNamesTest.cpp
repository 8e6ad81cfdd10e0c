/*
 * Builds small folders on disk and checks how names are matched, looked up, written, renamed and
 * removed when letter case differs. Lookups such as ResolveCase, FindFiles and FileExists accept a
 * name in another case, while DeleteFileNormal, RemoveDir, KindOf and RenameNoReplaceExact take it
 * as spelled. The tests that touch the disk arrange entries in ScratchDir folders with WriteFile
 * or std::filesystem, then check the outcome by reading bytes back, looking for links or counting
 * entries. They need a file system that tells upper from lower case, as several keep two names
 * side by side that differ in case alone.
 */
#include "platform/FileNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <tuple>

#include "platform/ExactFiles.h"
#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using namespace zt::platform;
using zt::test::ReadFile;
using zt::test::ScratchDir;
using zt::test::WriteFile;

namespace {

// One row of the mask table: name and mask go to MatchMask in that order, and matches is the
// answer expected for the name as a whole.
struct MaskCase {
  const char* name;
  const char* mask;
  bool matches;
};

class MatchMaskTest : public ::testing::TestWithParam<MaskCase> {};

TEST_P(MatchMaskTest, Matches) {
  const MaskCase& c = GetParam();
  EXPECT_EQ(MatchMask(c.name, c.mask), c.matches) << c.name << " against " << c.mask;
}

// A mask must cover the whole name, so "*.zip" refuses "game.zip.bak". "?" stands for exactly one
// character: "a?" takes "ab" but neither "a" nor "abc". "*" may stand for nothing, which is why
// ".zip" fits "*.zip". "*a*b*" wants its letters in order, so "xbxax", with no b after an a,
// fails. "aaa" fits "*aa" only when the star takes one letter, so a matcher that settles for the
// first "aa" must be able to go back.
INSTANTIATE_TEST_SUITE_P(Masks, MatchMaskTest,
                         ::testing::Values(MaskCase{"Game.ZIP", "*.zip", true},
                                           MaskCase{"game.zip", "*.ZIP", true},
                                           MaskCase{"game.zip.bak", "*.zip", false},
                                           MaskCase{"zip", "*.zip", false},
                                           MaskCase{".zip", "*.zip", true},
                                           MaskCase{"README", "*.*", true},  // no dot, still every name
                                           MaskCase{".", "*.*", true},
                                           MaskCase{"", "*", true},
                                           MaskCase{"anything", "*", true},
                                           MaskCase{"ab", "a?", true},
                                           MaskCase{"a", "a?", false},
                                           MaskCase{"abc", "a?", false},
                                           MaskCase{"ShOT12.BmP", "shot*.bmp", true},
                                           MaskCase{"xaxbx", "*a*b*", true},
                                           MaskCase{"xbxax", "*a*b*", false},
                                           MaskCase{"aaa", "*aa", true},
                                           MaskCase{"a", "*aa", false},
                                           MaskCase{"x.Zip", "*.zIP", true},
                                           MaskCase{"x.zap", "*.zip", false},
                                           MaskCase{"xzip", "*.zip", false},
                                           MaskCase{"ztman.txt", "ztman.txt", true},
                                           MaskCase{"ztman.txt", "ztman.tx", false}));

// A folder is read in no fixed order, so the names are sorted before they are compared. The sort
// goes by bytes: a dot comes before capitals and capitals before small letters, hence ".hidden",
// "Sub", "locked.txt" in the expected lists.
std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
  std::vector<std::string> names;
  for (const DirEntry& e : entries) names.push_back(e.name);
  std::sort(names.begin(), names.end());
  return names;
}

// A name that is not in the list gives 0xFFFF, which no test expects, so a missing entry fails the
// comparison instead of passing for one without attributes.
unsigned AttrsOf(const std::vector<DirEntry>& entries, const std::string& name) {
  for (const DirEntry& e : entries)
    if (e.name == name) return e.attrs;
  return 0xFFFF;
}

// A folder with one entry of every kind the attribute rules tell apart.
class FolderFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    WriteFile(dir / "plain.txt", "p");
    WriteFile(dir / "locked.txt", "r");
    // With the write bits gone for owner, group and others, this is the entry that must report
    // faReadOnly.
    fs::permissions(dir / "locked.txt", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    WriteFile(dir / ".hidden", "h");
    fs::create_directory(dir / "Sub");
    fs::create_directory(dir / ".hsub");
  }
  ScratchDir dir;
};

// Hidden entries and folders have to be asked for, but a read-only file does not: locked.txt is
// listed with no bit set.
TEST_F(FolderFixture, PlainSearchLeavesOutHiddenAndFolders) {
  EXPECT_EQ(Names(FindFiles(dir.path(), "*.*", 0)), (std::vector<std::string>{"locked.txt", "plain.txt"}));
}

// The bit adds folders to the plain files and does not narrow the search to folders. ".hsub" stays
// out because it is hidden as well and so needs both bits, whereas "." and ".." count as folders
// that are not hidden.
TEST_F(FolderFixture, FolderBitBringsFoldersAndDotEntries) {
  EXPECT_EQ(Names(FindFiles(dir.path(), "*.*", faDirectory)),
            (std::vector<std::string>{".", "..", "Sub", "locked.txt", "plain.txt"}));
}

// The hidden bit alone brings the file ".hidden" but not the folder ".hsub", which appears in the
// second search, where both bits are set.
TEST_F(FolderFixture, HiddenBitBringsDotNames) {
  EXPECT_EQ(Names(FindFiles(dir.path(), "*.*", faHidden)),
            (std::vector<std::string>{".hidden", "locked.txt", "plain.txt"}));
  EXPECT_EQ(Names(FindFiles(dir.path(), "*", faHidden | faDirectory)),
            (std::vector<std::string>{".", "..", ".hidden", ".hsub", "Sub", "locked.txt", "plain.txt"}));
}

TEST_F(FolderFixture, AttributesFollowTheRules) {
  // This search has to let hidden entries and folders through, as the lookups below need an entry
  // of every kind.
  const auto all = FindFiles(dir.path(), "*.*", 63);
  EXPECT_EQ(AttrsOf(all, "plain.txt"), unsigned(faArchive));
  EXPECT_EQ(AttrsOf(all, "locked.txt"), unsigned(faArchive | faReadOnly));
  EXPECT_EQ(AttrsOf(all, ".hidden"), unsigned(faArchive | faHidden));
  EXPECT_EQ(AttrsOf(all, "Sub"), unsigned(faDirectory));
  EXPECT_EQ(AttrsOf(all, ".hsub"), unsigned(faDirectory | faHidden));
  EXPECT_EQ(AttrsOf(all, "."), unsigned(faDirectory));  // a dot entry is not hidden
  EXPECT_EQ(GetAttributes(dir / "locked.txt"), unsigned(faArchive | faReadOnly));
  // Zero cannot be mistaken for an existing plain file, since that carries at least faArchive.
  EXPECT_EQ(GetAttributes(dir / "missing"), 0u);
}

TEST_F(FolderFixture, SearchFindsFolderGivenInAnotherCase) {
  WriteFile(dir / "Sub/Game.zip", "z");
  // The folder's case, its trailing slash and the mask's case all differ from what is on disk, yet
  // the entry comes back under its real name, "Game.zip".
  EXPECT_EQ(Names(FindFiles(dir / "SUB/", "*.ZIP", 0)), (std::vector<std::string>{"Game.zip"}));
  // A folder that does not exist gives an empty list, the same answer as a folder where nothing
  // matches.
  EXPECT_TRUE(FindFiles(dir / "nowhere", "*.*", 63).empty());
}

TEST(ResolveCase, ResolvesEachComponent) {
  ScratchDir dir;
  fs::create_directories(dir / "Roms/Neo");
  WriteFile(dir / "Roms/Neo/Game_A.zip", "");
  EXPECT_EQ(ResolveCase(dir / "roms/NEO/game_a.ZIP"), dir / "Roms/Neo/Game_A.zip");
  // The trailing slash is kept in the result, so a caller that appends a name to the path can go
  // on doing so.
  EXPECT_EQ(ResolveCase(dir / "ROMS/neo/"), dir / "Roms/Neo/");
  // The part that exists in no case stays as given.
  EXPECT_EQ(ResolveCase(dir / "roms/Missing/X.zip"), dir / "Roms/Missing/X.zip");
  EXPECT_TRUE(FileExists(dir / "ROMS/neo/GAME_A.zip"));
  EXPECT_TRUE(DirExists(dir / "roms/neo"));
  // The path resolves to a folder, and a folder does not count as a file.
  EXPECT_FALSE(FileExists(dir / "roms/neo"));
}

// Both files fit "Abc" equally well. 'A' is byte 65 and 'a' is byte 97, so "ABC" sorts first and
// is the answer, whichever of the two the folder happens to list first.
TEST(ResolveCase, ExactNameWinsOverOtherCase) {
  ScratchDir dir;
  WriteFile(dir / "abc", "lower");
  WriteFile(dir / "ABC", "upper");
  EXPECT_EQ(ResolveCase(dir / "ABC"), dir / "ABC");
  EXPECT_EQ(ResolveCase(dir / "abc"), dir / "abc");
  // No exact match: the first in byte order, so the answer does not change between calls.
  EXPECT_EQ(ResolveCase(dir / "Abc"), dir / "ABC");
}

// IsLink and EntryExists look at the entry itself, while FileExists follows it to the target. So
// "dangling", whose target is not there, exists as an entry but not as a file.
TEST(Links, AreSeenAsThemselves) {
  ScratchDir dir;
  WriteFile(dir / "target.txt", "t");
  fs::create_symlink(dir / "target.txt", dir / "link.txt");
  fs::create_symlink(dir / "gone", dir / "dangling");
  EXPECT_TRUE(IsLink(dir / "link.txt"));
  EXPECT_TRUE(FileExists(dir / "link.txt"));
  EXPECT_FALSE(IsLink(dir / "target.txt"));
  EXPECT_TRUE(EntryExists(dir / "dangling"));
  EXPECT_FALSE(FileExists(dir / "dangling"));
  // A dangling link is still listed, so that a delete can remove it.
  EXPECT_EQ(AttrsOf(FindFiles(dir.path(), "*.*", 0), "dangling"), unsigned(faArchive));
}

TEST(DeleteFileNormal, RemovesReadOnlyFileAndLinksAsThemselves) {
  ScratchDir dir;
  ScratchDir outside;
  WriteFile(dir / "ro.txt", "r");
  // The file's own mode must not stop the delete: on POSIX systems removing a name depends on
  // write permission for its folder.
  fs::permissions(dir / "ro.txt", fs::perms::owner_read);
  WriteFile(outside / "keep.txt", "keep");
  fs::create_symlink(outside / "keep.txt", dir / "link");
  fs::create_directory(outside / "folder");
  fs::create_symlink(outside / "folder", dir / "dirlink");

  // A delete does no case lookup. If it did, a misspelled name could remove a different file from
  // the one the caller meant.
  EXPECT_FALSE(DeleteFileNormal(dir / "RO.TXT"));  // another name: not this file
  EXPECT_TRUE(EntryExists(dir / "ro.txt"));
  EXPECT_TRUE(DeleteFileNormal(dir / "ro.txt"));
  EXPECT_FALSE(EntryExists(dir / "ro.txt"));
  EXPECT_TRUE(DeleteFileNormal(dir / "link"));
  EXPECT_EQ(ReadFile(outside / "keep.txt"), "keep");
  // Changing permissions through a link acts on its target, so the target's mode is checked along
  // with its bytes.
  EXPECT_EQ(fs::status(outside / "keep.txt").permissions() & fs::perms::owner_write, fs::perms::owner_write);
  // A trailing slash usually makes the system look through the link to the folder behind it.
  // RemoveDir must still take away the link itself and leave that folder standing.
  EXPECT_TRUE(RemoveDir(dir / "dirlink/"));
  EXPECT_FALSE(EntryExists(dir / "dirlink"));
  EXPECT_TRUE(DirExists(outside / "folder"));
  EXPECT_FALSE(DeleteFileNormal(outside / "folder"));  // a folder is not a file
}

TEST(RenameNoReplace, RefusesAnExistingTargetInAnyCase) {
  ScratchDir dir;
  WriteFile(dir / "a.bmp", "a");
  WriteFile(dir / "SHOT1.BMP", "old");
  // "shot1.bmp" is free as spelled, but "SHOT1.BMP" holds the name in another case, which is
  // enough to refuse.
  EXPECT_FALSE(RenameNoReplace(dir / "a.bmp", dir / "shot1.bmp"));
  EXPECT_EQ(ReadFile(dir / "SHOT1.BMP"), "old");
  // The source is found in any case: "A.BMP" moves the file "a.bmp", which the refused rename left
  // in place.
  EXPECT_TRUE(RenameNoReplace(dir / "A.BMP", dir / "shot2.bmp"));
  EXPECT_EQ(ReadFile(dir / "shot2.bmp"), "a");
  // Changing only the letter case of a name is a rename of the same file.
  EXPECT_TRUE(RenameNoReplace(dir / "shot2.bmp", dir / "Shot2.BmP"));
  EXPECT_EQ(ReadFile(dir / "Shot2.BmP"), "a");
  // The old spelling must be gone, which shows that the file was renamed and not copied.
  EXPECT_FALSE(fs::exists(dir / "shot2.bmp"));
}

// The exact form: the names as given, an existing target refused, one that
// differs only by case a name of its own.
TEST(RenameNoReplaceExact, RefusesOnlyTheExactExistingTarget) {
  ScratchDir dir;
  WriteFile(dir / "a.bmp", "a");
  WriteFile(dir / "b.bmp", "b");
  WriteFile(dir / "SHOT1.BMP", "old");
  EXPECT_FALSE(RenameNoReplaceExact(dir / "a.bmp", dir / "SHOT1.BMP"));
  EXPECT_EQ(ReadFile(dir / "SHOT1.BMP"), "old");
  EXPECT_EQ(ReadFile(dir / "a.bmp"), "a");
  EXPECT_FALSE(RenameNoReplaceExact(dir / "A.BMP", dir / "shot2.bmp"));  // no case resolution of the source
  // The source is still there because both refusals above left it alone. "shot1.bmp" is a free
  // name in the exact form, although "SHOT1.BMP" exists, so the folder ends up with both.
  EXPECT_TRUE(RenameNoReplaceExact(dir / "a.bmp", dir / "shot1.bmp"));
  EXPECT_EQ(ReadFile(dir / "shot1.bmp"), "a");
  EXPECT_EQ(ReadFile(dir / "SHOT1.BMP"), "old");
}

TEST(RenameReplacing, TakesTheExactNameWhateverStoodThere) {
  ScratchDir dir;
  ScratchDir outside;
  WriteFile(outside / "victim", "untouched");
  // arrange puts something at the target path before the rename, and what names the case in a
  // failure.
  struct Case {
    const char* what;
    std::function<void(const fs::path&)> arrange;
  };
  const std::vector<Case> cases{
      {"nothing", [](const fs::path&) {}},
      {"a file", [](const fs::path& to) { WriteFile(to, "old bytes"); }},
      {"a read-only file", [](const fs::path& to) {
         WriteFile(to, "old");
         // Replacing a file by rename does not write into it, so its missing write permission must
         // not matter.
         fs::permissions(to, fs::perms::owner_read);
       }},
      {"a link", [&](const fs::path& to) { fs::create_symlink(outside / "victim", to); }},
      {"a dangling link", [](const fs::path& to) { fs::create_symlink("/nonexistent/zt", to); }},
  };
  for (const Case& c : cases) {
    const fs::path from = dir / ".zt-unzip.temp", to = dir / "Bf2-P1.rom";
    // Clears what the case before left at the target, without which create_symlink would fail on
    // an existing name. fs::remove takes away a link itself, not the file it leads to.
    fs::remove(to);
    c.arrange(to);
    WriteFile(from, "new bytes");
    EXPECT_TRUE(RenameReplacing(from, to)) << c.what;
    EXPECT_FALSE(fs::is_symlink(to)) << c.what;
    EXPECT_EQ(ReadFile(to), "new bytes") << c.what;
    // symlink_status does not follow links, so even a dangling link left under the source name
    // would be noticed.
    EXPECT_FALSE(fs::exists(fs::symlink_status(from))) << c.what;
    // The target is the one entry that may remain; a second would be the source or a helper file
    // left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1) << c.what;
  }
  // The link case pointed here, and unchanged bytes show that the link was replaced and not
  // written through.
  EXPECT_EQ(ReadFile(outside / "victim"), "untouched");
}

TEST(RenameReplacing, LeavesAFolderOfThatNameAndTheFileAlone) {
  ScratchDir dir;
  fs::create_directory(dir / "game");
  WriteFile(dir / "game/inside", "kept");
  WriteFile(dir / "new", "new bytes");
  // Neither side may suffer from the refusal: the folder keeps its content, and the new file stays
  // under its own name for the caller to deal with.
  EXPECT_FALSE(RenameReplacing(dir / "new", dir / "game"));
  EXPECT_EQ(ReadFile(dir / "game/inside"), "kept");
  EXPECT_EQ(ReadFile(dir / "new"), "new bytes");
}

// A staged work file written and committed at once.
bool WriteStaged(const std::string& path, std::string_view data, Error* error) {
  // A failed Write skips Commit, so error holds the reason of the step that failed. The object
  // then goes out of scope uncommitted, which must leave the target as it was.
  StagedWorkFile file;
  return file.Write(path, data, error) && file.Commit(error);
}

// The writers keep the same promises; the work folder's differ only in how
// they replace an existing file.
using Writer = bool (*)(const std::string&, std::string_view, Error*);
// The two tests that loop over this table run their whole body once per writer, each time in fresh
// folders, and SCOPED_TRACE adds the writer's name to a failure.
const std::pair<const char*, Writer> kWriters[] = {
    {"WriteWholeFile", WriteWholeFile}, {"WriteWorkFile", WriteWorkFile}, {"StagedWorkFile", WriteStaged}};

TEST(StagedWorkFile, LeavesTheNameAsItIsUntilCommittedAndNothingWhenNever) {
  ScratchDir dir;
  WriteFile(dir / "DoS4gW.ExE", "old");
  {
    // The inner scope ends this object without a Commit. While it lives the folder has two
    // entries, the old file and the staged one; afterwards just the old file is left.
    StagedWorkFile file;
    Error error;
    ASSERT_TRUE(file.Write(dir / "DoS4gW.ExE", "new", &error)) << error.message;
    EXPECT_EQ(ReadFile(dir / "DoS4gW.ExE"), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);
  }
  EXPECT_EQ(ReadFile(dir / "DoS4gW.ExE"), "old");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  StagedWorkFile file;
  Error error;
  ASSERT_TRUE(file.Write(dir / "DoS4gW.ExE", "new", &error)) << error.message;
  ASSERT_TRUE(file.Commit(&error)) << error.message;
  EXPECT_EQ(ReadFile(dir / "DoS4gW.ExE"), "new");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  // The first Commit used up what was staged, so a second has nothing to put in place and must
  // fail. The object still knows its path then, as the message has to name it.
  EXPECT_FALSE(file.Commit(&error)) << "committed once";
  EXPECT_NE(error.message.find(dir / "DoS4gW.ExE"), std::string::npos) << error.message;
}

TEST(WriteWholeFile, ReplacesALinkInsteadOfWritingThroughIt) {
  for (const auto& [writerName, write] : kWriters) {
    SCOPED_TRACE(writerName);
    ScratchDir dir;
    ScratchDir outside;
    WriteFile(outside / "victim", "untouched");
    fs::create_symlink(outside / "victim", dir / "ZeNiNiT.DaT");
    Error error;
    // The explicit length is needed because the data starts with a zero byte, at which a plain C
    // string would end. It counts three single bytes and the six characters of " bytes", which
    // makes 9.
    const std::string data("\0\x01\xff bytes", 9);
    ASSERT_TRUE(write(dir / "ZeNiNiT.DaT", data, &error)) << error.message;
    EXPECT_FALSE(IsLink(dir / "ZeNiNiT.DaT"));
    EXPECT_EQ(ReadFile(dir / "ZeNiNiT.DaT"), data);
    EXPECT_EQ(ReadFile(outside / "victim"), "untouched");
    std::string back;
    // Reading, unlike writing, finds the file under another case.
    ASSERT_TRUE(ReadWholeFile(dir / "zeninit.dat", back));
    EXPECT_EQ(back, data);
    // No temporary file is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

TEST(WriteWholeFile, WritesExactlyTheNameInTheFolderFoundInAnyCaseAndNamesAFailure) {
  for (const auto& [writerName, write] : kWriters) {
    SCOPED_TRACE(writerName);
    ScratchDir dir;
    fs::create_directory(dir / "Work");
    WriteFile(dir / "Work/ztman.err", "not ours");
    Error error;
    // The two parts of the path are treated differently: the folder "WORK" is found as "Work", but
    // the file name is taken as spelled, so "ztman.err" is not the file to replace.
    ASSERT_TRUE(write(dir / "WORK/ZtMan.ERR", "new", &error)) << error.message;
    EXPECT_EQ(ReadFile(dir / "Work/ZtMan.ERR"), "new");
    EXPECT_EQ(ReadFile(dir / "Work/ztman.err"), "not ours");
    ASSERT_TRUE(write(dir / "Work/ZtMan.ERR", "newer", &error)) << error.message;  // replaced
    EXPECT_EQ(ReadFile(dir / "Work/ZtMan.ERR"), "newer");
    EXPECT_EQ(ReadFile(dir / "Work/ztman.err"), "not ours");
    ASSERT_TRUE(write(dir / "Work/ZeNiNiT.DaT", "made", &error)) << error.message;
    EXPECT_EQ(ReadFile(dir / "Work/ZeNiNiT.DaT"), "made");
    // Had the folder been created as spelled and not looked up, a second one named "WORK" would
    // stand here.
    EXPECT_FALSE(fs::exists(dir / "WORK"));
    // The three are "ztman.err", "ZtMan.ERR" and "ZeNiNiT.DaT"; the replaced file counts once and
    // no temporary file remains.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "Work"), fs::directory_iterator()), 3);
    // Missing parent folders are not made on the way. The write fails, and its message must
    // contain the path of the folder.
    EXPECT_FALSE(write(dir / "no/such/file", "x", &error));
    EXPECT_NE(error.message.find(dir / "no/such"), std::string::npos) << error.message;
  }
}

TEST(RemoveDir, RemovesOnlyTheExactName) {
  ScratchDir dir;
  fs::create_directory(dir / "empty");
  // "EMPTY" is another name and leaves "empty" alone, whereas a trailing slash, as used below, is
  // not part of the name.
  EXPECT_FALSE(RemoveDir(dir / "EMPTY"));
  EXPECT_TRUE(fs::exists(dir / "empty"));
  EXPECT_TRUE(RemoveDir(dir / "empty/"));
  EXPECT_FALSE(fs::exists(dir / "empty"));
}

TEST(KindOf, SeesExactlyThePathGiven) {
  ScratchDir dir;
  fs::create_directory(dir / "folder");
  WriteFile(dir / "file", "");
  fs::create_directory_symlink(dir / "folder", dir / "link");
  // A link is reported as a link even though it leads to a folder, and a name in another case is
  // missing. A trailing slash does not change the answer for a real folder.
  const std::pair<const char*, EntryKind> cases[] = {
      {"folder", EntryKind::Folder}, {"folder/", EntryKind::Folder}, {"FOLDER", EntryKind::Missing},
      {"file", EntryKind::Other},    {"FILE", EntryKind::Missing},   {"link", EntryKind::Link},
      {"missing", EntryKind::Missing}};
  for (const auto& [name, kind] : cases) EXPECT_EQ(KindOf(dir / name), kind) << name;
}

TEST(CreateDirs, MakesEveryMissingParent) {
  ScratchDir dir;
  EXPECT_TRUE(CreateDirs(dir / "a/b/c/"));
  EXPECT_TRUE(DirExists(dir / "a/b/c"));
  // An existing folder is success, and it is looked up in any case, so no second tree "A/B"
  // appears beside "a/b".
  EXPECT_TRUE(CreateDirs(dir / "A/B"));  // exists in another case
  EXPECT_FALSE(fs::exists(dir / "A"));
  WriteFile(dir / "file", "");
  // The name is taken by a file, so no folder can stand there and the call must not report
  // success.
  EXPECT_FALSE(CreateDirs(dir / "file"));
}

TEST(FolderIdentity, SameForALinkAndItsTarget) {
  ScratchDir dir;
  fs::create_directory(dir / "real");
  fs::create_directory_symlink(dir / "real", dir / "alias");
  // The identity belongs to the folder reached and not to the path, so two ways to one folder
  // compare equal, while a folder and its parent differ.
  EXPECT_EQ(FolderIdentity(dir / "real"), FolderIdentity(dir / "alias"));
  EXPECT_NE(FolderIdentity(dir / "real"), FolderIdentity(dir.path()));
  EXPECT_EQ(FolderIdentity(dir / "missing"), "");
}

} // namespace

namespace {

// Each name is copied out of its view at once, as the view need not outlast the callback.
// Duplicates are kept, so a name reported twice would show up in the comparison.
std::vector<std::string> Visited(const std::string& dir, const std::vector<std::string>& masks) {
  std::vector<std::string> names;
  VisitPlainFileNames(dir, masks, [&names](std::string_view name) { names.emplace_back(name); });
  std::sort(names.begin(), names.end());
  return names;
}

TEST(VisitPlainFileNames, ReadsTheFolderOnceForEveryMask) {
  ScratchDir dir;
  for (const char* name : {"a.zip", "B.ZIP", "c.7z", "d.txt", ".e.zip", "f.zip.bak"}) WriteFile(dir / name, "x");
  fs::create_directory(dir / "g.zip");
  // Three links, three outcomes: "h.zip" leads to a file and is listed, "i.zip" leads to a folder
  // and "j.zip" to nothing, so both are left out.
  fs::create_symlink(dir / "a.zip", dir / "h.zip");
  fs::create_symlink(dir / "g.zip", dir / "i.zip");
  fs::create_symlink(dir / "gone", dir / "j.zip");
  using Names = std::vector<std::string>;
  // A name two masks match comes once; links count only when they lead to a file.
  EXPECT_EQ(Visited(dir.path(), {"*.zip", "*.7z", "?.ZIP"}), (Names{"B.ZIP", "a.zip", "c.7z", "h.zip"}));
  EXPECT_EQ(Visited(dir.path(), {"*.*"}), (Names{"B.ZIP", "a.zip", "c.7z", "d.txt", "f.zip.bak", "h.zip"}));
  // With no mask nothing can match, so an empty mask list does not mean every file.
  EXPECT_EQ(Visited(dir.path(), {}), Names{});
  EXPECT_EQ(Visited(dir / "missing", {"*.*"}), Names{});
  // The folder is found in any case, as every other lookup does.
  fs::create_directory(dir / "Roms");
  WriteFile(dir / "Roms/k.zip", "x");
  EXPECT_EQ(Visited(dir / "ROMS", {"*.zip"}), Names{"k.zip"});
  EXPECT_EQ(FindPlainFileNames(dir / "roms", "*.ZIP"), Names{"k.zip"});
}

TEST(VisitPlainFileNames, SaysWhenAMatchingEntryHadToBeLookedUp) {
  ScratchDir dir;
  WriteFile(dir / "a.zip", "x");
  WriteFile(dir / "b.txt", "x");
  fs::create_symlink(dir / "b.txt", dir / "link.txt");
  const auto lookedAt = [&](const std::string& mask) {
    // The flag starts as true, so a false answer shows that the call itself wrote it.
    bool flag = true;
    VisitPlainFileNames(dir.path(), {mask}, [](std::string_view) {}, &flag);
    return flag;
  };
  EXPECT_FALSE(lookedAt("*.zip"));  // plain files the listing names as such
  EXPECT_TRUE(lookedAt("*.txt"));   // the link had to be followed
  // The link is in the folder here too, but its name does not fit the mask, so it is not followed
  // and the flag stays false.
  EXPECT_FALSE(lookedAt("*.7z"));
}

}  // namespace

namespace {

TEST(OpenedFolderEntry, IsTheFolderExactEntryFindsAndNothingElse) {
  ScratchDir dir;
  fs::create_directory(dir / "roms");
  WriteFile(dir / "a.zip", "x");
  fs::create_directory_symlink(dir / "roms", dir / "alias");
  // A plain path, one with a trailing slash and one through a link must all open, and must
  // describe the same folder that ExactEntry finds by path.
  for (const std::string& folder : {dir / "roms", dir / "roms/", dir / "alias"}) {
    const EntryInfo opened = OpenedFolderEntry(folder), looked = ExactEntry(folder);
    EXPECT_TRUE(opened.isDir) << folder;
    EXPECT_EQ(opened.isLink, looked.isLink) << folder;
    EXPECT_EQ(std::tie(opened.device, opened.inode, opened.modifiedNs, opened.changedNs),
              std::tie(looked.device, looked.inode, looked.modifiedNs, looked.changedNs)) << folder;
  }
  // exists speaks of a folder that could be opened, so it is false for "a.zip" although that file
  // is there.
  for (const std::string& other : {dir / "a.zip", dir / "missing"}) {
    EXPECT_FALSE(OpenedFolderEntry(other).exists) << other;
    EXPECT_FALSE(OpenedFolderEntry(other).isDir) << other;
  }
}

}  // namespace
