// The option menu's handlers: the marks of its two groups and the option
// state that the launch turns into switches.
#include "app/ZtMan_U.h"
#include "launch/Options.h"
#include "support/Kvbdelv1.h"
#include "support/VarConst.h"

EmulatorOptions TF_ZTMAN::CurrentOptions() const {
  EmulatorOptions options;
  options.vsync = MO_vsync->Checked();
  options.vga = MO_VGA->Checked();
  options.noAnalyse = MO_STCA->Checked();
  options.modeX = MO_MX->Checked();
  options.frameSkip = FrameSkipVal;
  options.scanlines = ScanlinesVal;
  return options;
}

void TF_ZTMAN::PopZTO(QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int x, int y) {
  // The window has no frame, so its client area starts at its outer top left.
  PM_ZTO->Popup(Img_ZTO->x() + Left() + x, Img_ZTO->y() + Top() + y);
}

void TF_ZTMAN::SetZTVars(QObject* sender) {
  auto* item = qobject_cast<fw::TMenuItem*>(sender);
  if (!item) return;

  const std::string prefix = LeftChars(item->Name(), 5);
  if (prefix == "MO_FS")
    for (fw::TMenuItem* each : FrameSkipItems()) each->SetChecked(false);
  if (prefix == "MO_SC")
    for (fw::TMenuItem* each : ScanlineItems()) each->SetChecked(false);
  item->SetChecked(!item->Checked());

  const auto frameSkip = FrameSkipItems();
  for (uint8_t n = 0; n < frameSkip.size(); ++n)
    if (frameSkip[n]->Checked()) FrameSkipVal = n;
  const auto scanlines = ScanlineItems();
  for (uint8_t n = 0; n < scanlines.size(); ++n)
    if (scanlines[n]->Checked()) ScanlinesVal = n;
}
