// A click on a title, through to the end of the emulator's run: the real
// command.com runs the batch file, the stand-in emulator checks its command
// line and folder, rewrites its init data and takes two screenshots.
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "framework/Resources.h"
#include "launch/GameFolderSweep.h"
#include "platform/AsciiCase.h"
#include "skins/Skin_U.h"
#include "snapshots/SShot_U.h"
#include "support/C_ActLab.h"
#include "tests/gui/launch/LaunchFixture.h"
#include "tools/zenbeta/Bitmap.h"

namespace zt::test {
namespace {

namespace fs = std::filesystem;

std::string Shot(uint32_t number) {
  return zenbeta::MakeBitmap(320, 224, number);
}

TEST_F(LaunchTest, AFullLaunchRunsTheEmulatorAndHarvestsItsScreenshots) {
  PresetData("runs=4\nlast=none\n");
  // Real pictures: the snapshot viewer, shown below, reads them.
  PutFile(snaps + "ShOT1.BmP", Shot(101));
  PutFile(snaps + "ShOT3.BmP", Shot(103));
  setenv("ZT_EMU_RUN_MS", "400", 1);
  StartWindows();
  ASSERT_EQ(TitleLabels[0]->Caption(), "Big Fight 2");
  PaintSkinPictures();
  F_PIC->show();

  // While the emulator runs, the main window takes no input.
  std::vector<bool> enabledDuringRun;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] { enabledDuringRun.push_back(F_ZTMAN->isEnabled()); });
  probe.start(50);
  Launch();
  probe.stop();

  EXPECT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  EXPECT_FALSE(F_PIC->isVisible());
  ASSERT_FALSE(enabledDuringRun.empty());
  EXPECT_EQ(std::count(enabledDuringRun.begin(), enabledDuringRun.end(), true), 0);

  const std::string work = Work();
  EXPECT_EQ(FileText(work + "/ZtMan.BaT"),
            "@echo off\r\necho.\r\necho  Big Fight 2\r\necho.\r\n" + work + "/ZeNTrOx.eXe " + work +
                "/Jashugan \r\n\r\n");

  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("result"), "0") << (runs[0].count("error") ? runs[0].at("error") : "");
  EXPECT_EQ(runs[0].at("cwd"), work);
  EXPECT_EQ(runs[0].at("argc"), "2");
  EXPECT_EQ(runs[0].at("argv0"), work + "/zentrox.exe");
  EXPECT_EQ(runs[0].at("argv1"), work + "/Jashugan");
  EXPECT_EQ(runs[0].at("window"), "maximized");

  // The init data went out to the emulator and came back changed.
  EXPECT_EQ(DecodedData(), "runs=5\nlast=bf2-c1.rom\n");
  EXPECT_EQ(FileText(work + "/ZeNiNiT.DaT"), "runs=5\nlast=bf2-c1.rom\n");

  // The two screenshots fill the gaps 2 and 4, in the sorted order of their names.
  EXPECT_EQ(Entries(snaps), (std::vector<std::string>{"ShOT1.BmP", "ShOT2.BmP", "ShOT3.BmP", "ShOT4.BmP"}));
  EXPECT_EQ(FileText(snaps + "ShOT2.BmP"), Shot(1));
  EXPECT_EQ(FileText(snaps + "ShOT4.BmP"), Shot(2));
  EXPECT_EQ(FileText(snaps + "ShOT1.BmP"), Shot(101));
  EXPECT_EQ(FileText(snaps + "ShOT3.BmP"), Shot(103));

  // The game folder is empty again at once; once its old files are gone
  // (on a worker), the rest of the work folder stays.
  EXPECT_TRUE(fs::is_directory(work + "/Jashugan"));
  EXPECT_EQ(Entries(work + "/Jashugan"), std::vector<std::string>{});
  F_ZTMAN->Launches().gameFolder.Wait(work);
  EXPECT_EQ(Entries(work), (std::vector<std::string>{"DoS4gW.ExE", "Jashugan", "Shots", "ZeNiNiT.DaT", "ZtMan.BaT",
                                                     "neo-geo.rom", "readme.txt", "sfix.sfx", "zentrox.exe"}));
  EXPECT_EQ(Entries(work + "/Shots"), std::vector<std::string>{});
  const QByteArray extender = fw::LoadResource("EXE", "DOS4GW");
  EXPECT_EQ(extender.size(), 265396);
  EXPECT_EQ(FileText(work + "/DoS4gW.ExE"), extender.toStdString());

  // The meter ran to the end, and its area was put back from the normal picture.
  EXPECT_EQ(PercWidth, 147);
  EXPECT_EQ(BackPixel(132, 247), kBlue);
  EXPECT_EQ(BackPixel(278, 377), kBlue);
  // (Left of and right of the meter, below the thumbnail area that the
  // highlight reset puts back.)
  EXPECT_EQ(BackPixel(131, 360), kRed);
  EXPECT_EQ(BackPixel(279, 360), kRed);
}

