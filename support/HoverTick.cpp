/*
 * Polls the pointer on a timer and passes its place to the joined receivers, but only while the
 * answer could differ. An application-wide event filter sets changed_ and starts the timer;
 * OnTimer clears the flag and emits Tick, or stops the timer when nothing has happened since.
 * Receivers reported through SetLit keep it running while the pointer is outside the program's
 * windows.
 */
#include "support/HoverTick.h"

#include <QCoreApplication>
#include <QCursor>
#include <QEvent>

namespace {

constexpr const char* kObjectName = "zt-hover-tick";
constexpr int kIntervalMs = 100;

// Events after which a label may be under the pointer, or no longer.
bool MayMoveHover(QEvent::Type type) {
  switch (type) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::TabletMove:
    case QEvent::Enter:
    case QEvent::Leave:
    case QEvent::HoverEnter:
    case QEvent::HoverLeave:
    case QEvent::HoverMove:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::DragLeave:
    case QEvent::Drop:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::ShowToParent:
    case QEvent::HideToParent:
    case QEvent::ParentChange:
    case QEvent::WindowStateChange:
    case QEvent::ZOrderChange:
      return true;
    default:
      return false;
  }
}

} // namespace

HoverTick::HoverTick(QObject* parent) : QObject(parent), timer_(this), pointer_([] { return QCursor::pos(); }) {
  setObjectName(kObjectName);
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &HoverTick::OnTimer);
  QCoreApplication::instance()->installEventFilter(this);
}

HoverTick& HoverTick::Of() {
  QCoreApplication* app = QCoreApplication::instance();
  // Looked up on the application object instead of held in a static pointer, so a later
  // application object gets a tick of its own.
  auto* tick = app->findChild<HoverTick*>(kObjectName, Qt::FindDirectChildrenOnly);
  return tick ? *tick : *new HoverTick(app);
}

void HoverTick::Join(QObject* receiver) {
  ++receivers_;
  // The receiver is already being destroyed here, so its pointer serves only as a key for lit_.
  // The last one to go stops the timer.
  connect(receiver, &QObject::destroyed, this, [this, receiver] {
    lit_.remove(receiver);
    if (--receivers_ == 0) timer_.stop();
  });
  Wake();
}

void HoverTick::SetLit(QObject* receiver, bool lit) {
  if (lit) lit_.insert(receiver);
  else lit_.remove(receiver);
}

void HoverTick::Wake() {
  changed_ = true;
  if (receivers_ > 0 && !timer_.isActive()) timer_.start();
}

void HoverTick::SetPointerSource(std::function<QPoint()> source) {
  pointer_ = std::move(source);
  Wake();
}

bool HoverTick::PointerInOurWindow() const {
  return entered_ && entered_->isVisible();
}

bool HoverTick::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (!MayMoveHover(type)) return false;
  if (type == QEvent::Enter || type == QEvent::Leave) {
    if (auto* window = qobject_cast<QWindow*>(watched)) {
      if (type == QEvent::Enter) entered_ = window;
      else if (entered_ == window) entered_ = nullptr;
    }
  }
  Wake();
  return false;
}

void HoverTick::OnTimer() {
  // Nothing happened since the last look: over our windows any move would
  // have come as an event; outside them only a lit label could still change.
  if (!changed_ && (PointerInOurWindow() || lit_.isEmpty())) {
    timer_.stop();
    return;
  }
  // Cleared before the signal goes out, so that an event set off by a receiver counts as new and
  // earns another tick.
  changed_ = false;
  ++ticks_;
  emit Tick(pointer_());
}
