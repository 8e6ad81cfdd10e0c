/*
 * Colours a text label by pointer and selection, and turns a full left click into an action.
 * Pointer positions arrive from the shared hover tick or from CheckHover; HoverAt compares each
 * with the last result, tells the tick of a change and picks the colour. Hover or selection alone
 * is enough for the active colour. A click emits a signal when the owner has replaced it, and
 * otherwise opens the stored target if there is one.
 */
#include "support/C_ActLab.h"

#include <QCursor>
#include <QMouseEvent>
#include "framework/NameText.h"
#include "framework/Shell.h"
#include "support/HoverTick.h"

TKvbActiveLabel::TKvbActiveLabel(QWidget* owner) : QLabel(owner) {
  // Captions come from file names and skin files: shown as they are, never as markup.
  setTextFormat(Qt::PlainText);
  activeColor_ = notActiveColor_ = FontColor();
  setMouseTracking(true);
  HoverTick& tick = HoverTick::Of();
  tick_ = &tick;
  connect(&tick, &HoverTick::Tick, this, &TKvbActiveLabel::HoverAt);
  tick.Join(this);
}

std::string TKvbActiveLabel::Caption() const {
  // Text set by other means than SetCaption is taken as it shows.
  return text() == fw::NameText(caption_) ? caption_ : text().toStdString();
}

void TKvbActiveLabel::SetCaption(const std::string& caption) {
  caption_ = caption;
  setText(fw::NameText(caption));
  if (autoSize_) adjustSize();
}

void TKvbActiveLabel::SetAutoSize(bool on) {
  autoSize_ = on;
  if (on) adjustSize();
}

QColor TKvbActiveLabel::FontColor() const {
  return palette().color(QPalette::WindowText);
}

void TKvbActiveLabel::SetFontColor(const QColor& color) {
  if (FontColor() == color) return;  // repaint only on a real change
  QPalette p = palette();
  p.setColor(QPalette::WindowText, color);
  setPalette(p);
}

void TKvbActiveLabel::CheckHover() {
  HoverAt(QCursor::pos());
}

void TKvbActiveLabel::HoverAt(const QPoint& global) {
  const QPoint p = mapFromGlobal(global);
  // On a label 100 wide, x from 0 to 100 counts as over.
  const bool over = p.x() >= 0 && p.y() >= 0 && p.x() <= width() && p.y() <= height();
  // Taken before hot_ is overwritten, so Hot fires once per entry and not at each tick.
  const bool cameOn = over && !hot_;
  if (over != hot_ && tick_) tick_->SetLit(this, over);
  hot_ = over;
  SetFontColor(over || selected_ ? activeColor_ : notActiveColor_);
  // Emitted last, so a handler finds hot_ and the colour already up to date.
  if (cameOn) emit Hot(this);
}

void TKvbActiveLabel::SetSelected(bool selected) {
  selected_ = selected;
  SetFontColor(selected_ || hot_ ? activeColor_ : notActiveColor_);
}

void TKvbActiveLabel::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseMove(this, event->modifiers(), p.x(), p.y());
  QLabel::mouseMoveEvent(event);
}

void TKvbActiveLabel::mousePressEvent(QMouseEvent* event) {
  // Pressing another button while the left one is held clears this, which cancels the click.
  pressed_ = event->button() == Qt::LeftButton;
  QLabel::mousePressEvent(event);
}

void TKvbActiveLabel::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QLabel::mouseReleaseEvent(event);
  if (!click) return;
  if (clickReplaced_) emit Click(this);
  else if (!cmdExec_.empty()) fw::ShellOpen(cmdExec_);
}
