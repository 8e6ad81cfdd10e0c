// How much processor time the launcher's wait costs: inside the Qt event loop,
// with a 100 ms timer ticking, TAppExec runs "sleep N" (10 s by default) with
// Wait on; the CPU time of this process (user + system, all threads, children
// not counted) over the wait must stay under 2% of one core.
//   zt-bench-appexec [seconds]
// Prints the figure; exits 1 when the goal is missed.
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>

#include "launch/appexec.h"

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::atoi(argv[1]) : 10;
  QCoreApplication app(argc, argv);

  int ticks = 0;
  QTimer timer;
  timer.setInterval(100);
  QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
  timer.start();

  double cpuSeconds = 0;
  double wallSeconds = 0;
  int32_t errNo = -1;
  QTimer::singleShot(0, &app, [&] {
    TAppExec exec;
    exec.SetWait(true);
    exec.SetExeName("sleep " + std::to_string(seconds));
    const std::clock_t cpu0 = std::clock();  // process CPU time: user + system
    const auto wall0 = std::chrono::steady_clock::now();
    exec.RunExe();
    cpuSeconds = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
    wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wall0).count();
    errNo = exec.ErrNo();
    app.quit();
  });
  app.exec();

  const double share = wallSeconds > 0 ? 100.0 * cpuSeconds / wallSeconds : 0;
  std::printf("child: sleep %d, exit code %d\n", seconds, errNo);
  std::printf("wall %.3f s, CPU (user+sys) %.4f s = %.3f%% of one core, timer ticks %d\n", wallSeconds, cpuSeconds,
              share, ticks);
  const bool ok = errNo == 0 && share < 2.0 && ticks >= seconds * 10 * 8 / 10;
  std::printf("%s (goal: under 2%% of one core while the timer keeps ticking)\n", ok ? "PASS" : "FAIL");
  return ok ? 0 : 1;
}
