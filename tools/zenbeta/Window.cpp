/*
 * Judges from environment variables whether a display is there, and shows a timed Qt window.
 * ShowGameWindow creates its own QApplication and blocks in the event loop, so the session lasts
 * as long as the window.
 */
#include "tools/zenbeta/Window.h"

#include <QApplication>
#include <QLabel>
#include <QTimer>
#include <cstdlib>

namespace zenbeta {

bool HaveDisplay() {
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  if (platform && std::string(platform) == "offscreen") return false;
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

void ShowGameWindow(const std::string& game, int runMs, const std::string& state) {
  // A display that cannot be reached must not end the run: fall back to no window.
  if (!std::getenv("QT_QPA_PLATFORM")) {
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    // Qt tries the plugins in the order listed, so offscreen is the last resort.
    qputenv("QT_QPA_PLATFORM", wayland && *wayland ? "wayland;xcb;offscreen" : "xcb;offscreen");
  }
  // QApplication keeps referring to argc and argv, so they are declared before it and outlive it.
  int argc = 1;
  char name[] = "zenbeta";
  char* argv[] = {name, nullptr};
  QApplication app(argc, argv);
  QLabel label(QString::fromStdString("Zentrox stand-in emulator\n\n" + game));
  label.setWindowTitle(QString::fromStdString("Zentrox - " + game));
  label.setAlignment(Qt::AlignCenter);
  label.setStyleSheet("QLabel { background: #101828; color: #f0c040; font-size: 20px; }");
  label.resize(320, 224);
  if (state == "maximized")
    label.showMaximized();
  else if (state == "minimized")
    label.showMinimized();
  else
    label.show();
  // With 0 the timer fires as soon as the event loop runs, closing the window at once.
  QTimer::singleShot(runMs > 0 ? runMs : 0, &app, &QCoreApplication::quit);
  app.exec();
}

} // namespace zenbeta
