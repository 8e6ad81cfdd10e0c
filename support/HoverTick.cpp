#include "support/HoverTick.h"

#include <QCoreApplication>
#include <QCursor>

namespace {

constexpr const char* kObjectName = "zt-hover-tick";
constexpr int kIntervalMs = 100;

} // namespace

HoverTick::HoverTick(QObject* parent) : QObject(parent), timer_(this), pointer_([] { return QCursor::pos(); }) {
  setObjectName(kObjectName);
  timer_.setInterval(kIntervalMs);
  connect(&timer_, &QTimer::timeout, this, &HoverTick::OnTimer);
}

HoverTick& HoverTick::Of() {
  QCoreApplication* app = QCoreApplication::instance();
  auto* tick = app->findChild<HoverTick*>(kObjectName, Qt::FindDirectChildrenOnly);
  return tick ? *tick : *new HoverTick(app);
}

void HoverTick::Join(QObject* receiver) {
  ++receivers_;
  connect(receiver, &QObject::destroyed, this, [this] {
    if (--receivers_ == 0) timer_.stop();
  });
  if (!timer_.isActive()) timer_.start();
}

void HoverTick::OnTimer() {
  ++ticks_;
  emit Tick(pointer_());
}