TEST_F(LaunchTest, ALaunchStartedWhileTheLastGameFolderIsEmptiedNeverSeesItsFiles) {
  setenv("ZT_EMU_RUN_MS", "300", 1);
  // The screenshots come as the emulator starts: they tell that it runs.
  setenv("ZT_EMU_SHOTS_FIRST", "1", 1);
  StartWindows();
  const std::string work = Work();
  auto emulatorRuns = [&work] {
    for (const std::string& name : Entries(work))
      if (platform::EqualNoCaseAscii(name, "shots") && !Entries(work + "/" + name).empty()) return true;
    return false;
  };
  // The first game leaves thousands of files in its folder, so that they are
  // still being removed when the second launch starts; the second looks at
  // its folders while its emulator runs (the archives may be unpacked
  // meanwhile: the removal is waited for only before the emulator starts).
  int launch = 0;
  bool looked = false;
  std::vector<std::string> secondGame, secondWork;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (F_ZTMAN->isEnabled() || looked || !emulatorRuns()) return;
    looked = true;
    if (launch == 1) {
      for (int i = 0; i < 3000; ++i) PutFile(work + "/Jashugan/left" + std::to_string(i) + ".sav", "old game");
    } else {
      secondGame = Entries(work + "/Jashugan");
      secondWork = Entries(work);
    }
  });
  probe.start(20);
  launch = 1;
  Launch();
  EXPECT_TRUE(looked);
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  EXPECT_EQ(Entries(work + "/Jashugan"), std::vector<std::string>{});
  launch = 2;
  looked = false;
  Launch();
  probe.stop();
  ASSERT_TRUE(looked);
  EXPECT_EQ(dialogs->boxes.size(), 0u);
  EXPECT_FALSE(secondGame.empty()) << "the second game's own members are there";
  for (const std::string& name : secondGame) EXPECT_NE(name.rfind("left", 0), 0u) << name;
  EXPECT_EQ(std::count(secondWork.begin(), secondWork.end(), kSweptGameFolder), 0);
  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].at("result"), "0");
}

TEST_F(LaunchTest, ASecondLaunchWithZenbetaInTheArchiveRunsTheFirstZentrox) {
  StartWindows();
  Launch();
  ASSERT_EQ(Runs().size(), 1u);
  ASSERT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;

  // A newer archive whose zenbeta.exe would leave a mark if it ran.
  fs::create_directories(stage + "/emu2");
  PutFile(stage + "/emu2/zenbeta.exe", "#!/bin/sh\necho ran > \"$(dirname \"$0\")/wrong-emulator\"\nexit 9\n");
  fs::permissions(stage + "/emu2/zenbeta.exe", fs::perms::owner_all);
  const std::string newer = root + "/zentrox-newer.zip";
  MakeZip(newer, stage + "/emu2", {"zenbeta.exe"});
  ZTzip = newer;
  Launch();

  EXPECT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[1].at("argv0"), Work() + "/zentrox.exe");
  EXPECT_EQ(runs[1].at("result"), "0");
  EXPECT_FALSE(fs::exists(Work() + "/wrong-emulator"));
  // The rename failed quietly: the new zenbeta.exe stays beside the older zentrox.exe.
  EXPECT_EQ(FileText(Work() + "/zenbeta.exe").substr(0, 9), "#!/bin/sh");
  EXPECT_NE(FileText(Work() + "/zentrox.exe").substr(0, 4), "#!/b");
  // Each launch harvests its own two screenshots.
  EXPECT_EQ(Entries(snaps), (std::vector<std::string>{"ShOT1.BmP", "ShOT2.BmP", "ShOT3.BmP", "ShOT4.BmP"}));
  EXPECT_EQ(DecodedData(), "runs=2\nlast=bf2-c1.rom\n");
  EXPECT_TRUE(F_ZTMAN->isEnabled());
}

TEST_F(LaunchTest, AClickOnATitleLabelLaunchesItsGame) {
  StartWindows();
  F_ZTMAN->show();
  QTest::mouseClick(TitleLabels[0], Qt::LeftButton, Qt::NoModifier, QPoint(3, 3));
  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("argv1"), Work() + "/Jashugan");
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  F_ZTMAN->hide();
}

