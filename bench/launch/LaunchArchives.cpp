/*
 * Builds the three input archives of the launch benchmarks with external tools and prints their
 * sizes. The emulator and BIOS members are first laid out in a stage folder under the root and
 * zipped from there, while a Python script writes the ROM set straight to its final path. A
 * failing command ends the process, so a caller that gets the paths back has all three archives.
 */
#include "bench/launch/LaunchArchives.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>

#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace zt::bench {
namespace {

void Run(const std::string& command, const std::string& what) {
  if (std::system(command.c_str()) != 0) {
    std::fprintf(stderr, "%s failed: %s\n", what.c_str(), command.c_str());
    std::exit(1);
  }
}

void Zip(const std::string& zipPath, const std::string& dir, const std::vector<std::string>& members) {
  // The shell changes folder first so that members are stored under bare names; zipPath must
  // therefore be absolute.
  std::string command = "cd '" + dir + "' && zip -q -X '" + zipPath + "'";
  for (const std::string& m : members) command += " '" + m + "'";
  Run(command, "zip");
}

void Put(const std::string& path, const std::string& data) {
  fs::create_directories(fs::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << data;
}

double Mb(const std::string& path) { return double(fs::file_size(path)) / 1e6; }

} // namespace

LaunchArchives MakeLaunchArchives(const std::string& root, bool huge) {
  LaunchArchives a{root + "/zentrox.zip", root + "/neogeo.zip", root + "/roms/Big_Game.zip"};
  const std::string stage = root + "/stage";
  fs::create_directories(stage + "/emu");
  // copy_file throws when its target exists, so root must hold no earlier stage folder.
  fs::copy_file(zt::platform::ExeDir() + "zt-bench-trivial-emulator", stage + "/emu/zenbeta.exe");
  fs::copy_file(zt::platform::ExeDir() + "zt-stand-in-emulator", stage + "/emu/zentrox.ovl");
  Zip(a.emulator, stage + "/emu", {"zenbeta.exe", "zentrox.ovl"});
  std::mt19937 rng(1);
  std::string bios(128 * 1024, '\0');
  // Every seventh byte is random and the rest repeat within 512-byte blocks (byte 1024 is 2), so
  // the data compresses only partly; the fixed seed repeats it each run.
  for (size_t i = 0; i < bios.size(); ++i) bios[i] = char(i % 7 == 0 ? rng() : i / 512);
  Put(stage + "/bios/neo-geo.rom", bios);
  Put(stage + "/bios/sfix.sfx", std::string(128 * 1024, 'f'));
  Zip(a.bios, stage + "/bios", {"neo-geo.rom", "sfix.sfx"});
  fs::create_directories(root + "/roms");
  // Either branch opens the quote that is closed after the path.
  Run(std::string("python3 '" ZT_SOURCE_DIR "/bench/launch/make_launch_romset.py' ") + (huge ? "--huge '" : "'") +
          a.rom + "'",
      "the ROM set");
  fs::remove_all(stage);
  return a;
}

void PrintArchives(const LaunchArchives& a, int repetitions, int cores) {
  std::printf("archives: emulator %.1f MB, BIOS %.2f MB, ROM %.1f MB; %d repetitions, %d cores\n\n", Mb(a.emulator),
              Mb(a.bios), Mb(a.rom), repetitions, cores);
}

} // namespace zt::bench
