// The snapshot viewer's Delete on one of 65,000 snapshots, in the program's
// windows (offscreen): from the menu item to the list showing the rest,
// against its floor in the same run, the unlink of one snapshot of the same
// folder. The two alternate; a different snapshot goes each time.
//   QT_QPA_PLATFORM=offscreen taskset -c 0-7 scripts/run-isolated build/bin/zt-bench-viewer-delete [repetitions] [snapshots]
#include <QCoreApplication>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/Figures.h"
#include "launch/Harvest.h"
#include "tests/support/AppFixture.h"

using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point t0, Clock::time_point t1) {
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

} // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 41;
  const int count = argc > 2 ? std::atoi(argv[2]) : 65000;
  zt::test::TestApp();
  const zt::test::ValidPaths paths = zt::test::PresetValidPaths();
  // The floor's files sit in the same folder, after the snapshots in the list's order.
  for (int n = 1; n <= count; ++n) std::ofstream(SnapshotName(paths.snapDir, n)) << "BM";
  for (int n = 0; n < reps; ++n) std::ofstream(paths.snapDir + "zz-floor" + std::to_string(n) + ".txt") << "BM";
  zt::test::ProgramWindows windows;
  F_PIC->show();
  F_PIC->Update(F_PIC);
  QCoreApplication::processEvents();
  if (F_PIC->flb->Count() != count) {
    std::fprintf(stderr, "the viewer lists %d snapshots, not %d\n", F_PIC->flb->Count(), count);
    return 1;
  }
  std::printf("%d snapshots in the viewer, %d repetitions\n\n", count, reps);

  std::vector<double> ours, floor;
  auto oursRun = [&](int i) {
    // One snapshot from the middle of the list, as the user picks it.
    F_PIC->flb->setCurrentRow(count / 2 - i);
    QCoreApplication::processEvents();
    const int before = F_PIC->flb->Count();
    const Clock::time_point t0 = Clock::now();
    F_PIC->M_Delete->trigger();
    const Clock::time_point t1 = Clock::now();
    if (F_PIC->flb->Count() != before - 1) {
      std::fprintf(stderr, "the delete did not take one snapshot off the list\n");
      std::exit(1);
    }
    ours.push_back(Ms(t0, t1));
  };
  auto floorRun = [&](int i) {
    const std::string path = paths.snapDir + "zz-floor" + std::to_string(i) + ".txt";
    const Clock::time_point t0 = Clock::now();
    const int rc = ::unlink(path.c_str());
    const Clock::time_point t1 = Clock::now();
    if (rc != 0) std::exit(1);
    floor.push_back(Ms(t0, t1));
  };
  for (int i = 0; i < reps; ++i) {
    if (i % 2) {
      floorRun(i);
      oursRun(i);
    } else {
      oursRun(i);
      floorRun(i);
    }
  }
  std::printf("| figure | min | median | max |\n|---|---|---|---|\n");
  zt::bench::Row("viewer: Delete of one snapshot, ours (ms)", ours);
  zt::bench::Row("unlink of one file of the same folder (ms)", floor);
  windows.Shutdown();
  return 0;
}
