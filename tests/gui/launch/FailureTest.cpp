// Launches that end early: a missing archive, and failures of the parts the
// launch calls (a damaged archive, a file that cannot be written).
#include <filesystem>
#include <fstream>
#include <random>

#include "components/unzip/VCLUnZip.h"
#include "launch/appexec.h"
#include "support/C_ActLab.h"
#include "tests/gui/launch/LaunchFixture.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

struct MissingCase {
  const char* name;
  void (*arrange)(const std::string& root);
  int slot;
  const char* message;
  // Shows how far the launch got, since each archive's files go in before the next archive is
  // looked for.
  std::vector<std::string> workEntries;  // the work folder afterwards
};

class MissingArchive : public LaunchTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingArchive, IsReportedAndNothingRuns) {
  const MissingCase& c = GetParam();
  PresetData("untouched");
  StartWindows();
  // Read after the start and in its stored form, so the comparison below covers just what the
  // launch does.
  const std::string dataBefore = Setting("DATA");
  // Comes after StartWindows on purpose: the title list has already been read, so a game deleted
  // here still has its slot and the launch itself must notice the loss.
  c.arrange(root);
  PaintSkinPictures();
  Launch(c.slot);

  // A missing archive gives an ordinary message; the error box is kept for failures in the parts
  // the launch calls.
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{c.message});
  EXPECT_EQ(dialogs->Texts("error"), std::vector<std::string>{});
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(Setting("DATA"), dataBefore);
  EXPECT_EQ(Entries(Work()), c.workEntries);
  EXPECT_EQ(Entries(Work() + "/Jashugan"), std::vector<std::string>{});
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  // The meter area is put back from the normal picture all the same.
  EXPECT_EQ(BackPixel(132, 247), kBlue);
  EXPECT_EQ(BackPixel(131, 360), kRed);  // below the thumbnail area
}

// These three lists are the work folder after no archive, after the emulator, and after the
// emulator and the BIOS. They are sorted, as the comparison with Entries needs.
const std::vector<std::string> kOnlyGameFolder{"Jashugan"};
const std::vector<std::string> kEmulatorOnly{"Jashugan", "readme.txt", "zentrox.exe"};
const std::vector<std::string> kEmulatorAndBios{"Jashugan", "neo-geo.rom", "readme.txt", "sfix.sfx", "zentrox.exe"};

INSTANTIATE_TEST_SUITE_P(
    Launch, MissingArchive,
    ::testing::Values(
        MissingCase{"EmulatorArchive", [](const std::string& root) { ZTzip = root + "/no.zip"; },
                    0, " Zentrox Archive Not Found! ", kOnlyGameFolder},
        MissingCase{"EmulatorArchiveIsAFolder",
                    [](const std::string&) { ZTzip = GetExeDir(); }, 0,
                    " Zentrox Archive Not Found! ", kOnlyGameFolder},
        MissingCase{"BiosArchive", [](const std::string& root) { BiosZip = root + "/no.zip"; },
                    0, " NeoGeo Bios Archive Not Found! ", kEmulatorOnly},
        MissingCase{"BiosArchiveIsAFolder",
                    [](const std::string& root) { BiosZip = root + "/stage"; }, 0,
                    " NeoGeo Bios Archive Not Found! ", kEmulatorOnly},
        MissingCase{"RomArchive",
                    [](const std::string& root) { fs::remove(root + "/roms/Big_Fight_2.zip"); },
                    0, " ROM Archive Not Found! ", kEmulatorAndBios},
        MissingCase{"RomArchiveIsAFolder",
                    [](const std::string& root) {
                      fs::remove(root + "/roms/Big_Fight_2.zip");
                      // A folder under the archive's exact name: a test for mere existence would
                      // accept it, so the launch has to ask for a file.
                      fs::create_directory(root + "/roms/Big_Fight_2.zip");
                    },
                    0, " ROM Archive Not Found! ", kEmulatorAndBios},
        // A slot with no game has an empty hint.
        MissingCase{"EmptySlot", [](const std::string&) {}, 5, " ROM Archive Not Found! ",
                    kEmulatorAndBios}),
    [](const ::testing::TestParamInfo<MissingCase>& info) { return std::string(info.param.name); });

TEST_F(LaunchTest, ALaunchThatStopsAfterItsCommandWasStartedRunsNoBatchFile) {
  StartWindows();
  Launch();
  ASSERT_EQ(Runs().size(), 1u);
  ASSERT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  // The last launch's batch file is still there; the command started for
  // this launch while its ROM archive unpacks must never get to run it
  // (a missing ROM archive stops the launch before it starts; a damaged one
  // after).
  ASSERT_TRUE(fs::exists(Work() + "/ZtMan.BaT"));
  for (const std::string& stop : {std::string("rom"), std::string("damaged")}) {
    SCOPED_TRACE(stop);
    dialogs->Clear();
    if (stop == "rom") {
      fs::remove(romZip);
    } else {
      PutFile(romZip, "PK\x03\x04 this is not a zip archive at all");
    }
    Launch();
    EXPECT_EQ(dialogs->boxes.size(), 1u);
    EXPECT_EQ(Runs().size(), 1u);
    EXPECT_TRUE(F_ZTMAN->isEnabled());
  }
}

