// The extraction against the number of members and against a zip bomb.
//   taskset -c 0-7 scripts/run-isolated build/bin/zt-bench-unzip-scale [repetitions]
// Members: archives of 1,000 to 100,000 small deflated members, each
// extracted by TVCLUnZip with the launch's settings into a fresh folder,
// alternated with the floor, libdeflate writing the same members flat with a
// thread per core; time, time per member (linear: the same at every count)
// and the peak memory of our extraction over what the process held before.
// The bomb: eight members of 256 MiB of zeros in about 2 MB, ours against
// `unzip -o -j` (GNU time reads its peak), alternated; each run writes 2 GiB.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "bench/common/BareInflate.h"
#include "bench/common/Figures.h"
#include "bench/common/LaunchSettings.h"
#include "components/unzip/VCLUnZip.h"
#include "platform/Cores.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void Run(const std::string& command) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "failed: %s\n", command.c_str());
    std::exit(1);
  }
}

std::string Fresh(const std::string& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  return dir;
}

// Ours: milliseconds, and the peak over the memory held before (MiB).
double Ours(const std::string& zip, const std::string& dest, double& peak) {
  TVCLUnZip unzip;
  zt::bench::LaunchSettings(unzip);
  unzip.setZipName(zip);
  unzip.setDestDir(dest);
  const double before = zt::bench::RssMiB();
  zt::bench::ResetPeak();
  const Clock::time_point t0 = Clock::now();
  try {
    unzip.UnZip();
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    std::exit(1);
  }
  const double ms = zt::bench::Ms(t0, Clock::now());
  peak = zt::bench::PeakMiB() - before;
  return ms;
}

// `unzip -qq -o -j`: milliseconds, and its peak resident memory (MiB).
double Unzip(const std::string& zip, const std::string& dest, double& peak) {
  const std::string out = dest + ".peak";
  const Clock::time_point t0 = Clock::now();
  Run("/usr/bin/time -f %M -o '" + out + "' unzip -qq -o -j '" + zip + "' -d '" + dest + "'");
  const double ms = zt::bench::Ms(t0, Clock::now());
  std::ifstream in(out);
  double kib = 0;
  in >> kib;
  peak = kib / 1024.0;
  return ms;
}

} // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 5;
  const char* tmp = std::getenv("TMPDIR");
  const std::string root = std::string(tmp && *tmp ? tmp : "/tmp") + "/zt-bench-unzip-scale";
  const std::string maker = "python3 '" ZT_SOURCE_DIR "/bench/unzip/make_scale_archives.py'";
  Fresh(root);
  const int cores = zt::platform::UsableCores();
  std::printf("%d repetitions, %d cores\n\n", reps, cores);

  std::printf("| members | ours (ms) | floor (ms) | ratio min / median / max | ours per member (µs) | "
              "floor per member (µs) | our peak over before (MiB) |\n|---|---|---|---|---|---|---|\n");
  for (const int count : {1000, 3000, 10000, 30000, 100000}) {
    const std::string zip = root + "/many" + std::to_string(count) + ".zip";
    Run(maker + " many " + std::to_string(count) + " '" + zip + "'");
    std::vector<double> ours, floor, ratio, peak;
    double unused = 0;
    Ours(zip, Fresh(root + "/ours"), unused);  // the page cache
    for (int i = 0; i < reps; ++i) {
      double o = 0, f = 0, p = 0;
      auto floorRun = [&] {
        const std::string dest = Fresh(root + "/floor");
        const Clock::time_point t0 = Clock::now();
        if (!zt::bench::BareInflate({{zip, dest}}, cores)) {
          std::fprintf(stderr, "the floor's extraction failed\n");
          std::exit(1);
        }
        f = zt::bench::Ms(t0, Clock::now());
      };
      if (i % 2) floorRun();
      o = Ours(zip, Fresh(root + "/ours"), p);
      if (i % 2 == 0) floorRun();
      ours.push_back(o);
      floor.push_back(f);
      ratio.push_back(o / f);
      peak.push_back(p);
    }
    std::sort(ratio.begin(), ratio.end());
    const double om = zt::bench::Median(ours), fm = zt::bench::Median(floor);
    std::printf("| %d | %.1f | %.1f | %.2f / %.2f / %.2f | %.1f | %.1f | %.1f |\n", count, om, fm, ratio.front(),
                zt::bench::Median(ratio), ratio.back(), om * 1000 / count, fm * 1000 / count,
                zt::bench::Median(peak));
    std::fflush(stdout);
    fs::remove(zip);
  }

  const std::string bomb = root + "/bomb.zip";
  Run(maker + " bomb '" + bomb + "'");
  std::vector<double> ours, theirs, ourPeak, theirPeak;
  for (int i = 0; i < reps; ++i) {
    double o = 0, t = 0, op = 0, tp = 0;
    if (i % 2) t = Unzip(bomb, Fresh(root + "/floor"), tp);
    o = Ours(bomb, Fresh(root + "/ours"), op);
    Fresh(root + "/ours");
    if (i % 2 == 0) t = Unzip(bomb, Fresh(root + "/floor"), tp);
    Fresh(root + "/floor");
    ours.push_back(o);
    theirs.push_back(t);
    ourPeak.push_back(op);
    theirPeak.push_back(tp);
  }
  std::printf("\nthe bomb (%.1f MB: 8 members of 256 MiB of zeros)\n\n| figure | min | median | max |\n|---|---|---|---|\n",
              double(fs::file_size(bomb)) / 1e6);
  zt::bench::Row("ours (ms)", ours);
  zt::bench::Row("unzip -o -j (ms)", theirs);
  zt::bench::Row("our peak over the memory before (MiB)", ourPeak);
  zt::bench::Row("unzip's peak, its whole process (MiB)", theirPeak);
  fs::remove_all(root);
  return 0;
}
