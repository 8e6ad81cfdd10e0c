// The work folder across launches: a second copy of the program, a folder
// made unsafe between launches, the screenshot folder the harvest makes, a
// launch that fails part way, and screenshots kept for the next start.
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/FolderLock.h"
#include "platform/Paths.h"
#include "tests/gui/launch/LaunchFixture.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;
namespace pf = zt::platform;

// Checks which work folder the program takes and what is left in it after launches and exits.
// Usual() is taken when it is free, the same path with ".2" when another copy holds it, and
// UsersOwn() when the folder is spoilt between two launches. The order of steps matters: a folder
// prepared before StartWindows is what the start finds, while one changed after it is met by the
// next Launch. Tests of the cleanup call ExitProc and destroy the windows before they look at the
// disk.
unsigned ModeOf(const std::string& path) {
  struct stat st;
  // lstat reports on a link itself, not on its target. The mask drops the file type bits, and a
  // path that cannot be read gives 0, so a missing folder cannot equal 0700.
  return ::lstat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

std::string Usual() { return GetTempDir() + "Zentrox.Man"; }
std::string UsersOwn() { return Usual() + "." + pf::UserName(); }

class WorkFolderLaunch : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    // Folders left by an earlier run would change the outcome: renaming onto a filled ".old"
    // fails, for one.
    for (const std::string& dir : {Usual() + ".2", UsersOwn(), Usual() + ".old"}) fs::remove_all(dir);
  }
};

TEST_F(WorkFolderLaunch, ASecondCopyUsesAFolderOfItsOwnAndRemovesOnlyThat) {
  // The first copy runs a game: its folder is held and its game folder full.
  fs::create_directories(Usual() + "/Jashugan");
  // Sets owner-only rights whatever the umask, since a work folder that other users can write to
  // is refused.
  fs::permissions(Usual(), fs::perms::owner_all);
  PutFile(Usual() + "/Jashugan/other-game.p1", "the other copy's game");
  PutFile(Usual() + "/Shots/SHOT0001.BMP", "the other copy's screenshot");
  pf::FolderLock firstCopy;
  pf::Error error;
  // The lock is taken by the test's own process and lives to the end of the test, so it must also
  // count against the windows started in that same process.
  ASSERT_EQ(pf::FolderLock::TryHold(Usual(), firstCopy, &error), pf::FolderLock::Result::Held) << error.message;

  StartWindows();
  EXPECT_EQ(Work(), Usual() + ".2");
  EXPECT_EQ(dialogs->boxes.size(), 0u);
  Launch();
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].at("cwd"), Usual() + ".2");
  F_ZTMAN->ExitProc(F_ZTMAN->Canvas().Img_Exit);
  windows.reset();

  // The whole folder goes, batch file and emulator included, because the launch left no screenshot
  // waiting in it.
  EXPECT_FALSE(fs::exists(Usual() + ".2"));
  EXPECT_EQ(FileText(Usual() + "/Jashugan/other-game.p1"), "the other copy's game");
  EXPECT_EQ(FileText(Usual() + "/Shots/SHOT0001.BMP"), "the other copy's screenshot");
}

TEST_F(WorkFolderLaunch, OneCopyAloneReusesTheFolderItFinds) {
  fs::create_directories(Usual() + "/Jashugan");
  fs::permissions(Usual(), fs::perms::owner_all);
  PutFile(Usual() + "/left.txt", "left by an earlier run");
  StartWindows();
  EXPECT_EQ(Work(), Usual());
  // The file's survival shows that the folder was taken as it was, not emptied or made anew.
  EXPECT_EQ(FileText(Usual() + "/left.txt"), "left by an earlier run");
  EXPECT_EQ(dialogs->boxes.size(), 0u);
}

// What happens to the work folder after the start and before a launch.
struct UnsafeCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters, digits or
  // underscores.
  const char* name;
  std::function<void(const std::string& work)> spoil;
  const char* reason;  // part of the message
};

// WithParamInterface only adds GetParam; TestWithParam would bring in a second ::testing::Test
// base beside the fixture's.
class UnsafeBetweenLaunches : public WorkFolderLaunch, public ::testing::WithParamInterface<UnsafeCase> {};

TEST_P(UnsafeBetweenLaunches, IsToldAndTheLaunchRunsInTheUsersOwnFolder) {
  const UnsafeCase& c = GetParam();
  StartWindows();
  ASSERT_EQ(Work(), Usual());
  c.spoil(Usual());
  Launch();

  // The condition keeps front() from being called on an empty list when no message came.
  ASSERT_EQ(dialogs->Texts().size(), 1u) << (dialogs->boxes.empty() ? "" : dialogs->boxes.front().text);
  const std::string message = dialogs->Texts()[0];
  EXPECT_NE(message.find(c.reason), std::string::npos) << message;
  EXPECT_NE(message.find("\nThe work folder " + UsersOwn() + " is used instead."), std::string::npos) << message;
  EXPECT_EQ(Work(), UsersOwn());
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(Runs()[0].at("cwd"), UsersOwn());
  // Nothing of the game went into the spoilt folder.
  EXPECT_FALSE(fs::exists(Usual() + "/Jashugan/bf2-p1.rom"));
  EXPECT_FALSE(fs::exists(Usual() + "/ZtMan.BaT"));
  // The next launch finds its folder sound and says nothing.
  dialogs->Clear();
  Launch();
  EXPECT_EQ(dialogs->boxes.size(), 0u);
  EXPECT_EQ(Runs().size(), 2u);
  // Takes back rights that a case opened to all users. In the link case the call follows the link
  // and acts on ".old".
  fs::permissions(Usual(), fs::perms::owner_all);
}

