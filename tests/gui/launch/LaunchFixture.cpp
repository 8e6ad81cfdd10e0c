#include "tests/gui/launch/LaunchFixture.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "launch/Vault.h"
#include "platform/FileNames.h"
#include "platform/SettingsHive.h"
#include "support/C_ActLab.h"

namespace zt::test {

namespace fs = std::filesystem;

void MakeZip(const std::string& zipPath, const std::string& stageDir, const std::vector<std::string>& members) {
  QStringList args{"-q", "-X", QString::fromStdString(zipPath)};
  for (const std::string& m : members) args << QString::fromStdString(m);
  QProcess zip;
  // Running zip inside stageDir lets the members be named relatively, so "sub/bf2-c1.rom" is
  // stored under "sub" without the stage path.
  zip.setWorkingDirectory(QString::fromStdString(stageDir));
  zip.start("zip", args);
  // A fatal assertion leaves only this function: the test is marked failed, but the caller goes
  // on.
  ASSERT_TRUE(zip.waitForFinished(60000)) << "zip did not finish";
  ASSERT_EQ(zip.exitCode(), 0) << zip.readAllStandardError().toStdString();
}

void PutFile(const std::string& path, const std::string& data) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << data;
}

std::string FileText(const std::string& path) {
  std::string data;
  return zt::platform::ReadWholeFile(path, data) ? data : std::string("<missing>");
}

std::vector<std::string> Entries(const std::string& dir) {
  std::vector<std::string> names;
  std::error_code ec;
  // With an error code passed, a folder that cannot be opened gives an end iterator instead of an
  // exception. The sort is needed because directory order is unspecified.
  for (const auto& e : fs::directory_iterator(dir, ec)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

std::string Setting(const std::string& name) {
  return RegReadStr(HKEY_CURRENT_USER, ZtRegKey, name, "<missing>");
}

void LaunchTest::SetUp() {
  TestApp();
  std::remove(zt::platform::HivePath().c_str());
  root = TempPath("launch");
  QDir::setCurrent(QString::fromStdString(root));
  fs::remove_all(GetTempDir() + "Zentrox.Man");
  stage = root + "/stage";
  romDir = root + "/roms";
  snaps = root + "/snaps/";
  emuLog = root + "/emulator.log";
  for (const std::string& dir : {stage + "/emu", stage + "/bios", stage + "/rom", romDir, snaps, root + "/thumbs"})
    fs::create_directories(dir);

  const char* bin = std::getenv("ZT_BIN_DIR");
  ASSERT_NE(bin, nullptr);
  fs::copy_file(std::string(bin) + "/zt-stand-in-emulator", stage + "/emu/zenbeta.exe");
  PutFile(stage + "/emu/readme.txt", "stand-in emulator\n");
  emuZip = root + "/zentrox.zip";
  MakeZip(emuZip, stage + "/emu", {"zenbeta.exe", "readme.txt"});

  PutFile(stage + "/bios/neo-geo.rom", std::string(1024, '\x5a'));
  PutFile(stage + "/bios/sfix.sfx", "sfix");
  biosZip = root + "/neogeo.zip";
  MakeZip(biosZip, stage + "/bios", {"neo-geo.rom", "sfix.sfx"});

  PutFile(stage + "/rom/bf2-p1.rom", std::string(200000, '\x11'));
  PutFile(stage + "/rom/sub/bf2-c1.rom", "graphics");
  romZip = romDir + "/Big_Fight_2.zip";
  MakeZip(romZip, stage + "/rom", {"bf2-p1.rom", "sub/bf2-c1.rom"});

  PresetSetting("ZTzip", emuZip);
  PresetSetting("BiosZip", biosZip);
  PresetSetting("RomDir", romDir);
  PresetSetting("SnapShotDir", snaps);
  PresetSetting("ThumbDir", root + "/thumbs/");
  setenv("ZT_EMU_LOG", emuLog.c_str(), 1);
  for (const char* name : {"ZT_EMU_SHOTS", "ZT_EMU_RUN_MS", "ZT_EMU_EXIT", "ZT_EMU_BIOS", "ZT_EMU_REUSE_SHOTS",
                           "ZT_EMU_SHOTS_FIRST"})
    unsetenv(name);
}

void LaunchTest::TearDown() {
  windows.reset();
  unsetenv("ZT_EMU_LOG");
}

void LaunchTest::StartWindows() {
  // The new windows are built before the assignment drops any old ones, so a test that restarts
  // the program resets this pointer first.
  windows = std::make_unique<ProgramWindows>();
  // This raw pointer belongs to the current set of windows and must be fetched again after a
  // restart. Clearing it drops boxes from the start-up, so tests count only later ones.
  dialogs = windows->dialogs;
  dialogs->Clear();
}

void LaunchTest::Launch(int slot) {
  F_ZTMAN->ExecuteRom(TitleLabels[slot]);
}

std::vector<EmulatorRun> LaunchTest::Runs() const {
  std::vector<EmulatorRun> runs;
  std::ifstream in(emuLog);
  std::string line;
  while (std::getline(in, line)) {
    EmulatorRun run;
    std::istringstream fields(line);
    std::string field;
    while (std::getline(fields, field, '\t')) {
      const size_t eq = field.find('=');
      // "argc=2" becomes run["argc"] = "2". Only the first '=' splits, so later ones stay in the
      // value; a field without '=' becomes a name with an empty value.
      run[field.substr(0, eq)] = eq == std::string::npos ? std::string() : field.substr(eq + 1);
    }
    runs.push_back(run);
  }
  return runs;
}

std::string LaunchTest::Work() {
  return WorkDir;
}

std::string LaunchTest::DecodedData() {
  const VaultConfig config = ReadVaultConfig();
  return DecodeText(Setting("DATA"), config.key, config.alphabet);
}

void LaunchTest::PresetData(const std::string& bytes) {
  const VaultConfig config = ReadVaultConfig();
  PresetSetting("DATA", EncodeText(bytes, config.key, config.alphabet));
}

void LaunchTest::PaintSkinPictures() {
  auto paint = [](fw::TImage* image, QRgb colour) {
    QImage pixels(640, 433, QImage::Format_RGB32);
    pixels.fill(colour);
    image->Picture().SetBitmap(fw::TBitmap(pixels));
    image->PictureChanged();
  };
  paint(F_ZTMAN->Canvas().back, kRed);
  paint(F_ZTMAN->Canvas().Imgh2, kBlue);
  paint(F_ZTMAN->Canvas().ImgH, kGreen);
}

QRgb LaunchTest::BackPixel(int x, int y) {
  const fw::TBitmap* bitmap = F_ZTMAN->Canvas().back->Picture().BitmapIfAny();
  return bitmap ? bitmap->Image().pixel(x, y) : 0;
}

} // namespace zt::test
