#pragma once
// Running the event loop in a test as the program does, blocking when idle.
#include <QEventLoop>
#include <QTimer>

namespace zt::test {

/// Runs the event loop until `done` holds or `ms` have passed; says whether
/// `done` held.
template <class Done>
bool RunLoopUntil(Done done, int ms) {
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (done()) loop.quit();
  });
  check.start(5);
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
  return done();
}

} // namespace zt::test
