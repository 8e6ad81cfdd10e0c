/*
 * Decides from the arguments and the disk whether the emulator may run. CheckRun looks at the
 * extender, the BIOS files, the game folder and the switches in that order, filling setup as it
 * goes, so after a failure setup holds just what was found up to then. The BIOS list is split by
 * BiosNames, and each name is looked up in the folder that OwnFolder worked out.
 */
#include "tools/zenbeta/Checks.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "platform/AsciiCase.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"

namespace fs = std::filesystem;

namespace zenbeta {

namespace {

using zt::platform::LowerAscii;

std::string Trim(const std::string& s) {
  const size_t a = s.find_first_not_of(" \t");
  if (a == std::string::npos) return {};
  const size_t b = s.find_last_not_of(" \t");
  return s.substr(a, b - a + 1);
}

// The argument is lowered before comparing, so entries in this table must be lower case to match.
bool KnownSwitch(const std::string& arg) {
  static const char* const kSwitches[] = {"-v", "-vga", "-noanalyse", "-modex", "-f1", "-f2",
                                          "-f3", "-f4", "-s",  "-s25",   "-s50",  "-s100"};
  const std::string a = LowerAscii(arg);
  return std::any_of(std::begin(kSwitches), std::end(kSwitches), [&](const char* s) { return a == s; });
}

} // namespace

std::string OwnFolder(const std::string& argv0) {
  // A bare name, as when the shell finds the program on PATH, does not tell its folder, so the
  // folder comes from ExeDir. The size test below keeps the root "/" whole.
  if (argv0.find('/') == std::string::npos) {
    std::string dir = zt::platform::ExeDir();
    if (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    return dir;
  }
  std::error_code ec;
  const std::string program = zt::platform::ResolveCase(fs::absolute(argv0, ec).lexically_normal().string());
  const std::string dir = fs::path(program).parent_path().string();
  return dir.empty() ? "/" : dir;
}

std::string FindInFolder(const std::string& folder, const std::string& name) {
  const std::string path = zt::platform::ResolveCase(folder + "/" + name);
  return zt::platform::EntryExists(path) ? path : std::string();
}

std::vector<std::string> BiosNames(const std::string& list) {
  std::vector<std::string> names;
  size_t start = 0;
  // The last name sets start to list.size() + 1, which ends the loop. "a.rom, ,b.rom" gives two
  // names; an empty list gives none, so no BIOS file is required.
  while (start <= list.size()) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    const std::string name = Trim(list.substr(start, comma - start));
    if (!name.empty()) names.push_back(name);
    start = comma + 1;
  }
  return names;
}

bool CheckRun(int argc, char** argv, const std::string& biosList, RunSetup& setup, std::string& why) {
  setup = RunSetup();
  setup.folder = OwnFolder(argc > 0 ? argv[0] : "");

  const std::string extender = FindInFolder(setup.folder, "DoS4gW.ExE");
  if (extender.empty() || !zt::platform::FileExists(extender)) {
    why = "the extender DoS4gW.ExE is missing in " + setup.folder;
    return false;
  }
  std::error_code ec;
  const uintmax_t size = fs::file_size(extender, ec);
  // On an error file_size returns a huge value rather than a real size, so ec is tested too and
  // the message says "unreadable".
  if (ec || size != kExtenderSize) {
    why = "the extender " + extender + " is " + (ec ? std::string("unreadable") : std::to_string(size) + " bytes") +
          ", not " + std::to_string(kExtenderSize) + " bytes";
    return false;
  }
  for (const std::string& bios : BiosNames(biosList)) {
    const std::string path = FindInFolder(setup.folder, bios);
    if (path.empty() || !zt::platform::FileExists(path)) {
      why = "the BIOS file " + bios + " is missing in " + setup.folder;
      return false;
    }
  }

  if (argc < 2) {
    why = "no game folder given";
    return false;
  }
  setup.gameFolder = zt::platform::ResolveCase(argv[1]);
  if (!zt::platform::DirExists(setup.gameFolder)) {
    why = "the game folder " + std::string(argv[1]) + " does not exist";
    return false;
  }
  // Subfolders are skipped. A folder that cannot be opened yields no entries and is reported below
  // as holding no ROM file.
  for (const fs::directory_entry& entry : fs::directory_iterator(setup.gameFolder, ec))
    if (entry.is_regular_file(ec)) setup.romFiles.push_back(entry.path().filename().string());
  // Directory order is unspecified; sorting makes romFiles.front(), which main takes as the game,
  // the same each run. The check below guarantees that it exists.
  std::sort(setup.romFiles.begin(), setup.romFiles.end());
  if (setup.romFiles.empty()) {
    why = "the game folder " + setup.gameFolder + " holds no ROM file";
    return false;
  }

  for (int i = 2; i < argc; ++i) {
    if (!KnownSwitch(argv[i])) {
      why = "unknown switch \"" + std::string(argv[i]) + "\"";
      return false;
    }
    // The switch is kept as typed: "-VGA" passes and stays "-VGA".
    setup.switches.push_back(argv[i]);
  }
  return true;
}

} // namespace zenbeta
