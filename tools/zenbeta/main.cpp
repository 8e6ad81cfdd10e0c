// The stand-in emulator: checks what the launcher promises it (its folder, the
// extender, the BIOS files, the game folder, the switches), then behaves like
// a short game session: it rewrites its init-data file, takes screenshots into
// "Shots" and exits. Tuned by environment variables:
//   ZT_EMU_BIOS    comma list of BIOS files needed in its folder ("neo-geo.rom")
//   ZT_EMU_LOG     file to which one line describing the run is appended
//   ZT_EMU_SHOTS   number of screenshots to write (2)
//   ZT_EMU_REUSE_SHOTS  1: number the screenshots from 1 each run, writing
//                  over those of an earlier run, as some emulators do (0)
//   ZT_EMU_RUN_MS  how long the session lasts, in milliseconds (0)
//   ZT_EMU_SHOTS_FIRST  1: the screenshots are taken as the session begins,
//                  as a player takes them mid-game, not as it ends (0)
//   ZT_EMU_EXIT    exit code of a successful run (0)
//   ZT_WINDOW_STATE  normal, minimized or maximized (from the launcher)
// A failed check prints why and exits with code 3.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/FileNames.h"
#include "platform/Process.h"
#include "tools/zenbeta/Bitmap.h"
#include "tools/zenbeta/Checks.h"
#include "tools/zenbeta/Window.h"

namespace fs = std::filesystem;

namespace {

constexpr int kCheckFailed = 3;

std::string Env(const char* name, const std::string& fallback) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : fallback;
}

int EnvInt(const char* name, int fallback, int low, int high) {
  const char* v = std::getenv(name);
  if (!v || !*v) return fallback;
  char* end = nullptr;
  const long n = std::strtol(v, &end, 10);
  if (*end != '\0' || n < low || n > high) return fallback;
  return static_cast<int>(n);
}

// The nice value of this process, from /proc/self/stat (field 19).
std::string OwnNice() {
  std::ifstream in("/proc/self/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const size_t paren = stat.rfind(')');
  if (paren == std::string::npos) return "?";
  std::istringstream fields(stat.substr(paren + 2));
  std::string field;
  for (int i = 3; i <= 19 && (fields >> field); ++i)
    if (i == 19) return field;
  return "?";
}

// Nanoseconds on the monotonic clock, which every process of the machine shares.
long long MonotonicNs(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

void AppendLog(std::chrono::steady_clock::time_point started, int argc, char** argv, int result,
               const std::string& error, int runsBefore = -1) {
  const std::string path = Env("ZT_EMU_LOG", "");
  if (path.empty()) return;
  std::string line = "zenbeta\tcwd=" + zt::platform::CurrentFolder() + "\targc=" + std::to_string(argc);
  for (int i = 0; i < argc; ++i) line += "\targv" + std::to_string(i) + "=" + argv[i];
  line += "\twindow=" + Env("ZT_WINDOW_STATE", "") + "\tnice=" + OwnNice();
  if (runsBefore >= 0) line += "\truns_before=" + std::to_string(runsBefore);
  line += "\tresult=" + std::to_string(result);
  if (!error.empty()) line += "\terror=" + error;
  // When the process began and ended, for the launch benchmark.
  line += "\tstarted_ns=" + std::to_string(MonotonicNs(started)) +
          "\tended_ns=" + std::to_string(MonotonicNs(std::chrono::steady_clock::now()));
  std::ofstream out(path, std::ios::app | std::ios::binary);
  out << line << '\n';
}

// Reads "runs=N" from the init-data file, if any, and writes it back counted up.
bool UpdateInitData(const zenbeta::RunSetup& setup, int& runsBefore, std::string& why) {
  std::string path = zenbeta::FindInFolder(setup.folder, "ZeNiNiT.DaT");
  int runs = 0;
  if (!path.empty()) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line))
      if (line.rfind("runs=", 0) == 0) runs = std::atoi(line.c_str() + 5);
  } else {
    path = setup.folder + "/ZeNiNiT.DaT";
  }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  runsBefore = runs;
  out << "runs=" << runs + 1 << "\nlast=" << setup.romFiles.front() << "\n";
  out.close();
  if (!out) {
    why = "cannot write " + path;
    return false;
  }
  return true;
}

bool WriteShots(const zenbeta::RunSetup& setup, int count, std::string& why) {
  std::string shots = zenbeta::FindInFolder(setup.folder, "Shots");
  if (shots.empty()) {
    shots = setup.folder + "/Shots";
    std::error_code ec;
    fs::create_directory(shots, ec);
    if (ec) {
      why = "cannot create " + shots + ": " + ec.message();
      return false;
    }
  }
  const bool reuse = EnvInt("ZT_EMU_REUSE_SHOTS", 0, 0, 1) == 1;
  int number = 0;
  for (int i = 0; i < count; ++i) {
    std::string name;
    for (++number;; ++number) {
      char buf[32];
      std::snprintf(buf, sizeof buf, "SHOT%04d.BMP", number);
      name = buf;
      if (reuse || zenbeta::FindInFolder(shots, name).empty()) break;
    }
    const std::string path = shots + "/" + name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << zenbeta::MakeBitmap(320, 224, static_cast<uint32_t>(number));
    out.close();
    if (!out) {
      why = "cannot write " + path;
      return false;
    }
  }
  return true;
}

int Finish(std::chrono::steady_clock::time_point started, int argc, char** argv, int code, const std::string& error,
           int runsBefore = -1) {
  if (!error.empty()) std::cerr << "zenbeta: " << error << std::endl;
  AppendLog(started, argc, argv, code, error, runsBefore);
  return code;
}

} // namespace

int main(int argc, char** argv) {
  const auto started = std::chrono::steady_clock::now();
  zenbeta::RunSetup setup;
  std::string why;
  if (!zenbeta::CheckRun(argc, argv, Env("ZT_EMU_BIOS", "neo-geo.rom"), setup, why))
    return Finish(started, argc, argv, kCheckFailed, why);

  const std::string game = fs::path(setup.romFiles.front()).stem().string();
  std::cout << "Zentrox stand-in emulator: " << game << " from " << setup.gameFolder << std::endl;
  const int runMs = EnvInt("ZT_EMU_RUN_MS", 0, 0, 24 * 3600 * 1000);
  const bool shotsFirst = EnvInt("ZT_EMU_SHOTS_FIRST", 0, 0, 1) == 1;
  const int shots = EnvInt("ZT_EMU_SHOTS", 2, 0, 9999);
  if (shotsFirst && !WriteShots(setup, shots, why)) return Finish(started, argc, argv, kCheckFailed, why);
  if (zenbeta::HaveDisplay())
    zenbeta::ShowGameWindow(game, runMs, Env("ZT_WINDOW_STATE", "normal"));
  else if (runMs > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(runMs));

  int runsBefore = -1;
  if ((!shotsFirst && !WriteShots(setup, shots, why)) || !UpdateInitData(setup, runsBefore, why))
    return Finish(started, argc, argv, kCheckFailed, why);
  // The log tells how many runs the init data counted before this one.
  return Finish(started, argc, argv, EnvInt("ZT_EMU_EXIT", 0, 0, 255), "", runsBefore);
}
