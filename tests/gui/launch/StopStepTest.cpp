// The stop step: the game folder emptied and made again, a running
// extraction cancelled.
#include <filesystem>

#include "components/unzip/VCLUnZip.h"
#include "support/C_ActLab.h"
#include "tests/gui/launch/LaunchFixture.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// Each test prepares the game folder under the work folder, runs StopProc on the started main
// window and then looks at the disk. StopProc leaves an existing, empty game folder whatever it
// found there, and the tests also place files beside it and behind links to show how far the
// emptying may reach. The last test calls StopProc from inside a progress report of the unzip
// component, so the stop happens while the launch is still on the call stack and has to end it
// with an error.
TEST_F(LaunchTest, StopProcEmptiesTheGameFolderWithReadOnlyFilesAndNestedFolders) {
  StartWindows();
  const std::string game = Work() + "/Jashugan";
  PutFile(game + "/a.rom", "a");
  PutFile(game + "/deep/er/b.rom", "b");
  PutFile(game + "/ro.rom", "read-only");
  // Deleting a file needs write permission on its folder, not on the file, so a read-only file
  // must go as well.
  fs::permissions(game + "/ro.rom", fs::perms::owner_read);
  fs::permissions(game + "/deep/er", fs::perms::owner_read | fs::perms::owner_exec | fs::perms::owner_write);
  PutFile(root + "/outside.rom", "must stay");
  // Both links lead out of the game folder. Emptying must remove the links themselves and never
  // follow them, or the targets checked below would be lost.
  fs::create_symlink(root + "/outside.rom", game + "/link.rom");
  fs::create_directory_symlink(root + "/stage", game + "/linkdir");
  PutFile(Work() + "/beside.txt", "stays");

  F_ZTMAN->StopProc(F_ZTMAN);

  EXPECT_TRUE(fs::is_directory(game));
  EXPECT_EQ(Entries(game), std::vector<std::string>{});
  EXPECT_EQ(FileText(root + "/outside.rom"), "must stay");
  EXPECT_TRUE(fs::exists(root + "/stage/emu/zenbeta.exe"));
  EXPECT_EQ(FileText(Work() + "/beside.txt"), "stays");
}

TEST_F(LaunchTest, StopProcMakesAMissingGameFolderAgain) {
  StartWindows();
  fs::remove_all(Work() + "/Jashugan");
  F_ZTMAN->StopProc(F_ZTMAN);
  EXPECT_TRUE(fs::is_directory(Work() + "/Jashugan"));
  EXPECT_FALSE(F_ZTMAN->UNZIP->Busy());
}

TEST_F(LaunchTest, StopProcDuringAnExtractionCancelsItAndTheLaunchEndsWithTheError) {
  // A game large enough to report its progress many times.
  std::string big(48 << 20, '\0');
  for (size_t i = 0; i < big.size(); i += 4096) big[i] = static_cast<char>(i / 4096);
  PutFile(stage + "/rom/big.rom", big);
  MakeZip(romDir + "/Big_Game.zip", stage + "/rom", {"big.rom"});
  StartWindows();
  ASSERT_EQ(TitleLabels[0]->Caption(), "Big Fight 2");
  ASSERT_EQ(TitleLabels[1]->Caption(), "Big Game");

  // The game's archive is unpacked ahead while the emulator's and the BIOS's
  // are put in place, so on a busy machine its first report may already be
  // 100: the stop is asked for at its first report, whatever the figure. It
  // comes as a click does, with the messages that the extraction dispatches.
  bool stopped = false;
  bool busyWhenStopped = false;
  QObject::connect(F_ZTMAN->UNZIP, &TVCLUnZip::OnTotalPercentDone, F_ZTMAN, [&](QObject*, int) {
    if (stopped || F_ZTMAN->UNZIP->ZipName() != romDir + "/Big_Game.zip") return;
    stopped = true;
    QMetaObject::invokeMethod(
        F_ZTMAN,
        [&] {
          busyWhenStopped = F_ZTMAN->UNZIP->Busy();
          F_ZTMAN->StopProc(F_ZTMAN);
        },
        Qt::QueuedConnection);
  });
  Launch(1);

  ASSERT_TRUE(stopped);
  EXPECT_TRUE(busyWhenStopped);
  const std::vector<std::string> errors = dialogs->Texts("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("User Aborted Operation"), std::string::npos) << errors[0];
  EXPECT_TRUE(Runs().empty());
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  EXPECT_FALSE(F_ZTMAN->UNZIP->Busy());
  EXPECT_TRUE(fs::is_directory(Work() + "/Jashugan"));
}

} // namespace
} // namespace zt::test