TEST_F(LaunchTest, ADamagedRomArchiveGivesTheErrorBoxNamingItAndEnablesTheWindow) {
  PresetData("untouched");
  StartWindows();
  const std::string dataBefore = Setting("DATA");
  // The file exists and begins like a zip archive, so it gets past the search for a missing one
  // and fails only when it is opened.
  PutFile(romZip, "PK\x03\x04 this is not a zip archive at all");
  Launch();

  const std::vector<std::string> errors = dialogs->Texts("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(romZip), std::string::npos) << errors[0];
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{});
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(Setting("DATA"), dataBefore);
  // The component was closed: the next launch starts clean and succeeds.
  EXPECT_EQ(F_ZTMAN->UNZIP->ZipName(), "");
  MakeZip(romZip + ".new", stage + "/rom", {"bf2-p1.rom"});
  // The sound archive is built under another name and then replaces the damaged file in one step,
  // so nothing has to read or update the damaged one.
  fs::rename(romZip + ".new", romZip);
  dialogs->Clear();
  Launch();
  EXPECT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  EXPECT_EQ(Runs().size(), 1u);
}

TEST_F(LaunchTest, ARomMemberThatFailsItsCheckStopsTheLaunchAtItsOwnStep) {
  StartWindows();
  // Noise is stored, not deflated: a byte changed in it fails the CRC only.
  std::mt19937 rng(7);
  std::string noise(65536, '\0');
  for (char& c : noise) c = static_cast<char>(rng());
  PutFile(stage + "/noise/bf2-p1.rom", noise);
  fs::remove(romZip);
  MakeZip(romZip, stage + "/noise", {"bf2-p1.rom"});
  {
    std::fstream zip(romZip, std::ios::in | std::ios::out | std::ios::binary);
    // A local header has 30 fixed bytes, and "bf2-p1.rom" adds 10. Another 1000 lands well inside
    // the member's data, so the headers stay intact and the archive still opens.
    zip.seekg(30 + 10 + 1000);
    const char byte = static_cast<char>(zip.get());
    // Reading moved the position on by one, and a file stream needs a seek between reading and
    // writing anyway.
    zip.seekp(30 + 10 + 1000);
    // XOR with a value other than zero always changes the byte, and the file's length stays the
    // same.
    zip.put(static_cast<char>(byte ^ 0x5a));
  }
  Launch();

  const std::vector<std::string> errors = dialogs->Texts("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(romZip), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("bf2-p1.rom"), std::string::npos) << errors[0];
  EXPECT_TRUE(Runs().empty());
  // The emulator and the BIOS went in before; the game's members did not.
  EXPECT_EQ(Entries(Work()), kEmulatorAndBios);
  EXPECT_EQ(Entries(Work() + "/Jashugan"), std::vector<std::string>{});
  EXPECT_TRUE(F_ZTMAN->isEnabled());
}

TEST_F(LaunchTest, ABatchFileThatCannotBeWrittenIsNamedAndNothingRuns) {
  PresetData("untouched");
  StartWindows();
  const std::string dataBefore = Setting("DATA");
  // A folder stands where the batch file should go. It is not empty, so a plain remove cannot
  // clear it away either.
  fs::create_directories(Work() + "/ZtMan.BaT/blocker");
  Launch();

  const std::vector<std::string> errors = dialogs->Texts("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find(Work() + "/ZtMan.BaT"), std::string::npos) << errors[0];
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  EXPECT_TRUE(Runs().empty());
  EXPECT_EQ(Setting("DATA"), dataBefore);
}

TEST_F(LaunchTest, AnEmulatorThatFailsStillLeadsToTheHarvestAndTheStopStep) {
  PresetData("runs=7\n");
  // The emulator runs as a child process and inherits this variable; that is how the test reaches
  // it.
  setenv("ZT_EMU_BIOS", "missing-bios.rom", 1);  // the emulator's own check fails: exit code 3
  StartWindows();
  Launch();
  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("result"), "3");
  // The code travels from the emulator through command.com to AE. Unlike an emulator that cannot
  // start, one that ran and returned 3 shows no box.
  EXPECT_EQ(F_ZTMAN->AE->ErrNo(), 3);  // command.com passes its program's exit code on
  EXPECT_EQ(dialogs->boxes.size(), 0u);
  // The count stays at 7, where a successful run would have raised it to 8.
  EXPECT_EQ(DecodedData(), "runs=7\n");  // the restored file, stored back unchanged
  EXPECT_EQ(Entries(Work() + "/Jashugan"), std::vector<std::string>{});
  EXPECT_TRUE(F_ZTMAN->isEnabled());
}

} // namespace
} // namespace zt::test
