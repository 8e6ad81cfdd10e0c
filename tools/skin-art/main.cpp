// zt_skin_art: draws the built-in pictures into a resources folder.
//   zt_skin_art <resources-folder> [--preview <folder>]
// writes GIF/DEFMAIN, GIF/DEFMAINO (640 x 434, 16 colours) and BITMAP/SnapMask
// (320 x 224, 1 bit); --preview also writes PNG copies for looking at them.
#include <QGuiApplication>

#include <cstdio>
#include <set>
#include <string>
#include <utility>

#include "framework/Graphics.h"
#include "framework/ImageFiles.h"
#include "pictures/KvbGif.h"
#include "platform/FileNames.h"
#include "tools/skin-art/SkinArt.h"
#include "tools/skin-art/SnapMask.h"

namespace {

// Paints both skin pictures and the mask in memory before the first picture file is written, then
// stores them one after another and stops at the first failure. Each skin picture passes through a
// colour count before it is encoded as GIF, while the mask goes out as raw bitmap bytes. Previews
// come last and reuse the same images. Exit code 2 means wrong arguments, 1 a failed write.
bool WriteGif(const QImage& picture, const std::string& path) {
  std::set<QRgb> colors;
  for (int y = 0; y < picture.height(); ++y)
    for (int x = 0; x < picture.width(); ++x) colors.insert(picture.pixel(x, y));
  std::printf("%s: %dx%d, %zu colours\n", path.c_str(), picture.width(), picture.height(), colors.size());
  // Counts the distinct pixel values really present: 16 pass, a 17th makes the function return
  // before the encoder is called.
  if (colors.size() > 16) {
    std::fprintf(stderr, "zt_skin_art: %s has more than 16 colours\n", path.c_str());
    return false;
  }
  return SaveBitmapAsGif(fw::TBitmap(picture), path, false, false, 0, "Zentrox Manager default skin");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
    std::fprintf(stderr, "usage: zt_skin_art <resources-folder> [--preview <folder>]\n");
    return 2;
  }
  // Must precede the QGuiApplication constructor, which picks the platform plugin; offscreen lets
  // the tool run without a display. A value already set is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const std::string out = argv[1];
  zt::platform::CreateDirs(out + "/GIF");
  zt::platform::CreateDirs(out + "/BITMAP");

  const QImage normal = skinart::PaintNormal();
  const QImage lit = skinart::PaintHighlighted();
  const QImage mask = skinart::MakeSnapMask();
  int black = 0;
  // Index 0 is black in the mask, so this adds one per black pixel, out of 320 x 224 = 71,680.
  for (int y = 0; y < mask.height(); ++y)
    for (int x = 0; x < mask.width(); ++x) black += mask.pixelIndex(x, y) == 0;
  std::printf("SnapMask: %dx%d, %.1f%% black\n", mask.width(), mask.height(),
              100.0 * black / (mask.width() * mask.height()));

  try {
    // If DEFMAIN fails, DEFMAINO is not attempted; files already written stay in place.
    if (!WriteGif(normal, out + "/GIF/DEFMAIN") || !WriteGif(lit, out + "/GIF/DEFMAINO")) return 1;
    zt::platform::Error error;
    if (!zt::platform::WriteWholeFile(out + "/BITMAP/SnapMask", skinart::MonoBitmapFile(mask), &error)) {
      std::fprintf(stderr, "zt_skin_art: %s\n", error.message.c_str());
      return 1;
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "zt_skin_art: %s\n", e.what());
    return 1;
  }
  // A failure from here on still returns 1, although the resources are already complete.
  if (argc == 4) {
    const std::string preview = argv[3];
    zt::platform::CreateDirs(preview);
    zt::platform::Error error;
    const std::pair<QImage, const char*> pictures[] = {{normal, "/DEFMAIN.png"}, {lit, "/DEFMAINO.png"},
                                                       {mask, "/SnapMask.png"},
                                                       {skinart::PreviewWindow(normal), "/window.png"}};
    for (const auto& [picture, name] : pictures)
      if (!fw::SaveImageFile(picture, preview + name, "PNG", -1, &error)) {
        std::fprintf(stderr, "zt_skin_art: %s\n", error.message.c_str());
        return 1;
      }
  }
  return 0;
}
