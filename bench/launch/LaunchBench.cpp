// A launch in the program's own windows (offscreen), with the real
// command.com and a trivial native emulator, from the click on a title to the
// emulator's start, and from the emulator's end (20 screenshots) to the
// window taking input again; the ROM set is about 60 MB zipped (about 500 MB
// with "huge"). The floor of the first leg, in the same run: libdeflate
// inflating the same three archives with one thread per core, then the same
// emulator started straight away. The floor of the second: the same
// screenshots copied into the snapshot folder, made durable with one sync,
// and unlinked. Ours and the floors alternate. The snapshot folder may hold
// snapshots already (up to 65,000). Also the peak memory of each launch over
// the memory held before it, and the first launch of the process against
// the later ones.
//   QT_QPA_PLATFORM=offscreen taskset -c 0-7 scripts/run-isolated build/bin/zt-bench-launch [repetitions] [snapshots there] [huge]
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "bench/common/BareInflate.h"
#include "bench/common/CopySyncUnlink.h"
#include "bench/common/Figures.h"
#include "bench/launch/LaunchArchives.h"
#include "gamepad/GamePads.h"
#include "launch/Harvest.h"
#include "platform/Cores.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "support/C_ActLab.h"
#include "tests/support/AppFixture.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The stand-in emulator's last log line: when it started and ended.
bool LastRun(const std::string& log, long long& started, long long& ended) {
  std::ifstream in(log);
  std::string line, last;
  while (std::getline(in, line)) last = line;
  const size_t s = last.find("started_ns="), e = last.find("ended_ns=");
  if (s == std::string::npos || e == std::string::npos) return false;
  started = std::atoll(last.c_str() + s + 11);
  ended = std::atoll(last.c_str() + e + 9);
  return true;
}

