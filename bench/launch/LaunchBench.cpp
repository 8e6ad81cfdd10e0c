// A launch in the program's own windows (offscreen), with the real
// command.com and the stand-in emulator, from the click on a title to the
// emulator's start, and from the emulator's end (20 screenshots) to the
// window taking input again. The floor of the first leg, in the same run:
// libdeflate inflating the same three archives with one thread per core,
// then the emulator started straight away. Ours and the floor alternate.
//   QT_QPA_PLATFORM=offscreen scripts/run-isolated build/bin/zt-bench-launch [repetitions]
#include <QProcess>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>

#include "bench/common/BareInflate.h"
#include "platform/Cores.h"
#include "platform/Paths.h"
#include "platform/Process.h"
#include "support/C_ActLab.h"
#include "tests/support/AppFixture.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

void Zip(const std::string& zipPath, const std::string& dir, const std::vector<std::string>& members) {
  QStringList args{"-q", "-X", QString::fromStdString(zipPath)};
  for (const std::string& m : members) args << QString::fromStdString(m);
  QProcess zip;
  zip.setWorkingDirectory(QString::fromStdString(dir));
  zip.start("zip", args);
  if (!zip.waitForFinished(120000) || zip.exitCode() != 0) {
    std::fprintf(stderr, "zip failed for %s\n", zipPath.c_str());
    std::exit(1);
  }
}

void Put(const std::string& path, const std::string& data) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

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
  std::vector<double> ours, floor, ratio, after;
};

// Resident memory of this process, MiB.
double RssMiB() {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind("VmRSS:", 0) == 0) return std::atof(line.c_str() + 6) / 1024.0;
  return 0;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

void Row(const char* what, std::vector<double> v) {
  std::sort(v.begin(), v.end());
  std::printf("| %s | %.2f | %.2f | %.2f |\n", what, v.front(), Median(v), v.back());
}

} // namespace

int main(int argc, char** argv) {
  const int reps = argc > 1 ? std::atoi(argv[1]) : 15;
  zt::test::TestApp();
  const std::string root = zt::test::TempPath("zt-bench-launch");
  const std::string stage = root + "/stage", log = root + "/emulator.log", snaps = root + "/snaps/";
  fs::create_directories(stage + "/emu");
  fs::create_directories(snaps);
  fs::copy_file(zt::platform::ExeDir() + "zt-stand-in-emulator", stage + "/emu/zenbeta.exe");
  Zip(root + "/zentrox.zip", stage + "/emu", {"zenbeta.exe"});
  std::mt19937 rng(1);
  std::string bios(128 * 1024, '\0');
  for (size_t i = 0; i < bios.size(); ++i) bios[i] = char(i % 7 == 0 ? rng() : i / 512);
  Put(stage + "/bios/neo-geo.rom", bios);
  Put(stage + "/bios/sfix.sfx", std::string(128 * 1024, 'f'));
  Zip(root + "/neogeo.zip", stage + "/bios", {"neo-geo.rom", "sfix.sfx"});
  fs::create_directories(root + "/roms");
  const std::string rom = root + "/roms/Big_Game.zip";
  if (std::system(("python3 '" ZT_SOURCE_DIR "/bench/unzip/make_romset.py' '" + rom + "' >/dev/null").c_str()) != 0)
    return 1;
  std::printf("archives: emulator %.1f MB, BIOS %.2f MB, ROM %.1f MB; %d repetitions, %d cores\n\n",
              double(fs::file_size(root + "/zentrox.zip")) / 1e6, double(fs::file_size(root + "/neogeo.zip")) / 1e6,
              double(fs::file_size(rom)) / 1e6, reps, zt::platform::UsableCores());

  zt::test::PresetSetting("ZTzip", root + "/zentrox.zip");
  zt::test::PresetSetting("BiosZip", root + "/neogeo.zip");
  zt::test::PresetSetting("RomDir", root + "/roms");
  zt::test::PresetSetting("SnapShotDir", snaps);
  zt::test::PresetSetting("ThumbDir", root + "/thumbs/");
  fs::create_directories(root + "/thumbs");
  setenv("ZT_EMU_LOG", log.c_str(), 1);
  setenv("ZT_EMU_SHOTS", "20", 1);
  zt::test::ProgramWindows windows;
  // The main window on the screen, as the user sees it during a launch.
  F_ZTMAN->show();
  QTest::qWaitForWindowExposed(F_ZTMAN);

  // The floor: the three archives inflated, then the emulator exec'd.
  const std::string floorDir = root + "/floor";
  auto floorRun = [&]() -> double {
    fs::remove_all(floorDir);
    fs::create_directories(floorDir + "/Jashugan");
    const Clock::time_point t0 = Clock::now();
    if (!zt::bench::BareInflate({{root + "/zentrox.zip", floorDir},
                                 {root + "/neogeo.zip", floorDir},
                                 {rom, floorDir + "/Jashugan"}},
                                zt::platform::UsableCores())) {
      std::fprintf(stderr, "the floor's extraction failed\n");
      std::exit(1);
    }
    zt::platform::SpawnOptions o;
    o.program = floorDir + "/zenbeta.exe";
    o.args = {o.program};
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
  auto oursRun = [&](double& after) -> double {
    for (const auto& e : fs::directory_iterator(snaps)) fs::remove(e.path());
    const Clock::time_point t0 = Clock::now();
    F_ZTMAN->ExecuteRom(TitleLabels[0]);
    const Clock::time_point t1 = Clock::now();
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
  const double idle = RssMiB();
  oursRun(warmUp);  // the page cache, the first paint
  QCoreApplication::processEvents();
  const double afterFirst = RssMiB();
  oursRun(warmUp);
  QCoreApplication::processEvents();
  const double afterSecond = RssMiB();  // before the floor, whose threads keep their arenas
  floorRun();
  for (int i = 0; i < reps; ++i) {
    double ours = 0, floor = 0, after = 0;
    if (i % 2) {
      floor = floorRun();
      ours = oursRun(after);
    } else {
      ours = oursRun(after);
      floor = floorRun();
    }
    f.ours.push_back(ours);
    f.floor.push_back(floor);
    f.ratio.push_back(ours / floor);
    f.after.push_back(after);
  }
  std::printf("| figure | min | median | max |\n|---|---|---|---|\n");
  Row("click → emulator starts, ours (ms)", f.ours);
  Row("libdeflate with threads, then exec (ms)", f.floor);
  Row("ratio ours / floor", f.ratio);
  Row("emulator ends → window enabled, ours (ms)", f.after);
  std::printf("\nresident memory: %.1f MiB before the first launch, %.1f MiB after it (%+.1f MiB), %.1f MiB after the second\n",
              idle, afterFirst, afterFirst - idle, afterSecond);
  windows.Shutdown();
  fs::remove_all(root);
  return 0;
}
