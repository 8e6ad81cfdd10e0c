#pragma once
// Shared set-up of the snapshot tests: the five paths preset to real places,
// snapshot pictures written by Qt's own BMP writer, and readers of the GIF and
// JPEG files that the windows write (giflib and libjpeg, not our codecs).
#include <QColor>
#include <QImage>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>
#include "platform/FileNames.h"
#include "platform/SettingsHive.h"
#include "tests/support/AppFixture.h"

namespace zt::test {

/// A snapshot folder, a thumbnail folder and a ROM folder, all preset.
class SnapshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TestApp();
    std::remove(zt::platform::HivePath().c_str());
    const ValidPaths paths = PresetValidPaths();
    snapDir = paths.snapDir;
    thumbDir = paths.thumbDir;
    romDir = paths.romDir;
  }

  static void WriteFile(const std::string& path, const std::string& data) {
    zt::platform::Error error;
    ASSERT_TRUE(zt::platform::WriteWholeFile(path, data, &error)) << error.message;
  }
  void AddRom(const std::string& name) { WriteFile(romDir + "/" + name, "PK"); }

  /// A snapshot of `w` x `h` in two colours: left half `a`, right half `b`.
  void AddSnapshot(const std::string& name, int w = 32, int h = 24, QColor a = Qt::red, QColor b = Qt::blue) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) image.setPixelColor(x, y, x < w / 2 ? a : b);
    ASSERT_TRUE(image.save(QString::fromStdString(snapDir + name), "BMP")) << name;
  }
  /// A 24-bit snapshot with more than 256 distinct colours.
  void AddManyColourSnapshot(const std::string& name) {
    QImage image(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < 30; ++y)
      for (int x = 0; x < 40; ++x) image.setPixel(x, y, qRgb(x * 6, y * 8, (x + y) % 256));
    ASSERT_TRUE(image.save(QString::fromStdString(snapDir + name), "BMP")) << name;
  }

  std::string snapDir, thumbDir, romDir;
};

/// The whole file, or "<missing>" when it cannot be read.
inline std::string ReadFile(const std::string& path) {
  std::string data;
  if (!zt::platform::ReadWholeFile(path, data)) return "<missing>";
  return data;
}

/// The 140 bytes every GIF of the program ends with, for comment P.
inline std::string GifTail(const std::string& comment) {
  std::string p = comment.size() <= 135 ? comment + std::string(135 - comment.size(), ' ') : std::string(135, ' ');
  return std::string("\x21\xFE\x87", 3) + p + std::string("\x00\x3B", 2);
}

/// A GIF as giflib reads it.
struct GifInfo {
  bool ok = false;
  int width = 0, height = 0;
  std::vector<QRgb> pixels;           // first image, row by row
  std::vector<std::string> comments;  // every comment extension, in order
};
GifInfo ReadGif(const std::string& path);

/// A JPEG header as libjpeg reads it.
struct JpegInfo {
  bool ok = false;
  int width = 0, height = 0;
  bool progressive = false;
  int lumaDc = 0, lumaFirstAc = 0;  // the first two entries of quantisation table 0
};
JpegInfo ReadJpeg(const std::string& path);

/// Notes the activation events a window receives.
class ActivationSpy final : public QObject {
 public:
  explicit ActivationSpy(QObject* parent) : QObject(parent) { parent->installEventFilter(this); }
  bool seen = false;
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::WindowActivate) seen = true;
    return false;
  }
};

/// Shows `window` and makes it the active one, as a click on it would; returns
/// once its activation handler has run (at once when it is active already).
inline bool Activate(QWidget* window) {
  QCoreApplication::processEvents();  // activations still on their way arrive first
  if (window->isVisible() && window->isActiveWindow()) return true;
  ActivationSpy spy(window);
  window->show();
  window->raise();
  window->activateWindow();
  return QTest::qWaitFor([&spy] { return spy.seen; });
}

/// Runs `whileOpen` once the modal window `form` has been activated (its
/// activation handler has run), then makes sure it is closed, so a failing
/// check never leaves the test waiting.
inline void WhenActive(fw::TForm* form, std::function<void()> whileOpen) {
  auto* spy = new ActivationSpy(form);
  QTimer::singleShot(0, form, [form, spy, whileOpen] {
    const bool active = QTest::qWaitFor([spy] { return spy->seen; });
    EXPECT_TRUE(active) << "the window was not activated";
    if (active) whileOpen();
    if (form->isVisible()) form->hide();
    spy->deleteLater();
  });
}

} // namespace zt::test
