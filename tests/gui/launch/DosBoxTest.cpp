// A launch whose emulator is a DOS program: the real command.com runs the DOS
// stand-in emulator in a real DOSBox (headless: SDL's dummy drivers), which
// reads its command tail, rewrites its init data and writes a screenshot of
// its screen. Also: the extender a launch writes, DOSBox missing, and a
// temporary folder with a blank in its path.
#include <QImage>
#include <QProcess>
#include <cstdlib>
#include <filesystem>

#include "launch/Extender.h"
#include "platform/Paths.h"
#include "support/C_ActLab.h"
#include "tests/gui/launch/LaunchFixture.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

// TMPDIR set to `dir` for the scope.
class KeepTmpDir final {
 public:
  // The old value is copied before the body runs, because setenv may invalidate the pointer that
  // getenv gave. TMPDIR must be set beforehand: a std::string cannot be made from a null pointer.
  explicit KeepTmpDir(const std::string& dir) : old_(std::getenv("TMPDIR")) { setenv("TMPDIR", dir.c_str(), 1); }
  ~KeepTmpDir() { setenv("TMPDIR", old_.c_str(), 1); }
  KeepTmpDir(const KeepTmpDir&) = delete;
  KeepTmpDir& operator=(const KeepTmpDir&) = delete;

 private:
  std::string old_;
};

// The DOS stand-in's log, kept by DOSBox in the work folder.
constexpr const char* kDosLog = "EMU.LOG";

// Puts a DOS program and a game with a title file in place of the archives LaunchTest made. The
// emulator runs in another process, so the tests learn what it did from the log it leaves in the
// work folder.
class DosLaunch : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    const std::string bin = std::getenv("ZT_BIN_DIR");
    fs::create_directories(stage + "/dos");
    fs::copy_file(bin + "/zentrox-dos.exe", stage + "/dos/zenbeta.exe");
    // The fixture's own archive goes first, so that the new one holds the DOS emulator alone.
    fs::remove(emuZip);
    MakeZip(emuZip, stage + "/dos", {"zenbeta.exe"});
    // The DOS program reports this title, "Big Fight II", while the window shows "Big Fight 2".
    // The difference proves that the program read the game's file.
    PutFile(stage + "/rom/title.txt", "Big Fight II\r\n");
    fs::remove(romZip);
    MakeZip(romZip, stage + "/rom", {"bf2-p1.rom", "sub/bf2-c1.rom", "title.txt"});
    // Headless, in a window, with no wait: the user's own DOSBox settings are the way in.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    // With the variable unset, DOSBox has to be found through PATH, which the test without DOSBox
    // relies on.
    unsetenv("ZT_DOSBOX");
    // Drive C: is the work folder, so the log written to C:\EMU.LOG can be read there as EMU.LOG.
    PutFile(zt::platform::ConfigDir() + "/dosbox.conf",
            "[sdl]\nfullscreen=false\n[autoexec]\nSET ZT_EMU_RUN_MS=0\nSET ZT_EMU_LOG=C:\\EMU.LOG\n");
  }

  void TearDown() override {
    LaunchTest::TearDown();
    // The settings folder outlives a single launch; without this, its dosbox.conf or an extender
    // put there would reach the next test.
    fs::remove_all(zt::platform::ConfigDir());
  }

  // The DOS stand-in's log lines (start and end of each run), split into fields.
  std::vector<EmulatorRun> DosRuns() const {
    std::vector<EmulatorRun> runs;
    std::string text = FileText(Work() + "/" + kDosLog);
    // No log means that the program never started, so the list is empty. The test without DOSBox
    // counts on this.
    if (text == "<missing>") return runs;
    size_t start = 0;
    while (start < text.size()) {
      size_t end = text.find("\r\n", start);
      // A last line without an ending is still read; the start then moves past the text and the
      // loop stops.
      if (end == std::string::npos) end = text.size();
      EmulatorRun run;
      const std::string line = text.substr(start, end - start);
      size_t field = 0;
      // With <= a line's empty last field is visited too. After the last field the position is one
      // past the size, which ends the loop.
      while (field <= line.size()) {
        size_t tab = line.find('\t', field);
        if (tab == std::string::npos) tab = line.size();
        const std::string f = line.substr(field, tab - field);
        // Only the first '=' separates, so a value may hold more of them, and its blanks are kept.
        // For "start", a tab and "tail= C:\JASHUGAN" the result is kind "start" and tail "
        // C:\JASHUGAN".
        const size_t eq = f.find('=');
        if (eq == std::string::npos)
          run["kind"] = f;
        else
          run[f.substr(0, eq)] = f.substr(eq + 1);
        field = tab + 1;
      }
      runs.push_back(run);
      start = end + 2;
    }
    return runs;
  }
};

