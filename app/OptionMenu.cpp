/*
 * Builds the popup menu of emulator options and turns clicks into marks and stored values. A click
 * on an option lands in Toggle, which sets the marks and copies both groups' choices into
 * FrameSkipVal and ScanlinesVal, kept outside the class. CurrentOptions reads those two values and
 * the marks of the single options. MarkFrameSkip and MarkScanlines set marks from a value and
 * leave the stored values alone.
 */
#include "app/OptionMenu.h"

#include <QWidget>
#include "framework/Menus.h"
#include "launch/Options.h"
#include "support/Kvbdelv1.h"
#include "support/VarConst.h"

namespace {

void MarkOnly(const std::array<fw::TMenuItem*, 5>& group, uint8_t value) {
  for (fw::TMenuItem* item : group) item->SetChecked(false);
  // The range test keeps the index inside the group: 2 marks the third item, 5 leaves all cleared.
  if (value < group.size()) group[value]->SetChecked(true);
}

} // namespace

OptionMenu::OptionMenu(QWidget* host) : QObject(host) {
  PM_ZTO = new fw::TPopupMenu(host, "PM_ZTO");
  auto* frameSkip = new fw::TPopupMenu(PM_ZTO, "MO_FrameSkipMenu");
  auto* scanlines = new fw::TPopupMenu(PM_ZTO, "MO_SVMenu");
  MO_vsync = PM_ZTO->AddItem("MO_vsync", "Vsync");
  MO_FrameSkip = new fw::TMenuItem(PM_ZTO, "MO_FrameSkip", "FrameSkip");
  MO_FrameSkip->setMenu(frameSkip);
  PM_ZTO->addAction(MO_FrameSkip);
  MO_FS0 = frameSkip->AddItem("MO_FS0", "No Frameskip");
  MO_FS1 = frameSkip->AddItem("MO_FS1", "1");
  MO_FS2 = frameSkip->AddItem("MO_FS2", "2");
  MO_FS3 = frameSkip->AddItem("MO_FS3", "3");
  MO_FS4 = frameSkip->AddItem("MO_FS4", "4");
  MO_VGA = PM_ZTO->AddItem("MO_VGA", "VGA resoloution");
  MO_STCA = PM_ZTO->AddItem("MO_STCA", "Skip the code analyse");
  MO_SV = new fw::TMenuItem(PM_ZTO, "MO_SV", "Scanlines (Vesa)");
  MO_SV->setMenu(scanlines);
  PM_ZTO->addAction(MO_SV);
  MO_SC0 = scanlines->AddItem("MO_SC0", "No Scanlines");
  MO_SC1 = scanlines->AddItem("MO_SC1", "Scanlines");
  MO_SC2 = scanlines->AddItem("MO_SC2", "25% thinner scanlines");
  MO_SC3 = scanlines->AddItem("MO_SC3", "50% thinner scanlines");
  // Part of the scanline group, yet in the menu itself.
  MO_SC4 = PM_ZTO->AddItem("MO_SC4", "Doubles every pixel");
  MO_MX = PM_ZTO->AddItem("MO_MX", "ModeX");
  // MO_FrameSkip and MO_SV are left out, as they only open submenus.
  for (fw::TMenuItem* item : {MO_vsync, MO_FS0, MO_FS1, MO_FS2, MO_FS3, MO_FS4, MO_VGA, MO_STCA, MO_SC0, MO_SC1,
                              MO_SC2, MO_SC3, MO_SC4, MO_MX}) {
    item->SetChecked(false);
    connect(item, &fw::TMenuItem::Click, this, &OptionMenu::Toggle);
  }
}

EmulatorOptions OptionMenu::CurrentOptions() const {
  EmulatorOptions options;
  options.vsync = MO_vsync->Checked();
  options.vga = MO_VGA->Checked();
  options.noAnalyse = MO_STCA->Checked();
  options.modeX = MO_MX->Checked();
  options.frameSkip = FrameSkipVal;
  options.scanlines = ScanlinesVal;
  return options;
}

void OptionMenu::Toggle(QObject* sender) {
  auto* item = qobject_cast<fw::TMenuItem*>(sender);
  if (!item) return;

  // The object name decides the group: MO_SC4 gives MO_SC although it sits in the main menu, while
  // MO_STCA gives MO_ST and stays a single option.
  const std::string prefix = LeftChars(item->Name(), 5);
  if (prefix == "MO_FS")
    for (fw::TMenuItem* each : FrameSkipItems()) each->SetChecked(false);
  if (prefix == "MO_SC")
    for (fw::TMenuItem* each : ScanlineItems()) each->SetChecked(false);
  // A group's clicked item was just cleared with the rest, so it ends up marked even when it was
  // marked before; a single option turns over.
  item->SetChecked(!item->Checked());

  // Runs for single options too; a group without a mark keeps its stored value.
  const auto frameSkip = FrameSkipItems();
  for (uint8_t n = 0; n < frameSkip.size(); ++n)
    if (frameSkip[n]->Checked()) FrameSkipVal = n;
  const auto scanlines = ScanlineItems();
  for (uint8_t n = 0; n < scanlines.size(); ++n)
    if (scanlines[n]->Checked()) ScanlinesVal = n;
}

void OptionMenu::MarkFrameSkip(uint8_t value) {
  MarkOnly(FrameSkipItems(), value);
}

void OptionMenu::MarkScanlines(uint8_t value) {
  MarkOnly(ScanlineItems(), value);
}

void OptionMenu::Popup(int x, int y) {
  PM_ZTO->Popup(x, y);
}
