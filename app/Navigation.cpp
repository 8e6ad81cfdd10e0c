// The main window's keys and wheel, handed to the game column; the keyboard
// coming back after other windows close.
#include <QApplication>
#include <QKeyEvent>
#include <QWheelEvent>
#include "app/ZtMan_U.h"
#include "support/C_ActLab.h"
#include "support/VarConst.h"

void TF_ZTMAN::LaunchSelected() {
  // A selection scrolled out of view is shown first, not launched unseen.
  if (column_->BringSelectionIntoView()) return;
  if (TKvbActiveLabel* title = column_->SelectedTitle()) ExecuteRom(title);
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
      case Qt::Key_Up: column_->MoveSelection(-1); return;
      case Qt::Key_Down: column_->MoveSelection(1); return;
      case Qt::Key_PageUp: column_->MoveSelection(-GameColumn::kSlots); return;
      case Qt::Key_PageDown: column_->MoveSelection(GameColumn::kSlots); return;
      case Qt::Key_Home: column_->SelectIndex(0); return;
      case Qt::Key_End: column_->SelectIndex(column_->Count() - 1); return;
      case Qt::Key_Return:
      case Qt::Key_Enter: LaunchSelected(); return;
      default: break;
    }
    const QString text = event->text();
    if (text.size() == 1 && text[0].isLetterOrNumber()) {
      column_->TypeAhead(text[0]);
      return;
    }
  }
  fw::TForm::keyPressEvent(event);
}

void TF_ZTMAN::wheelEvent(QWheelEvent* event) {
  const int dy = event->angleDelta().y();
  if (dy == 0) return fw::TForm::wheelEvent(event);
  event->accept();
  column_->Turn(dy);
}
