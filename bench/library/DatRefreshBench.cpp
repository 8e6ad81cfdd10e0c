// The GUI thread's longest block while F5 reads the list again with a MAME
// -listxml list of 250 MB as the DAT (make_mame_list.py), for a ROM folder of
// 20,000 of its games, against F5 on the same folder without a DAT (the
// floor), in turns; and F5 with the DAT's names kept from its last read. A
// 1 ms timer runs through each F5, from the key until the DAT's names are
// in; its longest gap is the block. Each round first reads the list once, so
// that the F5 timed finds nothing changed.
//   bench/library/make_mame_list.py /tmp/mame.xml 250
//   QT_QPA_PLATFORM=offscreen taskset -c 0-7 scripts/run-isolated build/bin/zt-bench-dat-f5 /tmp/mame.xml [repetitions] [archives]
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "bench/common/Figures.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "tests/support/AppFixture.h"

using namespace zt::test;

namespace {

struct F5Figures {
  double longestMs = 0;  // the GUI thread's longest block
  double namesMs = 0;    // from the key until the names are in
  double handlerMs = 0;  // the F5 handler itself
  double arrivalMs = 0;  // the block in which the names came in (the shelf and column made anew)
};

// One F5, from within the event loop, until the list and its names are in.
F5Figures TimedF5() {
  F5Figures out;
  QElapsedTimer clock;
  qint64 last = 0;
  bool pressed = false;
  QEventLoop loop;
  QTimer tick;
  tick.setTimerType(Qt::PreciseTimer);
  QObject::connect(&tick, &QTimer::timeout, [&] {
    const qint64 now = clock.nsecsElapsed();
    out.longestMs = std::max(out.longestMs, double(now - last) / 1e6);
    const double gap = double(now - last) / 1e6;
    last = now;
    if (pressed && !F_ZTMAN->Shelf().Reading()) {
      out.arrivalMs = gap;
      loop.quit();
    }
  });
  QTimer::singleShot(0, [&] {
    clock.start();
    tick.start(1);
    F_ZTMAN->M_UpdateRoms->trigger();
    out.handlerMs = double(clock.nsecsElapsed()) / 1e6;
    pressed = true;
  });
  loop.exec();
  out.namesMs = double(clock.nsecsElapsed()) / 1e6;
  return out;
}

} // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <list.xml> [repetitions] [archives]\n", argv[0]);
    return 2;
  }
  const std::string dat = argv[1];
  const int reps = argc > 2 ? std::atoi(argv[2]) : 9;
  const int count = argc > 3 ? std::atoi(argv[3]) : 20000;
  TestApp();
  const ValidPaths paths = PresetValidPaths();
  // Every third machine of the list is in the folder, as zt-bench-read-list has it.
  for (int i = 0; i < count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/g%05d.zip", i * 3);
    std::ofstream(paths.romDir + name) << "PK";
  }
  PresetSetting("DatFile", "");
  ProgramWindows windows;
  F_ZTMAN->show();
  if (!QTest::qWaitForWindowExposed(F_ZTMAN)) return 1;
  std::printf("F5 with a DAT of %s, %d archives, %d repetitions\n\n", dat.c_str(), count, reps);

  // The kept copy of the DAT's names (see library/DatKeptCopy.h) is made
  // impossible by a folder in its place for the rounds that read the DAT.
  const std::string kept = zt::platform::CacheDir() + "/dat-names";
  const auto round = [&](const std::string& file, bool keep) {
    QDir().rmpath(QString::fromStdString(kept));
    std::remove(kept.c_str());
    if (!keep) zt::platform::CreateDirs(kept);
    PresetSetting("DatFile", file);
    TimedF5();  // the list as it will be found again (and its names kept)
    const F5Figures f = TimedF5();
    if (!file.empty() && (F_ZTMAN->Shelf().Size() == 0 || F_ZTMAN->Shelf().Title(0) == "g00000")) {
      std::fprintf(stderr, "the DAT gave no names\n");
      std::exit(1);
    }
    return f;
  };
  std::vector<double> ours, floor, ratio, names, handler, arrival, keptBlock, keptNames;
  for (int r = 0; r < reps; ++r) {
    // In turns, each of the three first once in three.
    F5Figures read, plain, fromCopy;
    for (int k = 0; k < 3; ++k) {
      switch ((r + k) % 3) {
        case 0: read = round(dat, false); break;
        case 1: plain = round("", false); break;
        default: fromCopy = round(dat, true); break;
      }
    }
    ours.push_back(read.longestMs);
    floor.push_back(plain.longestMs);
    ratio.push_back(read.longestMs / plain.longestMs);
    names.push_back(read.namesMs);
    handler.push_back(read.handlerMs);
    arrival.push_back(read.arrivalMs);
    keptBlock.push_back(fromCopy.longestMs);
    keptNames.push_back(fromCopy.namesMs);
  }
  std::printf("| what | min | median | max |\n|---|---|---|---|\n");
  zt::bench::Row("GUI thread's longest block, F5 reading the DAT, ms", ours);
  zt::bench::Row("the same, F5 without a DAT, ms", floor);
  zt::bench::Row("ratio, reading the DAT / without", ratio);
  zt::bench::Row("F5 until the DAT's names are in, ms", names);
  zt::bench::Row("the F5 handler alone, reading the DAT, ms", handler);
  zt::bench::Row("the block in which the DAT's names come in, ms", arrival);
  zt::bench::Row("GUI thread's longest block, F5 with the DAT's names kept, ms", keptBlock);
  zt::bench::Row("F5 until the kept names are in, ms", keptNames);
  windows.Shutdown();
  return 0;
}
