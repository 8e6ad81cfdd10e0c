// Program entry: the application object, the six windows in order, the loop.
#include "app/ProgramWindows.h"
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "framework/FileListBox.h"
#include "snapshots/KvbGif.h"
#include "support/Kvbdelv1.h"

int main(int argc, char** argv) {
  // A large ROM folder is read while the windows are being made.
  if (const std::string romDir = RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "RomDir", ""); !romDir.empty())
    fw::TFileListBox::Prefetch(romDir, "*.zip");
  // So are the default skin's pictures, when the default skin will be applied.
  if (const std::string skin = UpperText(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "Skin", ""));
      (skin.empty() || skin == "<NONE>") && !RegReadBool(HKEY_CURRENT_USER, ZtRegKey, "CB_ROS", false)) {
    PrefetchGifResource("DEFMAIN");
    PrefetchGifResource("DEFMAINO");
  }
  fw::TApplication app(argc, argv);
  app.Title = "Zentrox Manager";
  app.setApplicationName("Zentrox Manager");
  app.setApplicationDisplayName("Zentrox Manager");
  CreateProgramWindows(app);
  return app.Run();
}
