#pragma once
// Starts the program's six windows in their order inside a test, with a
// recording dialog provider, and shuts them down in reverse order.
#include <QDir>
#include <cstdlib>
#include <string>
#include "about/About_U.h"
#include "app/ProgramWindows.h"
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "platform/FileNames.h"
#include "setup/Setup_U.h"
#include "skins/Skin_U.h"
#include "snapshots/SSSel_U.h"
#include "snapshots/SShot_U.h"
#include "support/Kvbdelv1.h"
#include "support/VarConst.h"
#include "tests/support/RecordingDialogs.h"

namespace zt::test {

/// The one application object of a test process (created on first use).
inline fw::TApplication& TestApp() {
  static int argc = 1;
  static char name[] = "zentrox-test";
  static char* argv[] = {name, nullptr};
  static fw::TApplication* app = [] {
    auto* a = new fw::TApplication(argc, argv);
    a->SetName("Zentrox Manager");
    return a;
  }();
  return *app;
}

/// Folder under the test's own TMPDIR, created fresh.
inline std::string TempPath(const std::string& name) {
  const char* tmp = std::getenv("TMPDIR");
  std::string dir = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + name;
  QDir(QString::fromStdString(dir)).removeRecursively();
  QDir().mkpath(QString::fromStdString(dir));
  return dir;
}

/// Writes a settings value before the windows start.
inline void PresetSetting(const std::string& name, const std::string& value) {
  RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, name, value);
}

/// Folders and archives under TMPDIR that pass the setup window's checks.
struct ValidPaths {
  std::string romDir;    // no trailing '/'
  std::string snapDir;   // ends in '/'
  std::string thumbDir;  // ends in '/'
};

/// Makes the two archives and three folders and presets the five path settings.
inline ValidPaths PresetValidPaths() {
  ValidPaths paths{TempPath("roms"), TempPath("snaps") + "/", TempPath("thumbs") + "/"};
  const std::string archives = TempPath("archives");
  for (const char* name : {"/zentrox.zip", "/neogeo.zip"}) {
    zt::platform::WriteWholeFile(archives + name, "PK");
  }
  PresetSetting("ZTzip", archives + "/zentrox.zip");
  PresetSetting("BiosZip", archives + "/neogeo.zip");
  PresetSetting("RomDir", paths.romDir);
  PresetSetting("SnapShotDir", paths.snapDir);
  PresetSetting("ThumbDir", paths.thumbDir);
  return paths;
}

/// Creates the six windows in order (their creation handlers run) and
/// destroys them in reverse order on Shutdown() or destruction.
class ProgramWindows {
 public:
  explicit ProgramWindows(bool create = true) {
    TestApp();
    dialogs = &InstallRecordingDialogs();
    if (create) Create();
  }
  ~ProgramWindows() { Shutdown(); }

  void Create(LaterWindows later = LaterWindows::Now, const zt::app::StartRequest& start = {}) {
    ResetGlobals();
    CreateProgramWindows(TestApp(), {}, later, start);
    created_ = true;
  }
  /// The orderly shutdown: destruction handlers in reverse creation order.
  void Shutdown() {
    if (!created_) return;
    TestApp().DestroyForms();
    F_ZTMAN = nullptr; F_PIC = nullptr; F_About = nullptr; F_Setup = nullptr; F_PIC_SEL = nullptr; F_Skin = nullptr;
    created_ = false;
  }

  RecordingDialogs* dialogs = nullptr;

 private:
  bool created_ = false;
};

} // namespace zt::test