TEST_F(DosLaunch, TheDosEmulatorRunsInDosBoxAndItsInitDataAndScreenshotComeBack) {
  PresetData("runs=4\nlast=none\n");
  PresetSetting("FrameSkipVal", "2");
  PresetSetting("ScanlinesVal", "2");
  const std::string missingSnaps = snaps;
  // With no snapshot folder the harvest has nowhere to put the screenshot. The launch says so, and
  // the file stays where it can be examined below.
  fs::remove_all(snaps);  // the first run's screenshot stays in the work folder
  StartWindows();
  ASSERT_EQ(TitleLabels[0]->Caption(), "Big Fight 2");
  Launch();
  ASSERT_EQ(dialogs->boxes.size(), 1u);
  EXPECT_EQ(dialogs->boxes[0].text, " SnapShot Folder Not Found! ");
  EXPECT_TRUE(F_ZTMAN->isEnabled());

  const std::string work = Work();
  // FrameSkipVal 2 has become -f2 and ScanlinesVal 2 has become -s25. The paths are still those of
  // the host; they are turned into DOS paths only when the line is run.
  EXPECT_EQ(FileText(work + "/ZtMan.BaT"), "@echo off\r\necho.\r\necho  Big Fight 2\r\necho.\r\n" + work +
                                               "/ZeNTrOx.eXe " + work + "/Jashugan  -f2 -s25\r\n\r\n")
      << "the batch file's bytes stay as they are";
  std::vector<EmulatorRun> runs = DosRuns();
  // One run writes two entries: the first tells what the program was given, the second how it
  // ended.
  ASSERT_EQ(runs.size(), 2u) << FileText(work + "/" + kDosLog);
  EXPECT_EQ(runs[0].at("kind"), "start");
  // The work folder has become C:\, so its Jashugan folder is C:\JASHUGAN. The options pass
  // through unchanged, with the blank that starts a DOS command tail.
  EXPECT_EQ(runs[0].at("tail"), " C:\\JASHUGAN  -f2 -s25");
  EXPECT_EQ(runs[0].at("folder"), "C:\\");
  EXPECT_EQ(runs[1].at("result"), "0") << runs[1].at("error");
  EXPECT_EQ(runs[1].at("runs_before"), "4");
  EXPECT_EQ(runs[1].at("title"), "Big Fight II");
  // The program raised the count from 4 to 5 and the launch stored the file back. The member
  // sub/bf2-c1.rom appears without its folder, so it was extracted flat.
  EXPECT_EQ(DecodedData(), "runs=5\nlast=BF2-C1.ROM\n");

  // The screen as the DOS program drew it: 320 x 200 in 256 colours.
  const std::string first = FileText(work + "/SHOTS/SHOT0001.BMP");
  // 14 bytes of file header, 40 of picture header, 256 colours of 4 bytes and 64000 pixels make
  // 65078. Rows of 320 bytes need no padding, since 320 is a multiple of 4.
  ASSERT_EQ(first.size(), 14u + 40 + 1024 + 320 * 200);
  QImage screen;
  ASSERT_TRUE(screen.loadFromData(reinterpret_cast<const uchar*>(first.data()), static_cast<int>(first.size()), "BMP"));
  EXPECT_EQ(screen.size(), QSize(320, 200));
  EXPECT_EQ(screen.pixel(10, 100), 0xFF000000u) << "the frame, colour 0";
  EXPECT_EQ(screen.pixel(20, 100), 0xFF0000AAu) << "inside it, colour 1";

  // The second run finds the first screenshot and numbers its own after it;
  // the harvest moves both, byte for byte.
  fs::create_directories(missingSnaps);
  // Number 1 is taken in another letter case than DOS would write, so the two harvested pictures
  // become 2 and 3.
  PutFile(snaps + "ShOT1.BmP", "an older snapshot");
  dialogs->Clear();
  Launch();
  EXPECT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  EXPECT_EQ(DecodedData(), "runs=6\nlast=BF2-C1.ROM\n");
  EXPECT_EQ(Entries(snaps), (std::vector<std::string>{"ShOT1.BmP", "ShOT2.BmP", "ShOT3.BmP"}));
  EXPECT_EQ(FileText(snaps + "ShOT2.BmP"), first);
  EXPECT_EQ(FileText(snaps + "ShOT3.BmP"), first) << "the same title and tail draw the same screen";
  EXPECT_EQ(Entries(work + "/SHOTS"), std::vector<std::string>{});
}

