// The selected title of the main window and the keys, wheel and pointer
// that move it; the keyboard coming back after other windows close.
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include <algorithm>
#include "app/ZtMan_U.h"
#include "support/C_ActLab.h"
#include "support/GameTitle.h"
#include "support/VarConst.h"

namespace {

constexpr int kSlots = 13;
constexpr int kNotch = 120;  // one wheel notch in eighths of a degree

} // namespace

int TF_ZTMAN::SelectedIndex() const {
  return CurRom >= 0 ? CurRom + selSlot_ : -1;
}

void TF_ZTMAN::ShowSelection() {
  for (int k = 0; k < kSlots; ++k)
    if (TitleLabels[k]) TitleLabels[k]->SetSelected(k == selSlot_);
}

void TF_ZTMAN::ClampSelection() {
  const int n = FLB->Count();
  if (CurRom < 0 || n == 0) return;
  selSlot_ = std::clamp(selSlot_, 0, std::min(kSlots - 1, n - 1 - CurRom));
  ShowSelection();
}

void TF_ZTMAN::SelectSlot(int slot, bool showThumb) {
  if (slot < 0 || slot >= kSlots || CurRom < 0 || CurRom + slot >= FLB->Count()) return;
  if (slot != selSlot_) {
    selSlot_ = slot;
    ShowSelection();
  }
  if (showThumb && TitleLabels[slot]) ShowThumb4Game(TitleLabels[slot], Qt::NoModifier, 0, 0);
}

void TF_ZTMAN::SelectIndex(int index) {
  const int n = FLB->Count();
  if (CurRom < 0 || n == 0) return;
  index = std::clamp(index, 0, n - 1);
  const int first = std::clamp(CurRom, index - (kSlots - 1), index);
  if (first != CurRom) {
    CurRom = std::clamp(first, 0, MaxRom);
    FillPage();
  }
  selSlot_ = index - CurRom;
  ShowSelection();
  if (TitleLabels[selSlot_]) ShowThumb4Game(TitleLabels[selSlot_], Qt::NoModifier, 0, 0);
}

void TF_ZTMAN::MoveSelection(int delta) {
  if (CurRom >= 0) SelectIndex(SelectedIndex() + delta);
}

void TF_ZTMAN::LaunchSelected() {
  if (TitleLabels[selSlot_]) ExecuteRom(TitleLabels[selSlot_]);
}

void TF_ZTMAN::TypeAhead(QChar typed, int64_t nowMs) {
  const QString prefix = typeAhead_.Add(typed, nowMs);
  const int n = FLB->Count();
  if (CurRom < 0 || n == 0) return;
  // A new prefix looks from the next game on; a longer one may stay on this one.
  const int start = SelectedIndex() + (typeAhead_.Fresh() ? 1 : 0);
  const int found = FindTitleWithPrefix(n, start, prefix, [this](int i) { return GameTitle(FLB->Name(i)); });
  if (found >= 0) SelectIndex(found);
}

void TF_ZTMAN::TakeKeys() {
  if (!isVisible() || !isEnabled() || exiting_) return;
  activateWindow();
  setFocus(Qt::OtherFocusReason);
}

void TF_ZTMAN::ShowAndReturn(QWidget* window) {
  window->installEventFilter(this);  // installing again changes nothing
  window->show();
  window->raise();
  window->activateWindow();
}

void TF_ZTMAN::showEvent(QShowEvent* event) {
  fw::TForm::showEvent(event);
  // Shown, the window asks for the keyboard (granted once it is on the screen).
  TakeKeys();
}

bool TF_ZTMAN::eventFilter(QObject* watched, QEvent* event) {
  // A window of ours that held the keyboard hands it back when it goes.
  if (event->type() == QEvent::Hide && watched->isWidgetType()) {
    QWidget* active = QApplication::activeWindow();
    if (!active || active == watched) TakeKeys();
  }
  return fw::TForm::eventFilter(watched, event);
}

void TF_ZTMAN::keyPressEvent(QKeyEvent* event) {
  const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  if (mods == Qt::NoModifier) {
    switch (event->key()) {
      case Qt::Key_Up: MoveSelection(-1); return;
      case Qt::Key_Down: MoveSelection(1); return;
      case Qt::Key_PageUp: MoveSelection(-kSlots); return;
      case Qt::Key_PageDown: MoveSelection(kSlots); return;
      case Qt::Key_Home: SelectIndex(0); return;
      case Qt::Key_End: SelectIndex(FLB->Count() - 1); return;
      case Qt::Key_Return:
      case Qt::Key_Enter: LaunchSelected(); return;
      default: break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0].isLetterOrNumber()) {
      TypeAhead(text[0], typeClock_.elapsed());
      return;
    }
  }
  fw::TForm::keyPressEvent(event);
}

void TF_ZTMAN::wheelEvent(QWheelEvent* event) {
  const int dy = event->angleDelta().y();
  if (dy == 0) return fw::TForm::wheelEvent(event);
  event->accept();
  // A turn the other way starts afresh; fine steps add up to whole notches.
  if ((dy > 0) != (wheelRest_ > 0)) wheelRest_ = 0;
  wheelRest_ += dy;
  bool scrolled = false;
  for (; wheelRest_ >= kNotch; wheelRest_ -= kNotch, scrolled = true) MGameListUP(Img_UP);
  for (; wheelRest_ <= -kNotch; wheelRest_ += kNotch, scrolled = true) MGameListDN(Img_Down);
  // A thumbnail on show follows the game the selected slot now holds.
  if (scrolled && !LastThumbGame.empty()) SelectSlot(selSlot_, true);
}
