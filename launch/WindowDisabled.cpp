#include "launch/WindowDisabled.h"

#include <vector>

void SetEnabledQuietly(QWidget* window, bool enabled) {
  // Updates asked for while a widget's updates are off are dropped, not kept.
  std::vector<QPointer<QWidget>> held;
  auto hold = [&held](QWidget* w) {
    if (w->testAttribute(Qt::WA_UpdatesDisabled)) return;
    w->setAttribute(Qt::WA_UpdatesDisabled, true);
    held.emplace_back(w);
  };
  hold(window);
  for (QWidget* child : window->findChildren<QWidget*>()) hold(child);
  window->setEnabled(enabled);
  for (const QPointer<QWidget>& w : held)
    if (w) w->setAttribute(Qt::WA_UpdatesDisabled, false);
}