TEST_F(LaunchTest, AMissingSnapshotFolderIsReportedAfterTheRunAndTheShotsWait) {
  PresetSetting("SnapShotDir", root + "/gone/");
  StartWindows();
  SnapShotDir = root + "/gone/";  // whatever the setup window made of it
  PaintSkinPictures();
  Launch();

  EXPECT_EQ(dialogs->Texts(), std::vector<std::string>{" SnapShot Folder Not Found! "});
  EXPECT_EQ(dialogs->Texts("error"), std::vector<std::string>{});
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_EQ(DecodedData(), "runs=1\nlast=bf2-c1.rom\n");  // stored before the message
  EXPECT_EQ(Entries(Work() + "/Shots"), (std::vector<std::string>{"SHOT0001.BMP", "SHOT0002.BMP"}));
  EXPECT_EQ(Entries(Work() + "/Jashugan"), (std::vector<std::string>{"bf2-c1.rom", "bf2-p1.rom"}));
  EXPECT_FALSE(fs::exists(root + "/gone"));
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  EXPECT_EQ(BackPixel(140, 250), kGreen);  // the run ended before the meter area was put back

  // The next launch files the waiting screenshots before its own run.
  SnapShotDir = snaps;
  dialogs->Clear();
  Launch();
  EXPECT_EQ(dialogs->boxes.size(), 0u);
  EXPECT_EQ(Entries(snaps), (std::vector<std::string>{"ShOT1.BmP", "ShOT2.BmP", "ShOT3.BmP", "ShOT4.BmP"}));
  EXPECT_EQ(FileText(snaps + "ShOT1.BmP"), Shot(1));
  EXPECT_EQ(FileText(snaps + "ShOT2.BmP"), Shot(2));
  EXPECT_EQ(FileText(snaps + "ShOT3.BmP"), Shot(1));
  EXPECT_EQ(FileText(snaps + "ShOT4.BmP"), Shot(2));
  EXPECT_EQ(Entries(Work() + "/Shots"), std::vector<std::string>{});
  EXPECT_EQ(Entries(Work() + "/Jashugan"), std::vector<std::string>{});
}

TEST_F(LaunchTest, EmptyDataKeepsTheInitFileOfAnEarlierLaunchForTheEmulator) {
  StartWindows();
  Launch();
  ASSERT_EQ(DecodedData(), "runs=1\nlast=bf2-c1.rom\n");
  RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, "DATA", "");
  Launch();
  EXPECT_EQ(DecodedData(), "runs=2\nlast=bf2-c1.rom\n");
}

TEST_F(LaunchTest, TheTitleInTheBatchFileCannotAddACommand) {
  const std::string evil = romDir + "/Evil_&_echo_owned_%PATH%.zip";
  fs::copy_file(romZip, evil);
  fs::remove(romZip);
  StartWindows();
  ASSERT_EQ(TitleLabels[0]->Caption(), "Evil & echo owned %PATH%");
  Launch();
  const std::string batch = FileText(Work() + "/ZtMan.BaT");
  EXPECT_NE(batch.find("\r\necho  Evil _ echo owned _PATH_\r\n"), std::string::npos) << batch;
  EXPECT_EQ(Runs().size(), 1u);
}

TEST_F(LaunchTest, ARandomSkinIsPickedOnPlayNeverTheDefault) {
  const std::string skins = root + "/Skins/";
  fs::create_directories(skins + "Alpha");
  StartWindows();
  SkinsDir = skins;
  F_Skin->CB_ROP->setChecked(true);
  Launch();
  EXPECT_EQ(SkinName, "Alpha");
  // The list was read again: "<none>" first, then the skin folders.
  ASSERT_EQ(F_Skin->lb->count(), 2);
  EXPECT_EQ(F_Skin->lb->item(0)->text(), "<none>");

  // With only the default skin in the list nothing is picked.
  fs::remove_all(skins + "Alpha");
  SkinName = "Unchanged";
  Launch();
  EXPECT_EQ(F_Skin->lb->count(), 1);
  EXPECT_EQ(SkinName, "Unchanged");

  // With the option off nothing is picked either.
  fs::create_directories(skins + "Beta");
  F_Skin->CB_ROP->setChecked(false);
  Launch();
  EXPECT_EQ(F_Skin->lb->count(), 2);
  EXPECT_EQ(SkinName, "Unchanged");
}

} // namespace
} // namespace zt::test
