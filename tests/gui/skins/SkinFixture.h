#pragma once
// Shared set-up of the skin tests: the five paths preset to real places, a
// Skins folder of the test's own, skin pictures written by Qt's BMP and JPEG
// writers, and the six windows started with that Skins folder in place.
#include <QColor>
#include <QImage>
#include <QTest>
#include <gtest/gtest.h>
#include <cstdlib>
#include <string>
#include <vector>
#include "framework/ImageFiles.h"
#include "framework/NameText.h"
#include "platform/FileNames.h"
#include "platform/SettingsHive.h"
#include "support/C_ActLab.h"
#include "support/VarConst.h"
#include "tests/support/AppFixture.h"

namespace zt::test {

// Rectangles of the main window's controls (left, top, width, height).
inline const QRect kZto(120, 126, 73, 73), kSetup(46, 184, 65, 65), kUp(376, 0, 105, 41),
    kDown(470, 307, 105, 41), kExit(482, 0, 30, 41), kSnap(56, 125, 320, 224);

inline QRgb Opaque(QRgb c) { return c | 0xFF000000u; }

/// True when every channel of `a` is within `tolerance` of `b` (JPEG pixels).
inline bool Near(QRgb a, QRgb b, int tolerance = 8) {
  return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
         std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

/// The pixel of an image control's picture.
inline QRgb PixelOf(fw::TImage* image, int x, int y) {
  const fw::TBitmap* b = image->Picture().BitmapIfAny();
  if (!b || x >= b->Width() || y >= b->Height()) return 0;
  return Opaque(b->ToRgb32().pixel(x, y));
}

/// A 640 x 434 picture in one colour, with an optional other colour in the
/// top-right tile square.
inline QImage SkinPicture(QRgb color, QRgb tile = 0, int width = 640, int height = 434) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(color);
  if (tile)
    for (int y = 0; y < 127; ++y)
      for (int x = width - 127; x < width; ++x) image.setPixel(x, y, tile);
  return image;
}

class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    std::remove(zt::platform::HivePath().c_str());
    skinsDir = TempPath("skins") + "/";
    // The user's own Skins folder: under a data folder of the test's own, not made.
    const std::string data = TempPath("data");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data));
    userSkinsDir = data + "/zentrox-manager/Skins/";
    const ValidPaths paths = PresetValidPaths();
    thumbDir = paths.thumbDir;
    romDir = paths.romDir;
    for (const char* rom : {"Blue_Moon.zip", "Green_Field.zip", "Red_Sun.zip"}) AddRom(rom);
  }
  void TearDown() override { Stop(); }

  static void WriteFile(const std::string& path, const std::string& data) {
    zt::platform::Error error;
    ASSERT_TRUE(zt::platform::WriteWholeFile(path, data, &error)) << error.message;
  }
  void AddRom(const std::string& name) { WriteFile(romDir + "/" + name, "PK"); }

  /// Makes skin folder `name` (empty).
  std::string AddSkin(const std::string& name) {
    const std::string folder = skinsDir + name + "/";
    EXPECT_TRUE(zt::platform::CreateDirs(folder));
    return folder;
  }
  /// Writes `image` into skin `name` as `file` ("main.bmp", "main_on.jpg", ...).
  void AddPicture(const std::string& name, const std::string& file, const QImage& image) {
    const std::string folder = AddSkin(name);
    const bool jpeg = file.size() > 4 && (file.substr(file.size() - 4) == ".jpg" || file.substr(file.size() - 4) == ".JPG");
    zt::platform::Error error;
    ASSERT_TRUE(fw::SaveImageFile(image, folder + file, jpeg ? "JPG" : "BMP", jpeg ? 95 : -1, &error)) << error.message;
  }
  void AddDescription(const std::string& name, const std::string& text, const std::string& file = "ztman.txt") {
    WriteFile(AddSkin(name) + file, text);
  }
  /// A skin with a normal and a highlighted bitmap picture.
  void AddBitmapSkin(const std::string& name, QRgb normal, QRgb highlight, QRgb tile) {
    AddPicture(name, "main.bmp", SkinPicture(normal));
    AddPicture(name, "main_on.bmp", SkinPicture(highlight, tile));
  }

  /// Runs `make` (AddSkin, AddPicture, ...) on the user's own Skins folder.
  template <class F>
  void InUserFolder(F make) {
    const std::string installed = skinsDir;
    skinsDir = userSkinsDir;
    make();
    skinsDir = installed;
  }

  /// Starts the six windows in their order with the test's Skins folder.
  void Start(LaterWindows later = LaterWindows::Now) {
    ResetGlobals();
    fw::TApplication& app = TestApp();
    dialogs = &InstallRecordingDialogs();
    CreateProgramWindows(app, [this] { SkinsDir = skinsDir; }, later);
    started_ = true;
  }
  /// The orderly shutdown.
  void Stop() {
    if (!started_) return;
    TestApp().DestroyForms();
    F_ZTMAN = nullptr; F_PIC = nullptr; F_About = nullptr; F_Setup = nullptr; F_PIC_SEL = nullptr; F_Skin = nullptr;
    started_ = false;
  }

  /// Selects a skin in the list by name and applies it, as a click does.
  void Choose(const std::string& name) {
    F_Skin->Update(F_Skin);
    std::vector<int> found;
    for (int row = 0; row < F_Skin->lb->count(); ++row)
      if (fw::ItemName(F_Skin->lb->item(row)) == name) found.push_back(row);
    ASSERT_EQ(found.size(), 1u) << name;
    F_Skin->Select(found.front());
    F_Skin->ApplySkin(F_Skin->lb);
  }

  /// Shows the main window and waits for its first paint.
  static void ShowMain() {
    F_ZTMAN->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(F_ZTMAN));
    QCoreApplication::processEvents();
  }
  /// Waits until no thumbnail waits for the thumbnail folder's names.
  static void WaitForThumb() {
    EXPECT_TRUE(QTest::qWaitFor([] { return !F_ZTMAN->ThumbPending(); }, 10000)) << "the folder's names never came in";
  }

  QRgb BackAt(int x, int y) const { return PixelOf(F_ZTMAN->Canvas().back, x, y); }
  std::vector<std::string> Errors() const { return dialogs->Texts("error"); }
  std::vector<std::string> Messages() const { return dialogs->Texts("message"); }
  static std::string Stored(const std::string& name) {
    return RegReadStr(HKEY_CURRENT_USER, ZtRegKey, name, "<missing>");
  }

  std::string skinsDir, userSkinsDir, thumbDir, romDir;
  RecordingDialogs* dialogs = nullptr;

 private:
  bool started_ = false;
};

} // namespace zt::test
