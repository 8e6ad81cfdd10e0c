// The wait after a game: what the launch does between the emulator's end and
// the window taking input again (the screenshot harvest, then the game
// folder emptied and made again), against its floor: the same screenshots
// copied into the snapshot folder and unlinked, with one sync, and the same
// game folder removed. Run with an empty snapshot folder and with one that
// holds 10,000 snapshots; ours and the floor alternate.
//   zt-bench-harvest [repetitions] [screenshots] [KB each] [game MB]
#include <QCoreApplication>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/Figures.h"
#include "launch/Harvest.h"
#include "platform/FileNames.h"
#include "support/Kvbdelv1.h"

namespace fs = std::filesystem;

namespace {

struct Setup {
  std::string shots, snaps, game;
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

// Fresh screenshots and game folder, written out before the clock starts (the
// emulator wrote them well before it ended).
void Prepare(const Setup& s) {
  fs::create_directories(s.shots);
  for (int i = 0; i < s.shotCount; ++i) Put(s.shots + "SNAP" + std::to_string(i) + ".BMP", s.shotBytes, char('A' + i));
  fs::create_directories(s.game);
  const int members = 9;
  for (int i = 0; i < members; ++i)
    Put(s.game + "/member" + std::to_string(i) + ".bin", size_t(s.gameMegabytes) * 1024 * 1024 / members, 'g');
  SyncFolder(s.shots);
}

// Removes what a run added to the snapshot folder, keeping the `keep` first.
void Reset(const Setup& s, int keep) {
  for (const auto& e : fs::directory_iterator(s.snaps)) {
    const std::string name = e.path().filename().string();
    const bool kept = name.rfind("ShOT", 0) == 0 && std::atoi(name.c_str() + 4) <= keep &&
                      name.find(".BmP") != std::string::npos;
    if (!kept) fs::remove(e.path());
  }
  SyncFolder(s.snaps);
}

double Ours(const Setup& s) {
  const auto t0 = std::chrono::steady_clock::now();
  const HarvestResult r = HarvestShots(s.shots, s.snaps);
  DelTree(s.game);
  zt::platform::CreateDirs(s.game);
  const auto t1 = std::chrono::steady_clock::now();
  if (r.stopped || r.moved != s.shotCount) {
    std::fprintf(stderr, "harvest failed: %s\n", r.message.c_str());
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

// Copy + unlink with one sync, and the game folder removed: the least any
// harvest that keeps the screenshots safe can do.
double Floor(const Setup& s, int base) {
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::string> done;
  std::vector<char> buf(1 << 20);
  int n = base;
  for (const auto& e : fs::directory_iterator(s.shots)) {
    const int in = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
    const std::string to = s.snaps + "floor" + std::to_string(++n);
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    ssize_t got;
    while ((got = ::read(in, buf.data(), buf.size())) > 0)
      if (::write(out, buf.data(), size_t(got)) != got) std::exit(1);
    ::close(in);
    ::close(out);
    done.push_back(e.path().string());
  }
  SyncFolder(s.snaps);
  for (const std::string& path : done) ::unlink(path.c_str());
  fs::remove_all(s.game);
  fs::create_directory(s.game);
  const auto t1 = std::chrono::steady_clock::now();
  return std::chrono::duration<double, std::milli>(t1 - t0).count();
}

void Run(const Setup& s, int existing, int reps) {
  fs::remove_all(s.snaps);
  fs::create_directories(s.snaps);
  for (int n = 1; n <= existing; ++n) std::ofstream(SnapshotName(s.snaps, n)) << "old";
  SyncFolder(s.snaps);
  std::vector<double> ours, floor, ratio;
  for (int i = 0; i < reps; ++i) {
    double a = 0, b = 0;
    for (int turn = 0; turn < 2; ++turn) {  // the order changes every repetition
      Prepare(s);
      if ((turn + i) % 2 == 0)
        a = Ours(s);
      else
        b = Floor(s, existing);
      Reset(s, existing);
    }
    ours.push_back(a);
    floor.push_back(b);
    ratio.push_back(a / b);
  }
  std::printf("| %d | %.1f ms | %.1f ms | %.2f | %.2f | %.2f |\n", existing, zt::bench::Median(ours), zt::bench::Median(floor),
              *std::min_element(ratio.begin(), ratio.end()), zt::bench::Median(ratio),
              *std::max_element(ratio.begin(), ratio.end()));
  std::fflush(stdout);
}

} // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int reps = argc > 1 ? std::atoi(argv[1]) : 21;
  const char* tmp = std::getenv("TMPDIR");
  const std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-bench-harvest";
  fs::remove_all(root);
  Setup s{root + "/work/Shots/", root + "/snaps/", root + "/work/Jashugan",
          argc > 2 ? std::atoi(argv[2]) : 20, (argc > 3 ? std::atoi(argv[3]) : 300) * 1000,
          argc > 4 ? std::atoi(argv[4]) : 90};
  std::printf("%d screenshots of %d KB, a %d MB game folder, %d repetitions, in %s\n\n", s.shotCount,
              s.shotBytes / 1000, s.gameMegabytes, reps, root.c_str());
  std::printf("| snapshots already there | ours (median) | floor (median) | ratio min | median | max |\n");
  std::printf("|---|---|---|---|---|---|\n");
  Run(s, 0, reps);
  Run(s, 10000, reps);
  fs::remove_all(root);
  return 0;
}
