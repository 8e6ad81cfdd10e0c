// The extraction of a launch on its own: the three archives unpacked by one
// extraction component as the launch does (started at once, put in place one
// after the other), the same with every larger member streamed (no memory for
// whole ones), and with UnZipAll, against the floor in the same run: libdeflate
// inflating the same three archives with one thread per usable core (and,
// to show what the component itself costs, an archive at a time). The
// subjects alternate. Then the resident memory before and after the first
// extraction (before the floor has ever run, whose threads keep their arenas),
// and the peak of each extraction over the memory held before it, against
// the peak of `unzip -o -j` (a streaming extractor, a process of its own) on
// the same ROM set (GNU time reads it). With "huge", the ROM set is about 500 MB zipped.
//   taskset -c 0-7 scripts/run-isolated build/bin/zt-bench-extract [repetitions] [huge]
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <thread>

#include "bench/common/BareInflate.h"
#include "bench/common/Figures.h"
#include "bench/common/LaunchSettings.h"
#include "bench/launch/LaunchArchives.h"
#include "components/unzip/VCLUnZip.h"
#include "platform/Cores.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

using zt::bench::Ms;

void Fresh(const std::string& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir + "/Jashugan");
}

// The peak resident memory of `unzip -qq -o -j zip -d dest` (MiB), which
// streams each member through small buffers; negative when it failed. GNU
// time forks it and reads its peak: a child of this process would carry
// this process's peak across its exec.
double UnzipPeakMiB(const std::string& zip, const std::string& dest) {
  const std::string out = dest + ".peak";
  const std::string command = "/usr/bin/time -f %M -o '" + out + "' unzip -qq -o -j '" + zip + "' -d '" + dest + "'";
  if (std::system(command.c_str()) != 0) return -1;
  std::ifstream in(out);
  double kib = -1;
  in >> kib;
  return kib < 0 ? -1 : kib / 1024.0;
}

} // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 21;
  const bool huge = argc > 2 && std::string(argv[2]) == "huge";
  const char* tmp = std::getenv("TMPDIR");
  const std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-bench-extract";
  fs::remove_all(root);
  const zt::bench::LaunchArchives a = zt::bench::MakeLaunchArchives(root, huge);
  const int cores = zt::platform::UsableCores();
  zt::bench::PrintArchives(a, reps, cores);

  TVCLUnZip unzip, streamed;
  zt::bench::LaunchSettings(unzip);
  zt::bench::LaunchSettings(streamed);
  streamed.setWholeMemory(0);
  const std::string ourDir = root + "/ours", floorDir = root + "/floor";
  std::vector<double> emulator, bios, rom, peak, streamedPeak;
  // As the launch does: all three started at once, put in place in turn.
  auto inTurn = [&](TVCLUnZip& unzip, Clock::time_point& t1, Clock::time_point& t2) {
    try {
      unzip.UnZipAhead({{a.emulator, ourDir}, {a.bios, ourDir}, {a.rom, ourDir + "/Jashugan"}});
      unzip.setZipName(a.emulator);
      unzip.setDestDir(ourDir);
      unzip.UnZip();
      t1 = Clock::now();
      unzip.setZipName(a.bios);
      unzip.UnZip();
      t2 = Clock::now();
      unzip.setZipName(a.rom);
      unzip.setDestDir(ourDir + "/Jashugan");
      unzip.UnZip();
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      std::exit(1);
    }
  };
  // Processor time of every thread, a figure the other builds' load sways less.
  std::vector<double> ourCpu, floorCpu, streamedCpu;
  auto cpuMs = [] { return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC; };
  // The same with every larger member streamed (no budget for whole ones).
  auto oursStreamed = [&] {
    Fresh(ourDir);
    const double before = zt::bench::RssMiB();
    zt::bench::ResetPeak();
    const double cpu0 = cpuMs();
    Clock::time_point t0 = Clock::now(), t1, t2;
    inTurn(streamed, t1, t2);
    const double ms = Ms(t0, Clock::now());
    streamedCpu.push_back(cpuMs() - cpu0);
    streamedPeak.push_back(zt::bench::PeakMiB() - before);
    return ms;
  };
  auto ours = [&] {
    Fresh(ourDir);
    const double before = zt::bench::RssMiB();
    zt::bench::ResetPeak();
    const double cpu0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    Clock::time_point t1, t2;
    inTurn(unzip, t1, t2);
    const Clock::time_point t3 = Clock::now();
    ourCpu.push_back(cpuMs() - cpu0);
    peak.push_back(zt::bench::PeakMiB() - before);
    emulator.push_back(Ms(t0, t1));
    bios.push_back(Ms(t1, t2));
    rom.push_back(Ms(t2, t3));
    return Ms(t0, t3);
  };
  // The same three with UnZipAll: one job for all of them.
  auto oursAtOnce = [&] {
    Fresh(ourDir);
    const Clock::time_point t0 = Clock::now();
    try {
      unzip.UnZipAll({{a.emulator, ourDir}, {a.bios, ourDir}, {a.rom, ourDir + "/Jashugan"}});
    } catch (const std::exception& e) {
      std::fprintf(stderr, "%s\n", e.what());
      std::exit(1);
    }
    return Ms(t0, Clock::now());
  };
  auto floor = [&] {
    Fresh(floorDir);
    const double cpu0 = cpuMs();
    const Clock::time_point t0 = Clock::now();
    if (!zt::bench::BareInflate({{a.emulator, floorDir}, {a.bios, floorDir}, {a.rom, floorDir + "/Jashugan"}},
                                cores)) {
      std::fprintf(stderr, "the floor's extraction failed\n");
      std::exit(1);
    }
    const double ms = Ms(t0, Clock::now());
    floorCpu.push_back(cpuMs() - cpu0);
    return ms;
  };
  // The floor again, an archive at a time as the launch asks for them: what
  // the component itself costs, apart from the order of the launch.
  std::vector<double> floorEach, floorEmulator, floorBios, floorRom;
  auto floorInTurn = [&] {
    Fresh(floorDir);
    const Clock::time_point t0 = Clock::now();
    bool ok = zt::bench::BareInflate({{a.emulator, floorDir}}, cores);
    const Clock::time_point t1 = Clock::now();
    ok = ok && zt::bench::BareInflate({{a.bios, floorDir}}, cores);
    const Clock::time_point t2 = Clock::now();
    ok = ok && zt::bench::BareInflate({{a.rom, floorDir + "/Jashugan"}}, cores);
    floorEmulator.push_back(Ms(t0, t1));
    floorBios.push_back(Ms(t1, t2));
    floorRom.push_back(Ms(t2, Clock::now()));
    if (!ok) {
      std::fprintf(stderr, "the floor's extraction failed\n");
      std::exit(1);
    }
    return Ms(t0, Clock::now());
  };

  const double idle = zt::bench::RssMiB(), idleAnon = zt::bench::StatusMiB("RssAnon:");
  ours();  // the page cache
  const double atReturn = zt::bench::RssMiB();
  // The workers give back their buffers after the last member is in place:
  // how long until that is done (or 2 s).
  const Clock::time_point returned = Clock::now();
  double afterFirst = atReturn;
  while ((afterFirst = zt::bench::RssMiB()) > idle + 1 && Clock::now() - returned < std::chrono::seconds(2))
    std::this_thread::yield();
  const double settleMs = Ms(returned, Clock::now());
  const double firstAnon = zt::bench::StatusMiB("RssAnon:");
  ours();
  while (zt::bench::RssMiB() > idle + 1 && Clock::now() - returned < std::chrono::seconds(4)) std::this_thread::yield();
  const double afterSecond = zt::bench::RssMiB();
  floor();
  ourCpu.clear();
  floorCpu.clear();
  emulator.clear();
  bios.clear();
  rom.clear();
  peak.clear();
  std::vector<double> unzipPeak;
  oursStreamed();
  streamedPeak.clear();
  streamedCpu.clear();
  std::vector<double> ourMs, floorMs, ratio, eachRatio, atOnce, atOnceRatio, streamedMs, streamedRatio;
  for (int i = 0; i < reps; ++i) {
    double o = 0, f = 0, e = 0, b = 0, st = 0;
    if (i % 2) {
      f = floor();
      st = oursStreamed();
      e = floorInTurn();
      b = oursAtOnce();
      o = ours();
    } else {
      o = ours();
      b = oursAtOnce();
      e = floorInTurn();
      st = oursStreamed();
      f = floor();
    }
    streamedMs.push_back(st);
    streamedRatio.push_back(st / f);
    Fresh(floorDir);
    unzipPeak.push_back(UnzipPeakMiB(a.rom, floorDir + "/Jashugan"));
    atOnce.push_back(b);
    atOnceRatio.push_back(b / f);
    floorEach.push_back(e);
    eachRatio.push_back(o / e);
    ourMs.push_back(o);
    floorMs.push_back(f);
    ratio.push_back(o / f);
  }
  std::printf("| figure | min | median | max |\n|---|---|---|---|\n");
  zt::bench::Row("the three archives, ours (ms)", ourMs);
  zt::bench::Row("libdeflate with threads (ms)", floorMs);
  zt::bench::Row("ratio ours / floor", ratio);
  zt::bench::Row("processor time of all threads, ours (ms)", ourCpu);
  zt::bench::Row("processor time of all threads, libdeflate (ms)", floorCpu);
  zt::bench::Row("every larger member streamed, ours (ms)", streamedMs);
  zt::bench::Row("ratio ours streamed / floor", streamedRatio);
  zt::bench::Row("processor time of all threads, ours streamed (ms)", streamedCpu);
  zt::bench::Row("the three at once with UnZipAll, ours (ms)", atOnce);
  zt::bench::Row("ratio ours at once / floor", atOnceRatio);
  zt::bench::Row("libdeflate with threads, an archive at a time (ms)", floorEach);
  zt::bench::Row("ratio ours / that", eachRatio);
  zt::bench::Row("of ours: emulator archive (ms)", emulator);
  zt::bench::Row("of that: emulator archive (ms)", floorEmulator);
  zt::bench::Row("of ours: BIOS archive (ms)", bios);
  zt::bench::Row("of that: BIOS archive (ms)", floorBios);
  zt::bench::Row("of ours: ROM archive (ms)", rom);
  zt::bench::Row("of that: ROM archive (ms)", floorRom);
  zt::bench::Row("peak memory of an extraction as the launch does, over the memory before it (MiB)", peak);
  zt::bench::Row("the same, every larger member streamed (MiB)", streamedPeak);
  zt::bench::Row("peak memory of `unzip -o -j` on the ROM set, its whole process (MiB)", unzipPeak);
  std::printf("\nresident memory: %.1f MiB before the first extraction; %.1f MiB as it returns, %.1f MiB "
              "(%+.1f MiB) %.1f ms later; %.1f MiB after the second (%+.1f MiB)\n",
              idle, atReturn, afterFirst, afterFirst - idle, settleMs, afterSecond, afterSecond - idle);
  std::printf("of which anonymous (heap, stacks): %+.1f MiB after the first\n", firstAnon - idleAnon);
  fs::remove_all(root);
  return 0;
}
