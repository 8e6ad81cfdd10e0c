/*
 * Drags the enclosing window by the label. A press stores the window's size and the grabbed point,
 * each move during the drag shifts the window by the pointer's distance from that point, and a
 * release ends the drag. All three also emit a signal with the pointer's place in the label.
 */
#include "support/C_MovLab.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QWindow>
#include "framework/Dialogs.h"
#include "framework/Menus.h"

TKvbLabel4Move::TKvbLabel4Move(QWidget* owner) : QLabel(owner) {
  setTextFormat(Qt::PlainText);
  setMouseTracking(true);
}

void TKvbLabel4Move::SetAbout(const std::string&) {
  fw::ShowMessage(std::string("TKvbLabel4Move 1.0") + char(30) + "by K.V.B.");
}

void TKvbLabel4Move::mousePressEvent(QMouseEvent* event) {
  QWidget* win = window();
  parentWidth_ = win->width();
  parentHeight_ = win->height();
  dragging_ = true;
  const QPoint p = event->position().toPoint();
  pressX_ = p.x();
  pressY_ = p.y();
  // Wayland lets only the compositor move windows.
  if (QGuiApplication::platformName().startsWith("wayland") && win->windowHandle())
    win->windowHandle()->startSystemMove();
  emit MouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
}

void TKvbLabel4Move::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  if (dragging_) {
    QWidget* win = window();
    parentLeft_ = win->x();
    parentTop_ = win->y();
    // With the window at x 300, a grab at 10 and the pointer now at 14, the new x is 300 + 14 - 10
    // = 304.
    win->setGeometry(parentLeft_ + p.x() - pressX_, parentTop_ + p.y() - pressY_, parentWidth_, parentHeight_);
    win->raise();
  }
  emit MouseMove(this, event->modifiers(), p.x(), p.y());
}

void TKvbLabel4Move::mouseReleaseEvent(QMouseEvent* event) {
  // Cleared before the signal, so a MouseUp handler sees Dragging() false.
  dragging_ = false;
  const QPoint p = event->position().toPoint();
  emit MouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
  if (event->button() == Qt::RightButton && popup_) {
    const QPoint g = event->globalPosition().toPoint();
    popup_->Popup(g.x(), g.y());
  }
}
