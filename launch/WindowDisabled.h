#pragma once
// The main window takes no input while a launch runs.
#include <QPointer>
#include <QWidget>

/// Enables or disables `window` without the repaint of every control that
/// Qt makes on the change: ours look the same either way (their colours
/// are set for every state), and the repaint cost the launch milliseconds.
void SetEnabledQuietly(QWidget* window, bool enabled);

/// Disables the window for its lifetime, and enables it again on every way
/// out of the launch, an error included.
class WindowDisabled final {
 public:
  explicit WindowDisabled(QWidget* window) : window_(window) { SetEnabledQuietly(window, false); }
  ~WindowDisabled() {
    if (window_) SetEnabledQuietly(window_, true);
  }
  WindowDisabled(const WindowDisabled&) = delete;
  WindowDisabled& operator=(const WindowDisabled&) = delete;

 private:
  QPointer<QWidget> window_;
};
