// zt-demo-skins OUT [--preview DIR]
// Writes the two demo skins into the Skins folder OUT; with --preview, also
// PNG copies of their pictures into DIR for a look.
#include <QGuiApplication>
#include <cstdio>
#include <string>
#include "framework/ImageFiles.h"
#include "tools/demo-skins/DemoSkins.h"

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 2 && !(argc == 4 && std::string(argv[2]) == "--preview")) {
    std::fprintf(stderr, "usage: %s SKINS_FOLDER [--preview DIR]\n", argv[0]);
    return 2;
  }
  const std::string out = argv[1];
  for (const zt::demoskins::Scheme& scheme : zt::demoskins::DemoSchemes()) {
    std::string why;
    if (!zt::demoskins::WriteSkin(out, scheme, why)) {
      std::fprintf(stderr, "zt-demo-skins: %s\n", why.c_str());
      return 1;
    }
    if (argc == 4) {
      const std::string base = std::string(argv[3]) + "/" + scheme.name;
      zt::platform::Error error;
      if (!fw::SaveImageFile(zt::demoskins::NormalPicture(scheme), base + " main.png", "PNG", -1, &error) ||
          !fw::SaveImageFile(zt::demoskins::HighlightPicture(scheme), base + " main_on.png", "PNG", -1, &error)) {
        std::fprintf(stderr, "zt-demo-skins: %s\n", error.message.c_str());
        return 1;
      }
    }
  }
  return 0;
}
