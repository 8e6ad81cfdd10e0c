// The option menu's handlers and the switches they lead to.
#include "launch/Options.h"

#include "app/VarConst.h"
#include "app/ZtMan_U.h"
#include "support/Kvbdelv1.h"

std::string OptionSwitches(const EmulatorOptions& options) {
  static const char* const kFrameSkip[] = {"", " -f1", " -f2", " -f3", " -f4"};
  static const char* const kScanlines[] = {"", " -s", " -s25", " -s50", " -s100"};
  std::string out;
  if (options.vsync) out += " -v";
  if (options.vga) out += " -vga";
  if (options.noAnalyse) out += " -noanalyse";
  if (options.modeX) out += " -modex";
  if (options.frameSkip <= 4) out += kFrameSkip[options.frameSkip];
  if (options.scanlines <= 4) out += kScanlines[options.scanlines];
  return out;
}

EmulatorOptions CurrentOptions(const TF_ZTMAN& window) {
  EmulatorOptions options;
  options.vsync = window.MO_vsync->Checked();
  options.vga = window.MO_VGA->Checked();
  options.noAnalyse = window.MO_STCA->Checked();
  options.modeX = window.MO_MX->Checked();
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