long long Ns(Clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

struct Figures {
  std::vector<double> ours, floor, ratio, after, afterFloor, afterRatio, peak;
};

// The harvest's floor on the screenshots `shots` (name, bytes), written
// afresh before the clock starts, as the emulator wrote its own.
double HarvestFloor(const std::string& shotsDir, const std::string& snaps,
                    const std::vector<std::pair<std::string, std::string>>& shots) {
  fs::create_directories(shotsDir);
  std::vector<std::string> paths;
  for (const auto& [name, data] : shots) {
    paths.push_back(shotsDir + name);
    std::ofstream(paths.back(), std::ios::binary) << data;
  }
  const double ms = zt::bench::CopySyncUnlink(paths, snaps);
  zt::bench::RemoveFloorCopies(snaps);
  return ms;
}

} // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 15;
  const int existing = argc > 2 ? std::atoi(argv[2]) : 0;
  const bool huge = argc > 3 && std::string(argv[3]) == "huge";
  zt::test::TestApp();
  const std::string root = zt::test::TempPath("zt-bench-launch");
  const std::string log = root + "/emulator.log", snaps = root + "/snaps/";
  fs::create_directories(snaps);
  for (int n = 1; n <= existing; ++n) std::ofstream(SnapshotName(snaps, n)) << "old";
  const zt::bench::LaunchArchives archives = zt::bench::MakeLaunchArchives(root, huge);
  const std::string& rom = archives.rom;
  zt::bench::PrintArchives(archives, reps, zt::platform::UsableCores());
  std::printf("%d snapshots in the snapshot folder before the first launch\n\n", existing);
  // Written out and read once, so that the first launch finds the archives
  // in the page cache as the later ones do: what it pays more is the process's.
  if (std::system(("sync && cat '" + archives.emulator + "' '" + archives.bios + "' '" + rom + "' > /dev/null").c_str()) !=
      0) {
    std::fprintf(stderr, "the archives could not be read\n");
    return 1;
  }

  zt::test::PresetSetting("ZTzip", archives.emulator);
  zt::test::PresetSetting("BiosZip", archives.bios);
  zt::test::PresetSetting("RomDir", root + "/roms");
  zt::test::PresetSetting("SnapShotDir", snaps);
  zt::test::PresetSetting("ThumbDir", root + "/thumbs/");
  fs::create_directories(root + "/thumbs");
  setenv("ZT_EMU_LOG", log.c_str(), 1);
  setenv("ZT_EMU_SHOTS", "20", 1);
  zt::test::ProgramWindows windows;
  // The main window on the screen, as the user sees it during a launch.
  F_ZTMAN->show();
  if (!QTest::qWaitForWindowExposed(F_ZTMAN)) {
    std::fprintf(stderr, "the main window was not shown\n");
    return 1;
  }

  // The floor: the three archives inflated, then the emulator exec'd.
  const std::string floorDir = root + "/floor";
  auto floorRun = [&]() -> double {
    fs::remove_all(floorDir);
    fs::create_directories(floorDir + "/Jashugan");
    const Clock::time_point t0 = Clock::now();
    if (!zt::bench::BareInflate({{archives.emulator, floorDir},
                                 {archives.bios, floorDir},
                                 {rom, floorDir + "/Jashugan"}},
                                zt::platform::UsableCores())) {
      std::fprintf(stderr, "the floor's extraction failed\n");
      std::exit(1);
    }
    zt::platform::SpawnOptions o;
    o.program = floorDir + "/zenbeta.exe";
    o.args = {o.program};
    // In its own folder, as the launch runs it in the work folder: started in
    // this process's folder, which is the work folder after a launch, its
    // screenshots would wait there for our next launch to file them as an
    // unfinished run's.
    o.folder = floorDir;
    fs::permissions(o.program, fs::perms::owner_exec, fs::perm_options::add);
    zt::platform::ChildProcess child;
    int err = 0, code = 0;
    long long started = 0, ended = 0;
    if (!zt::platform::ChildProcess::Spawn(o, child, err) || !child.Wait(code, err) || !LastRun(log, started, ended)) {
      std::fprintf(stderr, "the floor's emulator did not run: %s\n", zt::platform::ErrnoText(err).c_str());
      std::exit(1);
    }
    return double(started - Ns(t0)) / 1e6;
  };
  double peak = 0;
  auto oursRun = [&](double& after) -> double {
    // The harvest's copies of the run before go; the snapshots there stay.
    for (int n = existing + 1; fs::remove(SnapshotName(snaps, n)); ++n) {
    }
    const double before = zt::bench::RssMiB();
    zt::bench::ResetPeak();
    const Clock::time_point t0 = Clock::now();
    F_ZTMAN->ExecuteRom(TitleLabels[0]);
    const Clock::time_point t1 = Clock::now();
    peak = zt::bench::PeakMiB() - before;
    long long started = 0, ended = 0;
    if (!LastRun(log, started, ended) || !F_ZTMAN->isEnabled() || !windows.dialogs->Texts("error").empty()) {
      std::fprintf(stderr, "the launch failed\n");
      std::exit(1);
    }
    after = double(Ns(t1) - ended) / 1e6;
    return double(started - Ns(t0)) / 1e6;
  };

  Figures f;
  double warmUp = 0;
  QCoreApplication::processEvents();
  // At rest the program has loaded SDL for its game controllers, which it
  // does once its event loop is first idle: idle means after that.
  if (zt::gamepad::GamePads* pads = F_ZTMAN->Pads()) pads->WaitStarted();
  const double idle = zt::bench::RssMiB();
  const double idleAnon = zt::bench::StatusMiB("RssAnon:"), idleFile = zt::bench::StatusMiB("RssFile:");
  // The first launch of the process: the page cache is warm (the archives
  // were just written), the process is not.
  const double first = oursRun(warmUp);
  const double firstPeak = peak;
  QCoreApplication::processEvents();
  const double afterFirst = zt::bench::RssMiB();
  const double firstAnon = zt::bench::StatusMiB("RssAnon:") - idleAnon;
  const double firstFile = zt::bench::StatusMiB("RssFile:") - idleFile;
  oursRun(warmUp);
  QCoreApplication::processEvents();
  const double afterSecond = zt::bench::RssMiB();  // before the floor, whose threads keep their arenas
  // The harvest's floor copies what the emulator wrote.
  std::vector<std::pair<std::string, std::string>> shots;
  for (int n = existing + 1; fs::exists(SnapshotName(snaps, n)); ++n) {
    std::string data;
    zt::platform::ReadWholeFile(SnapshotName(snaps, n), data);
    shots.emplace_back("SHOT" + std::to_string(n) + ".BMP", std::move(data));
  }
  const std::string floorShots = root + "/floor-shots/";
  floorRun();
  for (int i = 0; i < reps; ++i) {
    double ours = 0, floor = 0, after = 0, afterFloor = 0;
    if (i % 2) {
      afterFloor = HarvestFloor(floorShots, snaps, shots);
      floor = floorRun();
      ours = oursRun(after);
    } else {
      ours = oursRun(after);
      floor = floorRun();
      afterFloor = HarvestFloor(floorShots, snaps, shots);
    }
    f.ours.push_back(ours);
    f.floor.push_back(floor);
    f.ratio.push_back(ours / floor);
    f.after.push_back(after);
    f.afterFloor.push_back(afterFloor);
    f.afterRatio.push_back(after / afterFloor);
    f.peak.push_back(peak);
  }
  std::printf("| figure | min | median | max |\n|---|---|---|---|\n");
  zt::bench::Row("click → emulator starts, ours (ms)", f.ours);
  zt::bench::Row("libdeflate with threads, then exec of the same emulator (ms)", f.floor);
  zt::bench::Row("ratio ours / floor", f.ratio);
  zt::bench::Row("emulator ends → window enabled, ours (ms)", f.after);
  zt::bench::Row("copy + one sync + unlink of the screenshots (ms)", f.afterFloor);
  zt::bench::Row("ratio ours / floor", f.afterRatio);
  zt::bench::Row("peak memory of a launch over the memory before it (MiB)", f.peak);
  std::printf("\nfirst launch of the process: %.2f ms, %.2fx the later launches' median; its peak %+.1f MiB\n", first,
              first / zt::bench::Median(f.ours), firstPeak);
  std::printf("\nresident memory: %.1f MiB before the first launch, %.1f MiB after it (%+.1f MiB), %.1f MiB after the second\n",
              idle, afterFirst, afterFirst - idle, afterSecond);
  std::printf("of the first launch's: %+.1f MiB anonymous (heap, stacks), %+.1f MiB of mapped files (code, fonts)\n",
              firstAnon, firstFile);
  windows.Shutdown();
  fs::remove_all(root);
  return 0;
}
