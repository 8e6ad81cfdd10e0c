#pragma once
// The one application object of the picture loader tests (image controls need one).
#include <QApplication>

namespace zt::test {

inline QApplication& PictureApp() {
  static int argc = 1;
  static char name[] = "pictures-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

} // namespace zt::test