INSTANTIATE_TEST_SUITE_P(
    Launch, UnsafeBetweenLaunches,
    ::testing::Values(
        UnsafeCase{"GameFolderOpenToAll",
                   [](const std::string& work) { fs::permissions(work + "/Jashugan", fs::perms::all); },
                   "/Jashugan is writable by other users"},
        UnsafeCase{"WorkFolderOpenToAll", [](const std::string& work) { fs::permissions(work, fs::perms::all); },
                   "Zentrox.Man is writable by other users"},
        UnsafeCase{"WorkFolderReplaced",
                   [](const std::string& work) {
                     // The replacement has the right name, owner-only rights and a game folder, so
                     // only its identity tells it from the folder taken at the start.
                     fs::rename(work, work + ".old");
                     fs::create_directories(work + "/Jashugan");
                     fs::permissions(work, fs::perms::owner_all);
                   },
                   "Zentrox.Man is no longer the work folder"},
        UnsafeCase{"WorkFolderReplacedByALink",
                   [](const std::string& work) {
                     // The link leads back to the very folder taken at the start, so following it
                     // would find nothing wrong; the path itself has to be seen as a link.
                     fs::rename(work, work + ".old");
                     fs::create_directory_symlink(work + ".old", work);
                   },
                   "Zentrox.Man is no longer the work folder"}),
    [](const ::testing::TestParamInfo<UnsafeCase>& info) { return std::string(info.param.name); });

TEST_F(WorkFolderLaunch, TheScreenshotFolderTheHarvestMakesIsPrivate) {
  setenv("ZT_EMU_BIOS", "missing-bios.rom", 1);  // the emulator stops before it makes "Shots"
  // With no umask, a folder made with default rights would come out open to all, so 0700 can only
  // come from the program asking for it.
  const mode_t old = ::umask(0);
  StartWindows();
  Launch();
  ::umask(old);
  // Comes after the umask is restored, since a failed ASSERT leaves the test at once.
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(ModeOf(Work() + "/ShOts"), 0700u);
}

// A zip whose second member's data is damaged: the first is extracted, then
// the extraction fails.
void DamageSecondMember(const std::string& zip) {
  std::string bytes = FileText(zip);
  // A zip member starts with this signature; searching again 4 bytes further on finds the second
  // one.
  const size_t first = bytes.find("PK\x03\x04");
  const size_t second = bytes.find("PK\x03\x04", first + 4);
  ASSERT_NE(second, std::string::npos);
  // The name's length is a little-endian 16-bit number at offset 26 of the 30-byte header. For
  // "zz-last.rom" it is 11, which puts data at second + 41. The casts keep a byte above 127 from
  // turning negative.
  const size_t nameLength = uint8_t(bytes[second + 26]) | uint8_t(bytes[second + 27]) << 8;
  const size_t data = second + 30 + nameLength;
  // XOR with a value other than 0 changes every byte it touches and keeps the file's length, so
  // the zip's offsets still hold.
  for (size_t i = data; i < data + 16 && i < bytes.size(); ++i) bytes[i] = char(bytes[i] ^ 0x5A);
  PutFile(zip, bytes);
}

TEST_F(WorkFolderLaunch, ALaunchThatFailsPartWayLeavesNoGameMembers) {
  PutFile(stage + "/rom/zz-last.rom", std::string(50000, '\x42') + "end");
  // The sound member is listed first, so that a file has been extracted by the time the second one
  // fails.
  MakeZip(romZip + ".new", stage + "/rom", {"bf2-p1.rom", "zz-last.rom"});
  fs::rename(romZip + ".new", romZip);
  DamageSecondMember(romZip);
  StartWindows();
  Launch();

  ASSERT_EQ(dialogs->Texts("error").size(), 1u);
  EXPECT_NE(dialogs->Texts("error")[0].find(romZip), std::string::npos) << dialogs->Texts("error")[0];
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(Entries(Work() + "/Jashugan"), std::vector<std::string>{});
  // 022 covers the write bits of group and others.
  EXPECT_EQ(ModeOf(Work() + "/Jashugan") & 022, 0u);
  EXPECT_TRUE(F_ZTMAN->isEnabled());
}

TEST_F(WorkFolderLaunch, ScreenshotsNotYetStoredStayForTheNextStartsFirstLaunch) {
  StartWindows();
  PutFile(Work() + "/Shots/SHOT0001.BMP", "kept screenshot");
  PutFile(Work() + "/zentrox.exe", "from an earlier launch");
  F_ZTMAN->ExitProc(F_ZTMAN->Canvas().Img_Exit);
  windows.reset();
  // The exit removed the emulator and the game folder but kept the screenshot that had not been
  // filed.
  EXPECT_EQ(Entries(Usual()), std::vector<std::string>{"Shots"});

  // The emulator takes no screenshots of its own, so ShOT1.BmP can only be the kept one.
  setenv("ZT_EMU_SHOTS", "0", 1);
  StartWindows();
  EXPECT_EQ(Work(), Usual());
  Launch();
  EXPECT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  EXPECT_EQ(FileText(snaps + "ShOT1.BmP"), "kept screenshot");
  F_ZTMAN->ExitProc(F_ZTMAN->Canvas().Img_Exit);
  windows.reset();
  // With the screenshot filed nothing is waiting any more, and this exit removes the folder
  // itself.
  EXPECT_FALSE(fs::exists(Usual()));
}

} // namespace
} // namespace zt::test
