#pragma once
// What the emulator checks before it runs: its folder, the extender, the BIOS
// files, the game folder and the switches.
#include <cstdint>
#include <string>
#include <vector>

namespace zenbeta {

inline constexpr uintmax_t kExtenderSize = 265396;

struct RunSetup {
  std::string folder;                 // the emulator's own folder (no trailing '/')
  std::string gameFolder;             // first argument, as found on disk
  std::vector<std::string> romFiles;  // names of the files in the game folder, sorted
  std::vector<std::string> switches;  // the remaining arguments
};

/// The folder the program file `argv0` lies in, names found without regard to case.
std::string OwnFolder(const std::string& argv0);

/// The entry `name` of `folder`, found without regard to case (empty when missing).
std::string FindInFolder(const std::string& folder, const std::string& name);

/// The BIOS file names of a comma list (blanks around names ignored).
std::vector<std::string> BiosNames(const std::string& list);

/// Runs every check; false with `why` on the first that fails.
bool CheckRun(int argc, char** argv, const std::string& biosList, RunSetup& setup, std::string& why);

} // namespace zenbeta