TEST_F(DosLaunch, WithoutDosBoxCommandComSaysWhatToInstallAndNothingRuns) {
  const std::string emptyPath = root + "/no-programs";
  fs::create_directories(emptyPath);
  PresetData("runs=4\nlast=none\n");
  const std::string oldPath = std::getenv("PATH");
  StartWindows();
  // Changed only around the launch and put back before the first check, so that a failed check
  // cannot leave the later tests without programs.
  setenv("PATH", emptyPath.c_str(), 1);
  Launch();
  setenv("PATH", oldPath.c_str(), 1);
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  EXPECT_EQ(DosRuns().size(), 0u);
  EXPECT_EQ(DecodedData(), "runs=4\nlast=none\n") << "the init data is kept";
  EXPECT_FALSE(fs::exists(Work() + "/ZtMan.dosbox.conf"));

  // command.com's own report, as the launch ran it.
  QProcess run;
  // PATH has its old value again by now, so the empty folder must be put into this process's
  // environment separately.
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("PATH", QString::fromStdString(emptyPath));
  run.setProcessEnvironment(env);
  run.setWorkingDirectory(QString::fromStdString(Work()));
  run.start(QString::fromStdString(std::string(std::getenv("ZT_BIN_DIR")) + "/command.com"), {"/C", "ZtMan.BaT"});
  ASSERT_TRUE(run.waitForFinished(30000));
  EXPECT_EQ(run.exitCode(), 1);
  EXPECT_EQ(run.readAllStandardError().toStdString(),
            "command.com: ZtMan.BaT, line 5: DOSBox is needed to run the DOS program zentrox.exe: "
            "install the dosbox package\n");
  EXPECT_EQ(DosRuns().size(), 0u);
}

TEST_F(DosLaunch, ATemporaryFolderWithABlankWorksForTheDosEmulator) {
  const std::string spaced = root + "/my dir";
  fs::create_directories(spaced);
  // Must come before StartWindows, which leads to the choice of the work folder; the next check
  // shows that the new folder was taken.
  const KeepTmpDir keep(spaced);
  StartWindows();
  ASSERT_EQ(Work(), spaced + "/Zentrox.Man");
  Launch();
  EXPECT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  const std::vector<EmulatorRun> runs = DosRuns();
  ASSERT_EQ(runs.size(), 2u) << FileText(Work() + "/" + kDosLog);
  EXPECT_EQ(runs[0].at("tail"), " C:\\JASHUGAN") << "DOSBox drops the line's last blank";
  EXPECT_EQ(runs[1].at("result"), "0") << runs[1].at("error");
  EXPECT_EQ(Entries(snaps), std::vector<std::string>{"ShOT1.BmP"});
}

TEST_F(LaunchTest, ATemporaryFolderWithABlankWorksForANativeEmulator) {
  // Two blanks in a row: a command line split at blanks and joined again with single ones would
  // lose one and miss the folder.
  const std::string spaced = root + "/my  dir";
  fs::create_directories(spaced);
  const KeepTmpDir keep(spaced);
  StartWindows();
  Launch();
  EXPECT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  // at() throws for a missing key and a run without an error may have none, so the message asks
  // with count() first.
  EXPECT_EQ(runs[0].at("result"), "0") << (runs[0].count("error") ? runs[0].at("error") : "");
  EXPECT_EQ(runs[0].at("argv0"), Work() + "/zentrox.exe");
  EXPECT_EQ(runs[0].at("argv1"), Work() + "/Jashugan");
  EXPECT_EQ(Entries(snaps), (std::vector<std::string>{"ShOT1.BmP", "ShOT2.BmP"}));
}

