#pragma once
// The three archives of a launch, made for the launch benchmarks: the
// emulator (the stand-in, about 1.2 MB zipped), the BIOS and a ROM set of
// about 60 MB zipped.
#include <string>
#include <utility>
#include <vector>

namespace zt::bench {

struct LaunchArchives {
  std::string emulator;
  std::string bios;
  std::string rom;
};

/// Makes the archives under `root` (the ROM set in `root`/roms); exits the
/// process with a message when a tool fails.
LaunchArchives MakeLaunchArchives(const std::string& root);

/// One line with the archives' sizes.
void PrintArchives(const LaunchArchives& a, int repetitions, int cores);

} // namespace zt::bench
