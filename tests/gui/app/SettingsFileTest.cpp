// The settings file a session leaves: every value the windows store, in the
// order they are written, byte for byte.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include "framework/Menus.h"
#include "platform/FileNames.h"
#include "platform/SettingsHive.h"
#include "tests/support/AppFixture.h"

using namespace zt::test;

namespace {

std::string HiveBytes() {
  std::string bytes;
  EXPECT_TRUE(zt::platform::ReadWholeFile(zt::platform::HivePath(), bytes));
  return bytes;
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// What the session below leaves, with "<exe>" for the program's folder and
// "<roms>" for the test's ROM folder.
const char kSessionFile[] =
    "REGEDIT4\n"
    "\n"
    "[HKEY_CURRENT_USER\\Software\\K.V.B.\\Zentrox Manager]\n"
    // The windows save in the reverse order of their making: the skin window first.
    "\"CB_ROP\"=\"1\"\n"
    "\"CB_ROS\"=\"0\"\n"
    "\"SX\"=\"30\"\n"
    "\"SY\"=\"40\"\n"
    "\"Skin\"=\"<none>\"\n"
    "\"FX\"=\"5\"\n"
    "\"FY\"=\"6\"\n"
    "\"CurRom\"=\"4\"\n"
    "\"SelRom\"=\"15\"\n"
    "\"X\"=\"100\"\n"
    "\"Y\"=\"50\"\n"
    "\"ZTzip\"=\"<exe>\"\n"
    "\"RomDir\"=\"<roms>\"\n"
    "\"BiosZip\"=\"<exe>\"\n"
    "\"SnapShotDir\"=\"/shots/\"\n"
    "\"ThumbDir\"=\"/thumbs/\"\n"
    "\"MO_vsync\"=\"1\"\n"
    "\"MO_STCA\"=\"0\"\n"
    "\"MO_MX\"=\"1\"\n"
    "\"FrameSkipVal\"=\"3\"\n"
    "\"ScanlinesVal\"=\"2\"\n"
    "\"MO_VGA\"=\"0\"\n"
    "\n";

TEST(SettingsFile, ASessionWritesEveryValueInItsOrder) {
  TestApp();
  std::remove(zt::platform::HivePath().c_str());
  const std::string roms = TempPath("neo") + "/\xe9t\xe9";  // a name that is not UTF-8
  ASSERT_TRUE(zt::platform::CreateDirs(roms));
  {
    ProgramWindows windows;
    // What a user changes in a session: options, paths, places, skin choices.
    F_ZTMAN->SetZTVars(F_ZTMAN->Options().MO_vsync);
    F_ZTMAN->SetZTVars(F_ZTMAN->Options().MO_FS3);
    F_ZTMAN->SetZTVars(F_ZTMAN->Options().MO_SC2);
    F_ZTMAN->SetZTVars(F_ZTMAN->Options().MO_MX);
    RomDir = roms;
    for (int i = 0; i < 20; ++i) {
      zt::platform::Error error;
      ASSERT_TRUE(zt::platform::WriteWholeFile(roms + "/game" + std::to_string(10 + i) + ".zip", "PK", &error))
          << error.message;
    }
    F_ZTMAN->UpdateRoms(F_ZTMAN);
    F_ZTMAN->Column().SelectIndex(15);
    F_ZTMAN->MGameListDN(F_ZTMAN->Canvas().Img_Down);
    SnapShotDir = "/shots/";
    ThumbDir = "/thumbs/";
    F_ZTMAN->move(100, 50);
    F_Skin->move(30, 40);
    F_PIC->move(5, 6);
    F_Skin->CB_ROP->setChecked(true);
  }
  const std::string first = HiveBytes();
  EXPECT_EQ(first, Replaced(Replaced(kSessionFile, "<exe>", GetExeDir()), "<roms>", roms));
  // A session that changes nothing leaves the file as it was.
  { ProgramWindows windows; }
  EXPECT_EQ(HiveBytes(), first);
}

} // namespace
