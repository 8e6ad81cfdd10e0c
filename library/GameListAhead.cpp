// The start-up's look at the ROM folder's metadata, begun before the archive
// list is known: the files found, and every game of its gamelist.xml read
// (or taken from the copy kept since the file last changed); the list's read
// keeps the games it has.
#include <cstdlib>
#include <future>
#include <string_view>

#include "library/GameLibrary.h"
#include "library/MetadataRead.h"
#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"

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

// The games of a gamelist.xml read before, kept so that a start with the file
// unchanged reads no XML: a header naming the file, its folder and its stamp,
// then ten fields a game, each ended by a NUL (which XML text cannot hold).
constexpr const char* kCacheMagic = "zt-game-list 1\n";

std::string CacheFile() {
  return platform::CacheDir() + "/game-list";
}

std::string CacheHeader(const std::string& list, const std::string& romDir, const Stamp& stamp) {
  return kCacheMagic + list + "\n" + romDir + "\n" + std::to_string(stamp.device) + " " + std::to_string(stamp.inode) +
         " " + std::to_string(stamp.size) + " " + std::to_string(stamp.modifiedNs) + " " +
         std::to_string(stamp.changedNs) + "\n";
}

void StoreCache(const std::string& list, const std::string& romDir, const Stamp& stamp, const MetadataRead& read) {
  std::string data = CacheHeader(list, romDir, stamp);
  for (const auto& [archive, f] : read.games) {
    for (const std::string* field : {&archive, &f.title, &f.year, &f.maker, &f.publisher, &f.genre, &f.players})
      data.append(*field).push_back('\0');
    data.append(f.favourite ? "1" : "0").push_back('\0');
    data.append(std::to_string(f.playCount)).push_back('\0');
    data.append(std::to_string(f.lastPlayed)).push_back('\0');
  }
  // What cannot be kept is read again next time.
  if (platform::CreateDirs(platform::CacheDir())) platform::WriteWholeFile(CacheFile(), data);
}

std::optional<MetadataRead> LoadCache(const std::string& list, const std::string& romDir, const Stamp& stamp) {
  std::string data;
  if (!platform::ReadWholeFile(CacheFile(), data)) return std::nullopt;
  const std::string header = CacheHeader(list, romDir, stamp);
  if (data.compare(0, header.size(), header) != 0) return std::nullopt;
  MetadataRead read;
  std::string_view rest(data);
  rest.remove_prefix(header.size());
  std::string_view f[10];
  while (!rest.empty()) {
    for (std::string_view& field : f) {
      const std::size_t end = rest.find('\0');
      if (end == std::string_view::npos) return std::nullopt;  // cut short
      field = rest.substr(0, end);
      rest.remove_prefix(end + 1);
    }
    GameFacts& g = read.games[std::string(f[0])];
    g.title = f[1];
    g.year = f[2];
    g.maker = f[3];
    g.publisher = f[4];
    g.genre = f[5];
    g.players = f[6];
    g.favourite = f[7] == "1";
    g.playCount = std::atoi(std::string(f[8]).c_str());
    g.lastPlayed = std::atoll(std::string(f[9]).c_str());
  }
  return read;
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
      out.first.gameList = LoadCache(list, romDir, out.second);
      if (!out.first.gameList) {
        out.first.gameList = ReadGameList(list, romDir, nullptr);
        if (!out.first.gameList->problem) StoreCache(list, romDir, out.second, *out.first.gameList);
      }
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
