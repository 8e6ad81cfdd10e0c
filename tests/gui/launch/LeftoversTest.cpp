// What a run that never ended (the program killed while the emulator ran)
// left in the work folder is kept before anything can overwrite it: at the
// next start, and before each launch.
#include <filesystem>

#include "support/C_ActLab.h"
#include "support/Kvbdelv1.h"
#include "tests/gui/launch/LaunchFixture.h"
#include "tools/zenbeta/Bitmap.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

std::string Shot(uint32_t number) {
  return zenbeta::MakeBitmap(320, 224, number);
}

// The work folder a start will take, holding what a killed run left.
void LeaveKilledRun(const std::string& work, const std::string& initData, int shots) {
  fs::create_directories(work + "/Jashugan");
  fs::permissions(work, fs::perms::owner_all);
  PutFile(work + "/ZeNiNiT.DaT", initData);
  for (int i = 1; i <= shots; ++i) PutFile(work + "/Shots/SHOT000" + std::to_string(i) + ".BMP", Shot(900 + i));
}

TEST_F(LaunchTest, AStartKeepsTheInitDataAndScreenshotsOfAKilledRun) {
  PresetData("runs=1\nlast=old\n");
  const std::string work = GetTempDir() + "Zentrox.Man";
  LeaveKilledRun(work, "runs=2\nlast=killed\n", 2);
  StartWindows();
  ASSERT_EQ(Work(), work);
  EXPECT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  EXPECT_EQ(DecodedData(), "runs=2\nlast=killed\n");
  EXPECT_EQ(Entries(snaps), (std::vector<std::string>{"ShOT1.BmP", "ShOT2.BmP"}));
  EXPECT_TRUE(FileText(snaps + "ShOT1.BmP") == Shot(901)) << snaps + "ShOT1.BmP";
  EXPECT_EQ(Entries(work + "/Shots"), std::vector<std::string>{});

  // The launch then starts the emulator from the killed run's data.
  Launch();
  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("runs_before"), "2");
  EXPECT_EQ(DecodedData(), "runs=3\nlast=bf2-c1.rom\n");
}

TEST_F(LaunchTest, ALaunchKeepsWhatAnUnfinishedRunLeftBeforeTheEmulatorWritesOverIt) {
  // An emulator that numbers its screenshots from 1 in every run.
  setenv("ZT_EMU_REUSE_SHOTS", "1", 1);
  PresetData("runs=1\nlast=old\n");
  StartWindows();
  // Left in the folder after the start, as by a folder taken over from a
  // killed copy: newer init data and two screenshots not yet filed.
  PutFile(Work() + "/ZeNiNiT.DaT", "runs=5\nlast=unfinished\n");
  PutFile(Work() + "/Shots/SHOT0001.BMP", Shot(901));
  PutFile(Work() + "/Shots/SHOT0002.BMP", Shot(902));
  Launch();

  EXPECT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("runs_before"), "5");
  EXPECT_EQ(DecodedData(), "runs=6\nlast=bf2-c1.rom\n");
  // The leftovers first, then the run's own two under the same names.
  EXPECT_EQ(Entries(snaps), (std::vector<std::string>{"ShOT1.BmP", "ShOT2.BmP", "ShOT3.BmP", "ShOT4.BmP"}));
  EXPECT_TRUE(FileText(snaps + "ShOT1.BmP") == Shot(901)) << snaps + "ShOT1.BmP";
  EXPECT_TRUE(FileText(snaps + "ShOT2.BmP") == Shot(902)) << snaps + "ShOT2.BmP";
  EXPECT_TRUE(FileText(snaps + "ShOT3.BmP") == Shot(1)) << snaps + "ShOT3.BmP";
  EXPECT_TRUE(FileText(snaps + "ShOT4.BmP") == Shot(2)) << snaps + "ShOT4.BmP";
}

TEST_F(LaunchTest, InitDataAboveTheCapIsNamedWithItsSizeAndTheStoredValueStays) {
  PresetData("runs=1\nlast=old\n");
  StartWindows();
  PutFile(Work() + "/ZeNiNiT.DaT", std::string(2 * 1024 * 1024, 'R'));
  Launch();
  const std::vector<std::string> errors = dialogs->Texts("error");
  ASSERT_FALSE(errors.empty());
  EXPECT_NE(errors[0].find(Work() + "/ZeNiNiT.DaT"), std::string::npos) << errors[0];
  EXPECT_NE(errors[0].find("2097152 bytes"), std::string::npos) << errors[0];
  // The launch went on from the stored value.
  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("runs_before"), "1");
  EXPECT_EQ(DecodedData(), "runs=2\nlast=bf2-c1.rom\n");
}

} // namespace
} // namespace zt::test
