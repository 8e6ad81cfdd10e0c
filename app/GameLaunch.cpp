// The main window's launch handlers: a click on a title starts the game, the
// stop item cancels it, the extraction's events draw the meter.
#include "app/ZtMan_U.h"
#include "components/unzip/VCLUnZip.h"
#include "launch/Meter.h"
#include "launch/Pipeline.h"
#include "launch/StopStep.h"
#include "skins/Skin_U.h"
#include "snapshots/SShot_U.h"
#include "support/C_ActLab.h"
#include "support/VarConst.h"

namespace {

// The main window as the launch sees it.
class MainWindowHost final : public LaunchHost {
 public:
  explicit MainWindowHost(TF_ZTMAN& window) : window_(window) {}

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

 private:
  TF_ZTMAN& window_;
};

} // namespace

void TF_ZTMAN::ExecuteRom(QObject* sender) {
  auto* label = qobject_cast<TKvbActiveLabel*>(sender);
  MainWindowHost host(*this);
  RunLaunch(host, label ? label->Hint() : std::string(), label ? label->Caption() : std::string());
  // The window was disabled while the emulator had the screen: keys come back here.
  TakeKeys();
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
