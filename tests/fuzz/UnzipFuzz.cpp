// The zip extractor: any archive is extracted or refused with the component's
// error, and either way nothing is written outside the destination folder,
// only plain files are made there, and no temporary file is left.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <string_view>

#include "components/unzip/VCLUnZip.h"
#include "tests/fuzz/FuzzScratch.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const zt::fuzz::Scratch& scratch = zt::fuzz::ScratchFolder();
  const std::string zip = scratch.Put("in.zip", data, size);
  const std::string dest = scratch.path() + "/dest";
  fs::create_directory(dest);
  TVCLUnZip unzip;
  unzip.setZipName(zip);
  unzip.setDestDir(dest);
  unzip.setOverwriteMode(TUZOverwriteMode::Always);
  unzip.setDoAll(true);
  unzip.setIncompleteZipMode(size % 2 ? TIncompleteZipMode::izAssumeBad : TIncompleteZipMode::izAssumeMulti);
  unzip.setDoProcessMessages(false);
  unzip.setThreads(1 + int(size % 3));
  try {
    unzip.UnZip();
  } catch (const EVCLUnZip&) {
  }
  // Only the archive and the destination folder are in the scratch folder.
  for (const auto& entry : fs::directory_iterator(scratch.path())) {
    const std::string name = entry.path().filename().string();
    if (name != "in.zip" && name != "dest") std::abort();
  }
  // A temporary file of the extractor has this form. A member may well be
  // named like ".zt-unzip.XXXXXXXX" itself, and is then extracted as any
  // other: such a name is a leftover only when the archive does not hold it
  // (a temporary name is random, so the input all but never spells it).
  static const std::regex temporary(R"(\.zt-unzip\.[A-Za-z0-9]{8})");
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  for (const auto& entry : fs::directory_iterator(dest)) {
    if (entry.is_symlink() || !entry.is_regular_file()) std::abort();
    const std::string name = entry.path().filename().string();
    if (std::regex_match(name, temporary) && input.find(name) == std::string_view::npos) std::abort();
  }
  fs::remove_all(dest);
  return 0;
}
