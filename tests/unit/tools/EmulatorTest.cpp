// A launch as the main window makes it: TAppExec runs "command.com /C ZtMan.BaT"
// in the work folder, and the batch file starts the stand-in emulator, which
// checks its folder and command line, rewrites its init data and takes
// screenshots.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <map>
#include <sstream>

#include "launch/appexec.h"
#include "unit/appexec/TestSupport.h"

using namespace test_support;
namespace fs = std::filesystem;

namespace {

// An unset variable reads as an empty string, so the result can be joined to a path without a null
// check.
std::string Env(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

// Reads four bytes, lowest first in the file, by starting at the highest: 40 01 00 00 becomes
// 0x140 = 320. The caller makes sure that at + 3 lies inside the string.
uint32_t Dword(const std::string& s, size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(s[at + static_cast<size_t>(i)]);
  return v;
}

// Prepares a complete work folder and offers the steps of a launch. The members are public because
// the lambdas of BadSetup change the folder and the batch file from outside the class.
class Launch : public ::testing::Test {
 public:
  void SetUp() override {
    fs::create_directories(work + "/Jashugan");
    // The copy keeps the permissions of the built program, so it can be executed. It is stored as
    // zentrox.exe while the batch file says ZeNTrOx.eXe, so each launch also tests the search
    // without regard to case.
    fs::copy_file(Env("ZT_BIN_DIR") + "/zt-stand-in-emulator", work + "/zentrox.exe");
    fs::copy_file(Env("ZT_SOURCE_DIR") + "/resources/EXE/DOS4GW", work + "/DoS4gW.ExE");
    WriteFile(work + "/NEO-GEO.ROM", "bios");
    WriteFile(work + "/Jashugan/garou.p1", "program rom");
    WriteFile(work + "/Jashugan/garou.c1", "character rom");
    WriteBatch(work + "/Jashugan", "  -v -f2 -s25");
  }
  // One of the bad setups sets this variable inside a lambda that returns before the launch, so no
  // scoped object can hold it. Clearing it here keeps it out of the next test.
  void TearDown() override { unsetenv("ZT_EMU_BIOS"); }

  // The batch file as the launch writes it: six lines, CR LF.
  void WriteBatch(const std::string& gameFolder, const std::string& switches) {
    WriteFile(work + "/ZtMan.BaT", "@echo off\r\necho.\r\necho  Garou Mark of the Wolves\r\necho.\r\n" + work +
                                       "/ZeNTrOx.eXe " + gameFolder + switches + "\r\n\r\n");
  }

  // Runs the command the way the main window's launcher is set up.
  int32_t RunLaunch() {
    TAppExec exec;
    exec.SetLanguage(lgEnglish);
    exec.SetPriorityClass(pcHigh);
    // Without the wait RunExe could return while the emulator is still running, and the tests
    // would read its exit code, log and screenshots too early.
    exec.SetWait(true);
    exec.SetWindowState(wsMaximized);
    exec.SetExeName("command.com /C ZtMan.BaT");
    // The batch file is given by its bare name, so the command has to run in this folder to find
    // it.
    exec.SetExePath(work);
    exec.RunExe();
    return exec.ErrNo();
  }

  // The fields of the emulator's last log line.
  std::map<std::string, std::string> LastLogLine() {
    // Fields are separated by tabs and split at their first "=", so "argv4=-s25" gives argv4 and
    // -s25, and a value may itself contain "=". A field without "=" is skipped. A log with no
    // lines gives an empty map, whose lookups then fail the comparisons.
    std::istringstream in(ReadFile(log));
    std::string line, last;
    while (std::getline(in, line)) last = line;
    std::map<std::string, std::string> fields;
    std::istringstream parts(last);
    std::string field;
    while (std::getline(parts, field, '\t')) {
      const size_t eq = field.find('=');
      if (eq != std::string::npos) fields[field.substr(0, eq)] = field.substr(eq + 1);
    }
    return fields;
  }

  // With an error code the iterator of a missing folder is empty instead of throwing. Folder order
  // is unspecified, so the names are sorted by byte value, which puts capitals before small
  // letters.
  std::vector<std::string> Shots(const std::string& folder = "Shots") {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(work + "/" + folder, ec)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  TempFolder root;
  KeepCurrentFolder keep;
  const std::string work = root / "Zentrox.Man";
  // Kept outside the work folder, so the log does not mix with the files under test.
  const std::string log = root / "emulator.log";
  ScopedEnv logEnv{"ZT_EMU_LOG", log};
  ScopedEnv noWindow{"QT_QPA_PLATFORM", "offscreen"};
};

TEST_F(Launch, TheBatchFileStartsTheEmulatorWithItsCommandLine) {
  ScopedEnv exitCode("ZT_EMU_EXIT", "5");
  ScopedEnv shots("ZT_EMU_SHOTS", "3");
  EXPECT_EQ(RunLaunch(), 5) << "the emulator's exit code comes back through command.com";

  auto f = LastLogLine();
  EXPECT_EQ(f["cwd"], fs::canonical(work).string());
  // The program, the game folder and three switches; the two blanks before -v add no argument.
  EXPECT_EQ(f["argc"], "5");
  EXPECT_EQ(f["argv0"], work + "/zentrox.exe") << "the name was found without regard to case";
  EXPECT_EQ(f["argv1"], work + "/Jashugan");
  EXPECT_EQ(f["argv2"], "-v");
  EXPECT_EQ(f["argv3"], "-f2");
  EXPECT_EQ(f["argv4"], "-s25");
  EXPECT_EQ(f["window"], "maximized");
  EXPECT_EQ(f["result"], "5");
  EXPECT_EQ(f.count("error"), 0u) << f["error"];

  ASSERT_EQ(Shots(), (std::vector<std::string>{"SHOT0001.BMP", "SHOT0002.BMP", "SHOT0003.BMP"}));
  for (const std::string& name : Shots()) {
    const std::string bmp = ReadFile(work + "/Shots/" + name);
    // The checks below read up to offset 28, so a shorter file has to end the test here. 54 is the
    // size of the two BMP headers, 14 and 40 bytes.
    ASSERT_GE(bmp.size(), 54u);
    EXPECT_EQ(bmp.substr(0, 2), "BM");
    EXPECT_EQ(Dword(bmp, 2), bmp.size());
    // Width and height are at offsets 18 and 22, the bits per pixel at 28. BMP rows are padded to
    // a multiple of four bytes, but 320 * 3 = 960 already is one, so the file has 54 + 960 * 224 =
    // 215094 bytes.
    EXPECT_EQ(Dword(bmp, 18), 320u);
    EXPECT_EQ(Dword(bmp, 22), 224u);
    EXPECT_EQ(static_cast<uint8_t>(bmp[28]), 24);
    EXPECT_EQ(bmp.size(), 54u + 320u * 3u * 224u);
  }
  EXPECT_EQ(ReadFile(work + "/ZeNiNiT.DaT"), "runs=1\nlast=garou.c1\n");
}

TEST_F(Launch, ALaterRunCountsOnAndKeepsEarlierFilesFoundWithoutRegardToCase) {
  fs::create_directory(work + "/sHoTs");
  // Folder, picture and data file exist in a different case. The emulator has to go on with them:
  // numbering starts after 0001, and the count of 7 rises by one for each of the two runs to 9.
  WriteFile(work + "/sHoTs/shot0001.bmp", "older");
  WriteFile(work + "/zeninit.dat", "runs=7\nlast=other\n");
  EXPECT_EQ(RunLaunch(), 0);
  EXPECT_EQ(RunLaunch(), 0);
  EXPECT_EQ(ReadFile(work + "/zeninit.dat"), "runs=9\nlast=garou.c1\n");
  // On a disk that ignores case both names lead to the same file, and that is accepted. A second,
  // separate file is not.
  EXPECT_FALSE(fs::exists(work + "/ZeNiNiT.DaT") && !fs::equivalent(work + "/ZeNiNiT.DaT", work + "/zeninit.dat"));
  EXPECT_FALSE(fs::exists(work + "/Shots"));
  // Two runs with two pictures each give 0002 to 0005. The older file sorts last because of its
  // small letters.
  EXPECT_EQ(Shots("sHoTs"), (std::vector<std::string>{"SHOT0002.BMP", "SHOT0003.BMP", "SHOT0004.BMP", "SHOT0005.BMP",
                                                      "shot0001.bmp"}));
  EXPECT_EQ(ReadFile(work + "/sHoTs/shot0001.bmp"), "older");
}

TEST_F(Launch, TheWaitLastsAsLongAsTheEmulatorRuns) {
  ScopedEnv runMs("ZT_EMU_RUN_MS", "400");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(RunLaunch(), 0);
  // Just a lower limit, because the measured time also includes starting the programs.
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(400));
  EXPECT_EQ(Shots().size(), 2u);
}

// One way to break a good work folder. The spoil function runs after SetUp() and before the
// launch, so each case differs from a working launch in a single point.
struct BadSetup {
  const char* name;
  std::function<void(Launch&)> spoil;
  const char* reason;  // a word of the emulator's message
};

class BadLaunch : public Launch, public ::testing::WithParamInterface<BadSetup> {};

TEST_P(BadLaunch, AFailedCheckExitsWithThreeAndSaysWhy) {
  GetParam().spoil(*this);
  EXPECT_EQ(RunLaunch(), 3);
  auto f = LastLogLine();
  EXPECT_EQ(f["result"], "3");
  EXPECT_NE(f["error"].find(GetParam().reason), std::string::npos) << f["error"];
  // All checks come before any output, so a refused launch leaves neither pictures nor init data.
  EXPECT_FALSE(fs::exists(work + "/Shots"));
  EXPECT_FALSE(fs::exists(work + "/ZeNiNiT.DaT"));
}

// The extender is cut by one byte, from 265396 to 265395. In the BIOS case neo-geo.rom is present
// as NEO-GEO.ROM, so the message has to name the other file. The last argument turns each name
// into part of the test's name, so names may hold letters, digits and underscores but no blanks.
INSTANTIATE_TEST_SUITE_P(
    Checks, BadLaunch,
    ::testing::Values(
        BadSetup{"ExtenderMissing", [](Launch& l) { fs::remove(l.work + "/DoS4gW.ExE"); }, "DoS4gW.ExE"},
        BadSetup{"ExtenderOfAnotherSize", [](Launch& l) { fs::resize_file(l.work + "/DoS4gW.ExE", 265395); },
                 "265395 bytes"},
        BadSetup{"BiosFileMissing",
                 [](Launch&) { setenv("ZT_EMU_BIOS", "neo-geo.rom, sfix.sfx", 1); }, "sfix.sfx"},
        BadSetup{"GameFolderEmpty",
                 [](Launch& l) {
                   // Both files go but the folder stays, which sets this case apart from
                   // GameFolderMissing.
                   fs::remove(l.work + "/Jashugan/garou.p1");
                   fs::remove(l.work + "/Jashugan/garou.c1");
                 },
                 "no ROM file"},
        BadSetup{"GameFolderMissing", [](Launch& l) { l.WriteBatch(l.work + "/Missing", " -v"); }, "Missing"},
        BadSetup{"UnknownSwitch", [](Launch& l) { l.WriteBatch(l.work + "/Jashugan", "  -v -f5"); }, "-f5"}),
    [](const ::testing::TestParamInfo<BadSetup>& info) { return info.param.name; });

} // namespace
