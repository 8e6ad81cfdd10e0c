#include "app/EndOnSignals.h"

#include <QSocketNotifier>

#include "app/ZtMan_U.h"
#include "framework/Application.h"

EndOnSignals::EndOnSignals() {
  if (!signals_.ok()) return;
  notifier_ = std::make_unique<QSocketNotifier>(signals_.ReadFd(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    const int signal = signals_.Take();
    // The session ends once: a signal while it is ending changes nothing.
    if (signal == 0 || told_) return;
    told_ = true;
    emit Caught(signal);
  });
}

EndOnSignals::~EndOnSignals() = default;

void EndSessionBySignal() {
  if (F_ZTMAN) {
    F_ZTMAN->EndBySignal();
    return;
  }
  // Before the main window there is nothing to store or remove.
  if (fw::Application) fw::Application->Terminate();
  QCoreApplication::exit(0);
}
