/*
 * Wraps a Qt top-level window with outer-coordinate placement, a background colour and blocking
 * modal display. ShowModal runs a local event loop and keeps its address in loop_, which doubles
 * as the modal flag. Hiding the window, by closing it or otherwise, reaches hideEvent, which quits
 * that loop so ShowModal can return.
 */
#include "framework/Form.h"

#include <QEvent>
#include <QEventLoop>
#include <QKeyEvent>
#include <QGuiApplication>
#include <QScreen>

namespace fw {

TForm::TForm(QWidget* parent) : QWidget(parent, Qt::Window) {}

TForm::~TForm() {
  if (loop_) loop_->quit();
}

std::string TForm::Caption() const {
  return windowTitle().toStdString();
}

void TForm::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

int TForm::Left() const { return pos().x(); }
int TForm::Top() const { return pos().y(); }
// move() and pos() both count the window frame, so the other coordinate stays put.
void TForm::SetLeft(int left) { move(left, pos().y()); }
void TForm::SetTop(int top) { move(pos().x(), top); }
int TForm::OuterWidth() const { return frameGeometry().width(); }
int TForm::OuterHeight() const { return frameGeometry().height(); }

void TForm::SetClientSize(int width, int height) {
  // Fixes minimum and maximum alike, so the user cannot resize the window.
  setFixedSize(width, height);
}

QColor TForm::Color() const {
  return palette().color(QPalette::Window);
}

void TForm::SetColor(const QColor& color) {
  QPalette p = palette();
  p.setColor(QPalette::Window, color);
  setPalette(p);
  setAutoFillBackground(true);
}

void TForm::ShowModal() {
  if (loop_) {  // already modal: bring it forward
    raise();
    activateWindow();
    return;
  }
  setWindowModality(Qt::ApplicationModal);
  QEventLoop loop;
  loop_ = &loop;
  show();
  raise();
  activateWindow();
  // A handler run during show() may already have hidden the window; quitting a loop before exec()
  // has no effect, so entering it then would wait for a hide that has already happened.
  if (isVisible()) loop.exec(QEventLoop::DialogExec);
  loop_ = nullptr;
  setWindowModality(Qt::NonModal);
}

void TForm::CenterOnScreen() {
  const QSize screen = ScreenSize();
  // On a 1024 x 768 screen, a 400 x 300 window goes to (312, 234).
  move((screen.width() - OuterWidth()) / 2, (screen.height() - OuterHeight()) / 2);
}

void TForm::keyPressEvent(QKeyEvent* event) {
  // Escape with a modifier held takes the normal key path.
  if (escapeCloses_ && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    event->accept();
    close();
    return;
  }
  QWidget::keyPressEvent(event);
}

bool TForm::event(QEvent* event) {
  // Runs the handler before Qt's own processing of the activation.
  if (event->type() == QEvent::WindowActivate) FormActivate();
  return QWidget::event(event);
}

void TForm::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  if (loop_) loop_->quit();
}

QSize ScreenSize() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->geometry().size();
  return {1024, 768};
}

} // namespace fw
