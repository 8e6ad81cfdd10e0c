// The welcome window of a first start: its two ways on, what it says about
// DOSBox, and the demo set its "Try the demo games" makes.
#include <QApplication>
#include <QCloseEvent>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include "platform/Paths.h"
#include "setup/Welcome.h"
#include "support/FirstStart.h"
#include "support/Kvbdelv1.h"

namespace fs = std::filesystem;

namespace {

// Never destroyed: the pictures Qt caches outlive the test's statics.
QApplication& App() {
  static int argc = 1;
  static char name[] = "gui_welcome";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

void Write(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string Setting(const char* name) {
  return RegReadStr(HKEY_CURRENT_USER, ZtRegKey, name, "<unset>");
}

// Each way out of the window, as a user takes it, and the choice it gives.
TEST(Welcome, ChoicesTable) {
  App();
  enum class Way { SetUpButton, DemoButton, EnterKey, CloseBox, EscapeKey };
  const std::pair<Way, TF_Welcome::Choice> rows[] = {
      {Way::SetUpButton, TF_Welcome::Choice::SetUp}, {Way::DemoButton, TF_Welcome::Choice::Demo},
      {Way::EnterKey, TF_Welcome::Choice::Demo},     {Way::CloseBox, TF_Welcome::Choice::SetUp},
      {Way::EscapeKey, TF_Welcome::Choice::SetUp}};
  for (const auto& [way, expected] : rows) {
    TF_Welcome w("/usr/bin/dosbox", "/home/u/.local/share/zentrox-manager/demo/");
    QTimer::singleShot(0, &w, [&w, way = way] {
      switch (way) {
        case Way::SetUpButton: QTest::mouseClick(w.B_SetUp, Qt::LeftButton); break;
        case Way::DemoButton: QTest::mouseClick(w.B_Demo, Qt::LeftButton); break;
        case Way::EnterKey: QTest::keyClick(&w, Qt::Key_Return); break;
        case Way::CloseBox: w.close(); break;
        case Way::EscapeKey: QTest::keyClick(&w, Qt::Key_Escape); break;
      }
    });
    w.exec();
    EXPECT_EQ(w.Chosen(), expected) << static_cast<int>(way);
    EXPECT_FALSE(w.isVisible());
  }
}

TEST(Welcome, SaysWhatIsNeededAndWhetherDosBoxIsThere) {
  App();
  TF_Welcome with("/usr/bin/dosbox", "/d/demo/");
  const std::string text = with.L_Text->text().toStdString();
  for (const char* words : {"emulator archive", "BIOS archive", "folder of game archives", "is installed (/usr/bin/dosbox)",
                            "/d/demo/", "Set up", "Try the demo games"})
    EXPECT_NE(text.find(words), std::string::npos) << words << " in " << text;
  EXPECT_EQ(with.B_SetUp->text(), "Set up");
  EXPECT_EQ(with.B_Demo->text(), "Try the demo games");
  EXPECT_FALSE(with.windowIcon().isNull());

  const std::string without = WelcomeText("", "/d/demo/");
  EXPECT_NE(without.find("DOSBox is not installed"), std::string::npos) << without;
  EXPECT_NE(without.find("dosbox</i> package"), std::string::npos) << without;
  EXPECT_EQ(WelcomeText("/opt/<b>/dosbox", "/d/").find("<b>/dosbox"), std::string::npos) << "paths are escaped";
}

// The demo set: copied into the user's folder, the settings pointing at it,
// what the user changed kept on a second run, DOSBox in a window.
TEST(Welcome, DemoSetIsMadeInTheUsersFolder) {
  App();
  const fs::path tmp = fs::path(zt::platform::TempDir()) / "welcome-demo";
  fs::remove_all(tmp);
  const fs::path source = tmp / "share" / "demo";
  Write(source / "archives" / "zentrox.zip", "emulator");
  Write(source / "archives" / "neogeo.zip", "bios");
  Write(source / "roms" / "Blue_Moon.zip", "game");
  Write(source / "thumbs" / "Blue Moon.jpg", "thumb");
  fs::create_directories(source / "snapshots");
  Write(source / "dosbox.conf", "[sdl]\nfullscreen=false\n");
  EXPECT_FALSE(zt::firststart::SettingsExist());

  const std::string target = zt::firststart::DemoDir();
  EXPECT_EQ(target, zt::platform::DataDir() + "/demo/");
  std::string why;
  ASSERT_TRUE(zt::firststart::MakeDemoSet(source.string() + "/", target, why)) << why;
  EXPECT_TRUE(zt::firststart::SettingsExist());
  EXPECT_EQ(Setting("ZTzip"), target + "archives/zentrox.zip");
  EXPECT_EQ(Setting("BiosZip"), target + "archives/neogeo.zip");
  EXPECT_EQ(Setting("RomDir"), target + "roms");
  EXPECT_EQ(Setting("SnapShotDir"), target + "snapshots/");
  EXPECT_EQ(Setting("ThumbDir"), target + "thumbs/");
  EXPECT_EQ(Read(target + "roms/Blue_Moon.zip"), "game");
  EXPECT_EQ(Read(zt::platform::ConfigDir() + "/dosbox.conf"), "[sdl]\nfullscreen=false\n");

  // A second run keeps the user's changes and the user's own dosbox.conf.
  Write(target + "roms/Blue_Moon.zip", "changed");
  Write(zt::platform::ConfigDir() + "/dosbox.conf", "mine");
  ASSERT_TRUE(zt::firststart::MakeDemoSet(source.string() + "/", target, why)) << why;
  EXPECT_EQ(Read(target + "roms/Blue_Moon.zip"), "changed");
  EXPECT_EQ(Read(zt::platform::ConfigDir() + "/dosbox.conf"), "mine");

  // No demo set to copy: a message naming what is missing, no settings changed.
  EXPECT_FALSE(zt::firststart::MakeDemoSet((tmp / "none").string(), target, why));
  EXPECT_NE(why.find((tmp / "none").string()), std::string::npos) << why;
  EXPECT_FALSE(zt::firststart::MakeDemoSet("", target, why));
  EXPECT_NE(why.find("demo set was not found"), std::string::npos) << why;
  fs::remove_all(tmp);
}

// The path defaults: the program's folder only for a program that runs from
// a folder of its own that the user may write.
TEST(Welcome, DefaultPathsTable) {
  const std::string exe = "/opt/zt/", data = "/home/u/.local/share/zentrox-manager/";
  struct Row {
    bool installed, writable;
    zt::firststart::PathDefaults expected;
  };
  const zt::firststart::PathDefaults own{exe, exe, "", "", ""};
  const zt::firststart::PathDefaults users{data, data, data + "roms/", data + "snapshots/", data + "thumbs/"};
  const Row rows[] = {{false, true, own}, {false, false, users}, {true, true, users}, {true, false, users}};
  for (const Row& r : rows) {
    const zt::firststart::PathDefaults got = zt::firststart::DefaultPaths(exe, r.installed, r.writable, data);
    const std::string what = std::to_string(r.installed) + std::to_string(r.writable);
    EXPECT_EQ(got.emulator, r.expected.emulator) << what;
    EXPECT_EQ(got.bios, r.expected.bios) << what;
    EXPECT_EQ(got.roms, r.expected.roms) << what;
    EXPECT_EQ(got.snapshots, r.expected.snapshots) << what;
    EXPECT_EQ(got.thumbs, r.expected.thumbs) << what;
  }
}

// "Set up" makes the user's folders that the defaults name, and none of a
// program's own defaults.
TEST(Welcome, SetUpMakesTheProposedFolders) {
  const fs::path tmp = fs::path(zt::platform::TempDir()) / "welcome-folders";
  fs::remove_all(tmp);
  const std::string data = (tmp / "data").string() + "/";
  std::string why;
  ASSERT_TRUE(zt::firststart::MakeDefaultFolders(zt::firststart::DefaultPaths("/opt/zt/", true, false, data), why))
      << why;
  for (const char* dir : {"roms", "snapshots", "thumbs"}) EXPECT_TRUE(fs::is_directory(data + dir)) << dir;
  const std::string own = (tmp / "own").string() + "/";
  ASSERT_TRUE(zt::firststart::MakeDefaultFolders(zt::firststart::DefaultPaths(own, false, true, data), why)) << why;
  EXPECT_FALSE(fs::exists(own));
  // A folder that cannot be made is named.
  Write(tmp / "file", "");
  EXPECT_FALSE(zt::firststart::MakeDefaultFolders({"", "", (tmp / "file" / "roms").string(), "", ""}, why));
  EXPECT_NE(why.find((tmp / "file" / "roms").string()), std::string::npos) << why;
  fs::remove_all(tmp);
}

} // namespace
