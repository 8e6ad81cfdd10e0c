#pragma once
// The three archives of a launch, made for the launch benchmarks: the
// emulator (a trivial native program, beside the stand-in emulator's bytes
// as a second member so that the archive weighs what it did: about 1.2 MB
// zipped), the BIOS and a ROM set of about 60 MB zipped (or 500 MB).
#include <string>
#include <utility>
#include <vector>

namespace zt::bench {

struct LaunchArchives {
  std::string emulator;
  std::string bios;
  std::string rom;
};

/// Makes the archives under `root` (the ROM set in `root`/roms, of about
/// 500 MB with `huge`); exits the process with a message when a tool fails.
LaunchArchives MakeLaunchArchives(const std::string& root, bool huge = false);

/// One line with the archives' sizes.
void PrintArchives(const LaunchArchives& a, int repetitions, int cores);

} // namespace zt::bench
