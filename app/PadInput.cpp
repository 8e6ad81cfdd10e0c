// The game controllers at the main window: the selection, the launch, the
// setup menu, and Back closing what is open. While the emulator runs the
// window is disabled and the pads belong to the game.
#include <QApplication>
#include <QKeyEvent>
#include "app/ZtMan_U.h"

using Action = zt::gamepad::GamePads::Action;

namespace {

// Drives an open menu as its keys would.
void SendKey(QWidget* target, int key) {
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

} // namespace

void TF_ZTMAN::CreatePads() {
  // SDL starts once the window has been painted (see AfterFirstPaint): its start
  // would otherwise compete with the window's first appearance.
  pads_ = std::make_unique<zt::gamepad::GamePads>(nullptr, zt::gamepad::GamePads::Start::WhenAsked);
  if (!pads_->Error().isEmpty()) {
    qWarning("%s", qPrintable(pads_->Error()));
    pads_.reset();
    return;
  }
  connect(pads_.get(), &zt::gamepad::GamePads::Pressed, this, &TF_ZTMAN::PadPressed);
}

void TF_ZTMAN::PadPressed(Action action) {
  if (!isEnabled() || exiting_) return;
  if (QWidget* menu = QApplication::activePopupWidget()) {
    switch (action) {
      case Action::Up: SendKey(menu, Qt::Key_Up); break;
      case Action::Down: SendKey(menu, Qt::Key_Down); break;
      case Action::Launch: SendKey(menu, Qt::Key_Return); break;
      case Action::Back: menu->close(); break;
      default: break;
    }
    return;
  }
  if (action == Action::Back) {
    QWidget* open = QApplication::activeModalWidget();
    if (!open) open = QApplication::activeWindow();
    if (open && open != this) open->close();
    return;
  }
  if (!isActiveWindow()) return;
  switch (action) {
    case Action::Up: column_->MoveSelection(-1); break;
    case Action::Down: column_->MoveSelection(1); break;
    case Action::PageUp: column_->MoveSelection(-GameColumn::kSlots); break;
    case Action::PageDown: column_->MoveSelection(GameColumn::kSlots); break;
    case Action::Launch: LaunchSelected(); break;
    case Action::Menu: {
      fw::TImage* spot = canvas_->Img_Setup;
      const QPoint centre = spot->geometry().center();
      PopSetup(spot, Qt::LeftButton, Qt::NoModifier, centre.x() - spot->x(), centre.y() - spot->y());
      TakeKeys();
      break;
    }
    case Action::Favourite: ToggleFavourite(); break;
    case Action::NextView: StepView(1); break;
    case Action::Back: break;
  }
}
