// The wait after a game: what the launch does between the emulator's end and
// the window taking input again (the screenshot harvest, then the game
// folder moved aside and made again, its files left to a worker), into an
// empty snapshot folder and into one that holds 65,000 snapshots; against its
// floor: the same screenshots copied into the empty folder, made durable
// with one sync, and unlinked. The three alternate, in a changing order; the
// snapshot folders' numbers are kept from one harvest to the next, as in the
// program.
//   zt-bench-harvest [repetitions] [screenshots] [KB each] [game MB] [snapshots there]
#include <QCoreApplication>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "bench/common/CopySyncUnlink.h"
#include "bench/common/Figures.h"
#include "launch/GameFolderSweep.h"
#include "launch/Harvest.h"
#include "platform/FileNames.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

struct Setup {
  std::string work, shots, game;
  int shotCount, shotBytes, gameMegabytes;
};

void Put(const std::string& path, size_t size, char fill) {
  std::string data(size, fill);
  std::ofstream(path, std::ios::binary) << data;
}

void SyncFolder(const std::string& dir) {
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::syncfs(fd);
    ::close(fd);
  }
}

double Ms(Clock::time_point t0, Clock::time_point t1) {
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Fresh screenshots and game folder, written out before the clock starts (the
// emulator wrote them well before it ended); the screenshots stay in the
// page cache, not yet written back, as the emulator's are.
void Prepare(const Setup& s) {
  fs::create_directories(s.game);
  const int members = 9;
  for (int i = 0; i < members; ++i)
    Put(s.game + "/member" + std::to_string(i) + ".bin", size_t(s.gameMegabytes) * 1024 * 1024 / members, 'g');
  SyncFolder(s.game);
  fs::create_directories(s.shots);
  for (int i = 0; i < s.shotCount; ++i) Put(s.shots + "SNAP" + std::to_string(i) + ".BMP", s.shotBytes, char('A' + i));
}

// Ours: the harvest with numbers kept, then the game folder swept.
double Ours(const Setup& s, const std::string& snaps, SnapshotNumbers& numbers, GameFolderSweep& sweep) {
  const auto t0 = Clock::now();
  const HarvestResult r = HarvestShots(s.shots, snaps, numbers);
  sweep.Start(s.work);
  const auto t1 = Clock::now();
  if (r.stopped || r.moved != s.shotCount) {
    std::fprintf(stderr, "harvest failed: %s\n", r.message.c_str());
    std::exit(1);
  }
  return Ms(t0, t1);
}

// The floor, on the same screenshots.
double Floor(const Setup& s, const std::string& snaps) {
  std::vector<std::string> paths;
  for (const auto& e : fs::directory_iterator(s.shots)) paths.push_back(e.path().string());
  return zt::bench::CopySyncUnlink(paths, snaps);
}

// Removes what a run added to the snapshot folder: the snapshots above
// `keep` and the floor's copies.
void Reset(const std::string& snaps, int keep) {
  for (int n = keep + 1; fs::remove(SnapshotName(snaps, n)); ++n) {
  }
  zt::bench::RemoveFloorCopies(snaps);
}

void Print(const char* what, const std::vector<double>& v) {
  zt::bench::Row(what, v);
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int reps = argc > 1 ? std::atoi(argv[1]) : 21;
  const char* tmp = std::getenv("TMPDIR");
  const std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-bench-harvest";
  fs::remove_all(root);
  Setup s{root + "/work", root + "/work/Shots/", root + "/work/Jashugan", argc > 2 ? std::atoi(argv[2]) : 20,
          (argc > 3 ? std::atoi(argv[3]) : 215) * 1000, argc > 4 ? std::atoi(argv[4]) : 100};
  const int existing = argc > 5 ? std::atoi(argv[5]) : 65000;
  const std::string empty = root + "/snaps-empty/", full = root + "/snaps-full/";
  fs::create_directories(empty);
  fs::create_directories(full);
  for (int n = 1; n <= existing; ++n) std::ofstream(SnapshotName(full, n)) << "old";
  SyncFolder(full);
  std::printf("%d screenshots of %d KB, a %d MB game folder, %d snapshots in the full folder, %d repetitions, in %s\n\n",
              s.shotCount, s.shotBytes / 1000, s.gameMegabytes, existing, reps, root.c_str());

  SnapshotNumbers emptyNumbers, fullNumbers;
  GameFolderSweep sweep;
  std::vector<double> intoEmpty, intoFull, floor, emptyRatio, fullRatio, fullToEmpty;
  // The first harvest into each folder reads it; the program reads it while the game runs.
  for (const std::string* snaps : {&empty, &full}) {
    Prepare(s);
    Ours(s, *snaps, *snaps == full ? fullNumbers : emptyNumbers, sweep);
    sweep.Wait(s.work);
    Reset(*snaps, *snaps == full ? existing : 0);
  }
  for (int i = 0; i < reps; ++i) {
    double a = 0, b = 0, c = 0;
    const std::function<void()> legs[3] = {
        [&] { a = Ours(s, empty, emptyNumbers, sweep); },
        [&] { b = Ours(s, full, fullNumbers, sweep); },
        [&] { c = Floor(s, empty); },
    };
    for (int turn = 0; turn < 3; ++turn) {  // the order turns every repetition
      sweep.Wait(s.work);  // the launch waits for it too, before its next extraction
      Prepare(s);
      legs[(turn + i) % 3]();
      Reset(empty, 0);
      Reset(full, existing);
    }
    intoEmpty.push_back(a);
    intoFull.push_back(b);
    floor.push_back(c);
    emptyRatio.push_back(a / c);
    fullRatio.push_back(b / c);
    fullToEmpty.push_back(b / a);
  }
  sweep.Wait(s.work);
  std::printf("| figure | min | median | max |\n|---|---|---|---|\n");
  Print("ours, empty snapshot folder (ms)", intoEmpty);
  Print("ours, 65,000 snapshots there (ms)", intoFull);
  Print("floor: copy + one sync + unlink (ms)", floor);
  Print("ratio ours (empty) / floor", emptyRatio);
  Print("ratio ours (65,000) / floor", fullRatio);
  Print("ratio ours (65,000) / ours (empty)", fullToEmpty);
  fs::remove_all(root);
  return 0;
}
