// The start-up's look at the ROM folder's metadata, begun before the archive
// list is known: the files found, and every game of its gamelist.xml read;
// the list's read keeps the games it has.
#include <future>

#include "library/GameLibrary.h"
#include "library/MetadataRead.h"
#include "platform/ExactFiles.h"

namespace zt::library {
namespace {

struct Stamp {
  bool exists = false;
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const Stamp&) const = default;
};

Stamp StampOf(const platform::EntryInfo& e) {
  return {e.exists, e.device, e.inode, e.size, e.modifiedNs, e.changedNs};
}

struct Ahead {
  std::string romDir, datSetting;
  Stamp folder;  // of the ROM folder as it was before the look: a name added or gone changes it
  std::future<std::pair<MetadataAhead, Stamp>> read;  // with the gamelist.xml's stamp before its read
};

// The program's one read-ahead (start-up's), used up by its first list read.
Ahead& Slot() {
  static Ahead slot;
  return slot;
}

std::string FolderOf(const std::string& romDir) {
  return romDir.empty() ? std::string(".") : romDir;
}

} // namespace

MetadataRead KeptFor(MetadataRead&& read, const ArchiveIndex& present) {
  MetadataRead kept;
  kept.problem = std::move(read.problem);
  kept.games = std::move(read.games);
  // Named as on disk, an entry stays where it is; in another case it moves.
  std::vector<std::pair<std::string, GameFacts>> renamed;
  for (auto it = kept.games.begin(); it != kept.games.end();) {
    const std::string* archive = present.Find(it->first);
    if (archive && *archive == it->first) {
      ++it;
      continue;
    }
    if (archive) renamed.emplace_back(*archive, std::move(it->second));
    it = kept.games.erase(it);
  }
  for (auto& [archive, facts] : renamed) kept.games.try_emplace(archive, std::move(facts));
  return kept;
}

void StartMetadataReadAhead(const std::string& romDir, const std::string& datSetting) {
  Ahead& slot = Slot();
  if (slot.read.valid()) slot.read.wait();
  slot = Ahead{};
  slot.romDir = romDir;
  slot.datSetting = datSetting;
  slot.folder = StampOf(platform::OpenedFolderEntry(FolderOf(romDir)));
  slot.read = std::async(std::launch::async, [romDir, datSetting] {
    std::pair<MetadataAhead, Stamp> out;
    out.first.files = FindMetadataFiles(romDir, datSetting);
    if (const std::string& list = out.first.files.gameList; !list.empty()) {
      out.second = StampOf(platform::ExactEntry(list));
      out.first.gameList = ReadGameList(list, romDir, nullptr);
    }
    return out;
  });
}

std::optional<MetadataAhead> TakeMetadataReadAhead(const std::string& romDir, const std::string& datSetting) {
  Ahead& slot = Slot();
  if (!slot.read.valid()) return std::nullopt;
  std::pair<MetadataAhead, Stamp> read = slot.read.get();
  const bool same = slot.romDir == romDir && slot.datSetting == datSetting &&
                    slot.folder == StampOf(platform::OpenedFolderEntry(FolderOf(romDir))) &&
                    (read.first.files.gameList.empty() ||
                     read.second == StampOf(platform::ExactEntry(read.first.files.gameList)));
  slot = Ahead{};
  if (!same) return std::nullopt;
  return std::move(read.first);
}

} // namespace zt::library
