// An emulator that cannot be started: command.com's reason in the error box.
#include <filesystem>

#include "tests/gui/launch/LaunchFixture.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

struct CannotStartCase {
  const char* name;
  // A plain function pointer is enough because the lambdas below capture nothing; the folder to
  // fill comes in as the argument.
  void (*arrange)(const std::string& stage);  // makes the members of the emulator archive
  std::vector<std::string> members;
  const char* reason;  // part of the error box's text
};

// LaunchTest is already a complete fixture, so the parameter is added through WithParamInterface,
// not through TestWithParam.
class EmulatorCannotStart : public LaunchTest, public ::testing::WithParamInterface<CannotStartCase> {};

TEST_P(EmulatorCannotStart, ShowsCommandComsReasonInTheErrorBox) {
  const CannotStartCase& c = GetParam();
  const std::string dir = stage + "/broken-emu";
  fs::create_directories(dir);
  c.arrange(dir);
  emuZip = root + "/broken.zip";
  MakeZip(emuZip, dir, c.members);
  PresetSetting("ZTzip", emuZip);
  StartWindows();
  Launch();

  const std::vector<std::string> errors = dialogs->Texts("error");
  ASSERT_EQ(errors.size(), 1u) << (dialogs->boxes.empty() ? "" : dialogs->boxes.front().text);
  EXPECT_NE(errors[0].find(" in " + Work() + " failed: ZtMan.BaT, line 5: "), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find(c.reason), std::string::npos) << errors[0];
  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{});
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  EXPECT_TRUE(Runs().empty());
  // The file with the reason must be gone after the launch, or the next one could show an old
  // failure again.
  EXPECT_FALSE(fs::exists(Work() + "/ZtMan.ERR"));
  EXPECT_EQ(Entries(Work() + "/Jashugan"), std::vector<std::string>{});

  // A reason is told once: the next launch of a sound emulator shows nothing.
  MakeZip(root + "/good.zip", stage + "/emu", {"zenbeta.exe"});
  // The windows are already running, so the variable is set directly; a preset setting was for
  // their start.
  ZTzip = root + "/good.zip";
  // An emulator from the broken archive may still lie here. In the case without one, remove finds
  // nothing and simply returns false.
  fs::remove(Work() + "/zentrox.exe");
  dialogs->Clear();
  Launch();
  // The text after << is evaluated only when the check fails, and then there is a first box to
  // read.
  EXPECT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  EXPECT_EQ(Runs().size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Launch, EmulatorCannotStart,
    ::testing::Values(
        CannotStartCase{"NoEmulatorInTheArchive",
                        [](const std::string& dir) { PutFile(dir + "/readme.txt", "no emulator here\n"); },
                        {"readme.txt"}, "no such program"},
        CannotStartCase{"EmulatorWithoutExecutePermission",
                        [](const std::string& dir) {
                          PutFile(dir + "/zentrox.exe", "#!/bin/sh\nexit 0\n");
                          // The script itself would run and exit with 0, so the missing execute
                          // bit is all that can stop it.
                          fs::permissions(dir + "/zentrox.exe", fs::perms::owner_read | fs::perms::owner_write);
                        },
                        {"zentrox.exe"}, "Permission denied"}),
    [](const ::testing::TestParamInfo<CannotStartCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace zt::test
