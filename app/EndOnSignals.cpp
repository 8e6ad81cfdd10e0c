#include "app/EndOnSignals.h"

#include <QSocketNotifier>

#include "app/ZtMan_U.h"
#include "framework/Application.h"

EndOnSignals::EndOnSignals() {
  if (!signals_.ok()) return;
  notifier_ = std::make_unique<QSocketNotifier>(signals_.ReadFd(), QSocketNotifier::Read);
  connect(notifier_.get(), &QSocketNotifier::activated, this, [this] {
    if (const int signal = signals_.Take()) emit Caught(signal);
  });
}

EndOnSignals::~EndOnSignals() = default;

void EndSessionBySignal() {
  static bool ending = false;
  if (ending) return;
  ending = true;
  if (F_ZTMAN) {
    F_ZTMAN->EndBySignal();
    return;
  }
  // Before the main window there is nothing to store or remove.
  if (fw::Application) fw::Application->Terminate();
  QCoreApplication::exit(0);
}
