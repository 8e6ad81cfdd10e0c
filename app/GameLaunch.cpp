// The main window's launch handlers: a click on a title starts the game, the
// stop item cancels it, the extraction's events draw the meter.
#include "app/ZtMan_U.h"

#include <QCoreApplication>

#include "components/unzip/VCLUnZip.h"
#include "launch/appexec.h"
#include "launch/Meter.h"
#include "launch/Pipeline.h"
#include "launch/StopStep.h"
#include "skins/Skin_U.h"
#include "snapshots/SShot_U.h"
#include "support/C_ActLab.h"
#include "support/GameTitle.h"
#include "support/VarConst.h"

namespace {

// The main window as the launch sees it.
class MainWindowHost final : public LaunchHost {
 public:
  MainWindowHost(TF_ZTMAN& window, std::string romPath) : window_(window), romPath_(std::move(romPath)) {}

  QWidget& Window() override { return window_; }
  void HideSideWindows() override {
    if (F_PIC) F_PIC->hide();
  }
  void ResetHighlight() override { window_.ShowActImg(&window_, Qt::NoModifier, 0, 0); }
  void CheckWorkFolder() override { window_.CheckWorkFolderBeforeLaunch(); }
  EmulatorOptions Options() const override { return window_.Options().CurrentOptions(); }
  TVCLUnZip& Unzip() override { return *window_.UNZIP; }
  TAppExec& Exec() override { return *window_.AE; }
  void RepaintMeter() override {
    RepaintMeterArea(window_.Canvas().Meter());
    window_.Canvas().ReturnPicturePages();
  }
  void AfterRun() override {
    if (F_Skin) F_Skin->RandomSkinOnPlay();
  }
  LaunchState& State() override { return window_.Launches(); }
  void EmulatorRan(const EmulatorRun& run) override { window_.RecordRun(romPath_, run); }

 private:
  TF_ZTMAN& window_;
  std::string romPath_;
};

} // namespace

void TF_ZTMAN::ExecuteRom(QObject* sender) {
  auto* label = qobject_cast<TKvbActiveLabel*>(sender);
  const std::string path = label ? label->Hint() : std::string();
  // An empty view's blank slot names no game to report missing.
  if (path.empty() && Shelf().View() != zt::library::View::All) return;
  // The batch file names the game by its archive, whatever the caption shows.
  const std::size_t slash = path.rfind('/');
  const std::string title = path.empty() ? std::string() : GameTitle(path.substr(slash == std::string::npos ? 0 : slash + 1));
  // The meter shows where the details were.
  L_Details->hide();
  MainWindowHost host(*this, path);
  struct Launching {
    bool& on;
    ~Launching() { on = false; }
  } launching{launching_ = true};
  RunLaunch(host, path, title);
  // A DAT read in the meantime tells its problems now.
  Shelf().ShowProblems();
  // The window was disabled while the emulator had the screen: keys come back here.
  TakeKeys();
}

void TF_ZTMAN::EndBySignal() {
  if (exiting_) return;
  if (launching_) {
    // The game is asked to stop (or the extraction to end); the launch then
    // keeps the init data and harvests the screenshots, and the shutdown
    // stores the settings and removes the work folder.
    AE->AskToStop();
    UNZIP->CancelTheOperation();
  } else {
    ExitProc(this);
  }
  // Every loop ends, the modal ones too; boxes shown from here on do not wait.
  QCoreApplication::exit(0);
}

void TF_ZTMAN::StopProc(QObject*) {
  StopLaunch(UNZIP);
}

void TF_ZTMAN::DrawPerc(QObject*, int percent) {
  DrawMeter(canvas_->Meter(), percent, PercWidth);
}

void TF_ZTMAN::ClearPerc(QObject*, int, const std::string&) {
  canvas_->ClearMeter();
}