// WriteExtender on its own: which extender a launch leaves in the work folder.
class Extender : public ::testing::Test {
 protected:
  // The members below are initialised before this body runs, so the paths are ready to use.
  Extender() {
    fs::create_directories(work);
    fs::create_directories(config);
  }
  // An emulator archive of `members`, extracted flat into the work folder as a launch does.
  std::string ExtractedZip(const std::vector<std::pair<std::string, std::string>>& members) {
    // Cleared so that members of an earlier archive cannot slip into this one.
    fs::remove_all(stage);
    std::vector<std::string> names;
    for (const auto& [name, data] : members) {
      PutFile(stage + "/" + name, data);
      // Only the last part of the name is used: "bin/DOS4GW.EXE" lands in the work folder as
      // DOS4GW.EXE.
      PutFile(work + "/" + fs::path(name).filename().string(), data);
      names.push_back(name);
    }
    // A new number for each archive, emu1.zip, emu2.zip and so on, so none is built over an
    // earlier one.
    const std::string zip = root + "/emu" + std::to_string(++zips) + ".zip";
    MakeZip(zip, stage, names);
    return zip;
  }

  // Has to stay first: members are initialised in the order of their declaration, and the other
  // three paths are built from this one.
  std::string root = TempPath("extender");
  std::string work = root + "/work";
  std::string config = root + "/config";
  std::string stage = root + "/stage";
  int zips = 0;
};

TEST_F(Extender, TheArchivesExtenderStaysElseTheUsersElseTheBuiltInOne) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> members;
    const char* userName;  // in the settings folder, or nullptr
    std::vector<std::string> entries;
    std::string name;
    std::string bytes;
  };
  // The third case has both a user's extender and one in the archive, and the archive's wins with
  // its own spelling. The user's and the built-in one are written as DoS4gW.ExE, however the user
  // spelled the file.
  const std::vector<Case> cases = {
      {"the built-in stand-in", {{"zentrox.exe", "MZ"}}, nullptr, {"DoS4gW.ExE", "zentrox.exe"}, "DoS4gW.ExE",
       "built-in"},
      {"the user's, any case", {{"zentrox.exe", "MZ"}}, "dos4gw.EXE", {"DoS4gW.ExE", "zentrox.exe"}, "DoS4gW.ExE",
       "user's"},
      {"the archive's", {{"zentrox.exe", "MZ"}, {"bin/DOS4GW.EXE", "archive's"}}, "DOS4GW.EXE",
       {"DOS4GW.EXE", "zentrox.exe"}, "DOS4GW.EXE", "archive's"},
      {"the archive's, our name", {{"zentrox.exe", "MZ"}, {"DoS4gW.ExE", "archive's own"}}, nullptr,
       {"DoS4gW.ExE", "zentrox.exe"}, "DoS4gW.ExE", "archive's own"},
  };
  for (const Case& c : cases) {
    fs::remove_all(work);
    fs::remove_all(config);
    fs::create_directories(work);
    fs::create_directories(config);
    // In no case is this file expected afterwards. An extender left from another archive must not
    // pass for one that belongs to the present archive.
    PutFile(work + "/dos4gw.exe", "left by an earlier emulator archive");
    if (c.userName) PutFile(config + "/" + c.userName, "user's");
    const std::string zip = ExtractedZip(c.members);
    WriteExtender(work, zip, config, "built-in");
    EXPECT_EQ(Entries(work), c.entries) << c.what;
    EXPECT_EQ(FileText(work + "/" + c.name), c.bytes) << c.what;
  }
  // A missing archive or folder counts as one without an extender and gives an empty name, not an
  // exception.
  EXPECT_EQ(ExtenderInArchive(root + "/missing.zip"), "");
  EXPECT_EQ(UserExtender(root + "/nowhere"), "");
}

TEST_F(DosLaunch, TheUsersExtenderIsWrittenAtEachLaunch) {
  PutFile(zt::platform::ConfigDir() + "/Dos4Gw.Exe", "MZ the real extender");
  StartWindows();
  Launch();
  // The user's file was spelled Dos4Gw.Exe; the launch copies its bytes under the fixed name.
  EXPECT_EQ(FileText(Work() + "/DoS4gW.ExE"), "MZ the real extender");
  const std::vector<EmulatorRun> runs = DosRuns();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].at("result"), "0") << runs[1].at("error");
}

} // namespace
} // namespace zt::test
