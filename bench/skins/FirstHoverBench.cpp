// The first hover after start-up in a thumbnail folder of 50,000 files,
// against a later hover in the same run (its floor: the folder's names are
// known then). Each repetition starts the six windows afresh (offscreen),
// shows the main window, lets its first paint and the idle turn after it
// pass, then waits `delay` ms (the pointer's way onto a title) and times
// the hover of one title (the GUI thread's own time in the handler), then
// how long until its thumbnail is drawn (at once, or once the folder's
// names are in), then a later hover of the other title; a thumbnail of each
// is a 320 x 224 JPEG.
//   QT_QPA_PLATFORM=offscreen taskset -c 0-7 scripts/run-isolated build/bin/zt-bench-first-hover [repetitions] [thumbnails] [delay ms]
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QTest>
#include <QThread>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "bench/common/Figures.h"
#include "support/C_ActLab.h"
#include "tests/support/AppFixture.h"

using namespace zt::test;
using Clock = std::chrono::steady_clock;

namespace {

TKvbActiveLabel* TitleOf(const std::string& caption) {
  for (TKvbActiveLabel* label : TitleLabels)
    if (label && label->Caption() == caption) return label;
  std::fprintf(stderr, "no title %s\n", caption.c_str());
  std::exit(1);
}

double TimedHover(const std::string& caption) {
  const Clock::time_point t0 = Clock::now();
  F_ZTMAN->ShowThumb4Game(TitleOf(caption), {}, 0, 0);
  return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

} // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 15;
  const int count = argc > 2 ? std::atoi(argv[2]) : 50000;
  const int delay = argc > 3 ? std::atoi(argv[3]) : 100;
  TestApp();
  const ValidPaths paths = PresetValidPaths();
  for (const char* rom : {"/Blue_Moon.zip", "/Red_Sun.zip"}) std::ofstream(paths.romDir + rom) << "PK";
  for (int i = 0; i < count; ++i) std::ofstream(paths.thumbDir + "Other Game " + std::to_string(i) + ".jpg") << "x";
  QImage photo(320, 224, QImage::Format_RGB32);
  photo.fill(qRgb(40, 90, 160));
  for (const char* title : {"Blue Moon", "Red Sun"})
    photo.save(QString::fromStdString(paths.thumbDir + title + ".jpg"), "JPG", 90);
  // A thumbnail folder as a user has it has not changed in the last seconds.
  QThread::sleep(3);
  std::printf("%d thumbnails, %d repetitions, first hover %d ms after the idle turn after the first paint\n\n", count,
              reps, delay);

  std::vector<double> first, shown, later, ratio;
  std::vector<double> turns;  // the longest turn of the GUI thread while a first hover waited
  int pending = 0;  // first hovers that waited for the folder's names
  for (int i = 0; i < reps; ++i) {
    // No selection stored (its thumbnail would be looked up at start), and
    // nothing hovered yet.
    PresetSetting("SelRom", "-1");
    LastThumbGame.clear();
    ProgramWindows windows;
    F_ZTMAN->show();
    if (!QTest::qWaitForWindowExposed(F_ZTMAN)) return 1;
    QCoreApplication::processEvents();
    if (delay > 0) QTest::qWait(delay);
    const Clock::time_point t0 = Clock::now();
    first.push_back(TimedHover("Blue Moon"));
    const bool waited = F_ZTMAN->ThumbPending();
    // The GUI thread's longest turn until then: the thumbnail drawn once the names are in.
    double turn = 0;
    while (F_ZTMAN->ThumbPending() && Clock::now() - t0 < std::chrono::seconds(10)) {
      const Clock::time_point t1 = Clock::now();
      QCoreApplication::processEvents(QEventLoop::AllEvents);
      turn = std::max(turn, std::chrono::duration<double, std::milli>(Clock::now() - t1).count());
    }
    if (F_ZTMAN->ThumbPending() || F_ZTMAN->Canvas().ImgSnap->Picture().Width() != 320 || LastThumbGame != "Blue Moon") {
      std::fprintf(stderr, "the first hover showed no thumbnail\n");
      return 1;
    }
    shown.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    pending += waited;
    if (waited) turns.push_back(turn);
    F_ZTMAN->ShowActImg(F_ZTMAN, {}, 0, 0);
    later.push_back(TimedHover("Red Sun"));
    ratio.push_back(first.back() / later.back());
    windows.Shutdown();
  }
  std::printf("| figure | min | median | max |\n|---|---|---|---|\n");
  zt::bench::Row("first hover, the handler's own time (ms)", first);
  zt::bench::Row("first hover until its thumbnail is drawn (ms)", shown);
  if (!turns.empty()) zt::bench::Row("the GUI thread's longest turn until then (ms)", turns);
  zt::bench::Row("a later hover, the floor (ms)", later);
  zt::bench::Row("ratio first / later", ratio);
  std::printf("\n%d of %d first hovers waited for the folder's names (drawn when they came in)\n", pending, reps);
  return 0;
}
