// The kept folder listing's reader: whatever the file holds, a listing read
// from it names only plain entries of the folder (no path, not hidden, not
// empty), and keeping those names and reading them again gives them back.
// An input whose first byte is odd gets a well-formed header for the folder
// put in front of the rest, so that the names' part is reached.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/ExactFiles.h"
#include "platform/ListingCache.h"
#include "tests/fuzz/FuzzScratch.h"

namespace pf = zt::platform;

namespace {

const std::string kDir = "/roms", kMasks = "*.zip";

pf::EntryInfo Folder() {
  pf::EntryInfo folder;
  folder.exists = folder.isDir = true;
  folder.device = 7;
  folder.inode = 11;
  folder.modifiedNs = 1'000'000'000;
  folder.changedNs = 2'000'000'000;
  return folder;
}

// The header the program writes for Folder(), kDir and kMasks with `count` names.
std::string Header(size_t count) {
  const pf::EntryInfo f = Folder();
  return "zentrox-manager folder listing 1\n" + std::to_string(f.device) + ' ' + std::to_string(f.inode) + ' ' +
         std::to_string(f.modifiedNs) + ' ' + std::to_string(f.changedNs) + ' ' + std::to_string(count) + ' ' +
         std::to_string(kDir.size()) + ' ' + std::to_string(kMasks.size()) + '\n' + kDir + kMasks;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!bytes.empty() && (uint8_t(bytes.front()) & 1)) {
    std::string names = bytes.substr(1);
    size_t count = 0;
    for (char c : names) count += c == '\0';
    bytes = Header(count) + names;
  }
  const zt::fuzz::Scratch& scratch = zt::fuzz::ScratchFolder();
  const std::string file =
      scratch.Put("folder-listing", reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
  const std::optional<std::vector<std::string>> read = pf::LoadListing(file, kDir, kMasks, Folder());
  // Handed on as a block, a refused file hands on nothing; a kept one, every name.
  size_t taken = 0;
  const bool kept = pf::LoadListing(file, kDir, kMasks, Folder(), [&taken](std::string_view, size_t count) {
    taken = count + 1;
  });
  if (kept != read.has_value() || (kept ? taken != read->size() + 1 : taken != 0)) std::abort();
  if (!read) return 0;
  for (const std::string& name : *read)
    if (name.empty() || name.front() == '.' || name.find('/') != std::string::npos ||
        name.find('\0') != std::string::npos)
      std::abort();
  // Kept again (long after the folder's last change) and read back.
  const std::string again = scratch.path() + "/kept-again";
  if (!pf::StoreListing(again, kDir, kMasks, Folder(), 60'000'000'000, *read)) std::abort();
  if (pf::LoadListing(again, kDir, kMasks, Folder()) != read) std::abort();
  return 0;
}
