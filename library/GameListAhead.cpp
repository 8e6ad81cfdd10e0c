// The start-up's look at the ROM folder's metadata, begun before the archive
// list is known: the files found, every game of its gamelist.xml read (or
// taken from the copy kept since the file last changed), and, where the
// folder's listing is kept, the library made for it (with a DAT, when its
// names are kept for that listing); the list's read takes what fits the
// archives it has.
#include <algorithm>
#include <future>
#include <tuple>

#include "library/DatKeptCopy.h"
#include "library/GameLibrary.h"
#include "library/KeptGameList.h"
#include "library/MetadataRead.h"
#include "listing/FolderListing.h"
#include "platform/ExactFiles.h"
#include "platform/ListingCache.h"
#include "platform/Paths.h"

namespace zt::library {
namespace {

struct Handed {
  MetadataAhead ahead;
  FileStamp gameList;            // the gamelist.xml's stamp before its read
  std::optional<DatStamp> dat;   // the DAT's, when the library holds its kept names
};

struct Ahead {
  std::string romDir, datSetting;
  FileStamp folder;  // of the ROM folder as it was before the look: a name added or gone changes it
  std::future<Handed> read;
};

// The program's one read-ahead (start-up's), used up by its first list read.
Ahead& Slot() {
  static Ahead slot;
  return slot;
}

// The worker, which keeps the copy for the next start once it has handed
// over what it read; its end is waited for by the next start and at exit.
std::future<void>& Worker() {
  static std::future<void> worker;
  return worker;
}

std::string FolderOf(const std::string& romDir) {
  return romDir.empty() ? std::string(".") : romDir;
}

std::string CacheFile() {
  return platform::CacheDir() + "/game-list";
}

bool Settled(const platform::EntryInfo& e, std::int64_t readAtNs) {
  return readAtNs - std::max(e.modifiedNs, e.changedNs) >= kKeptSettleNs;
}

// The ROM folder's archives as its kept listing has them, when it is kept:
// the names the list will show, without a look through the folder.
std::optional<std::vector<std::string>> KeptArchives(const std::string& romDir) {
  const std::string dir = listing::NormalFolder(romDir);
  return platform::LoadListing(platform::ListingCacheFile(), dir, "*.zip", platform::OpenedFolderEntry(dir));
}

bool operator==(const DatStamp& a, const DatStamp& b) {
  return std::tie(a.device, a.inode, a.size, a.modifiedNs, a.changedNs) ==
         std::tie(b.device, b.inode, b.size, b.modifiedNs, b.changedNs);
}

// With a DAT: the library of the folder's kept listing, when the DAT's names
// are kept for exactly that listing and the DAT's stamp (so the first paint
// shows them, not the file names until the DAT's read); `games` is the
// gamelist.xml's every game. Nothing when either is not kept.
std::shared_ptr<GameLibrary> DatLibraryAhead(const MetadataFiles& files, const std::string& romDir,
                                             const std::function<MetadataRead()>& games, Handed& out) {
  std::optional<DatStamp> stamp = StampOfDat(files.dat);
  if (!stamp) return nullptr;
  std::optional<std::vector<std::string>> archives = KeptArchives(romDir);
  if (!archives) return nullptr;
  std::shared_ptr<const KeptDatNames> names = KeptDatNames::Load(files.dat, *stamp, *archives);
  if (!names) return nullptr;
  Metadata listed;
  if (!files.gameList.empty()) listed = ReadGameListMetadata(files, romDir, ArchiveIndex(*archives), games());
  out.dat = stamp;
  return std::make_shared<GameLibrary>(KeptDatLibrary(std::move(*archives), std::move(listed), std::move(names)));
}

void ReadAhead(std::promise<Handed>& handed, const std::string& romDir, const std::string& datSetting) {
  const std::int64_t readAt = platform::WallClockNs();
  const std::string file = CacheFile();
  const std::shared_ptr<const KeptGameList> kept = KeptGameList::Load(file, romDir, datSetting);
  const platform::EntryInfo folder = platform::OpenedFolderEntry(FolderOf(romDir));
  KeptKey key{romDir, datSetting, {}, std::nullopt, {}};
  // A folder unchanged since the files were found holds the same names: no
  // look through its thousands of entries for them, nor for its archives.
  const bool folderAsKept = kept && folder.isDir && kept->For().folder == StampOf(folder);
  if (folderAsKept) key.files = kept->For().files;
  else key.files = FindMetadataFiles(romDir, datSetting);
  if (folder.isDir && Settled(folder, readAt)) key.folder = StampOf(folder);

  Handed out;
  out.ahead.files = key.files;
  const std::string& list = key.files.gameList;
  const bool withDat = !key.files.dat.empty();
  if (list.empty()) {
    if (withDat) {
      out.ahead.library = DatLibraryAhead(key.files, romDir, {}, out);
      out.ahead.games = [] { return MetadataRead{}; };
    }
    return handed.set_value(std::move(out));
  }
  key.gameList = out.gameList = StampOf(platform::ExactEntry(list));
  const bool keptGames = kept && kept->For().files == key.files && kept->For().gameList == key.gameList;

  // Nothing changed: the library as it was, matched and sorted. In a folder
  // changed since, the rows count only as long as its kept listing has the
  // same archives (without one, the list tells when it takes them).
  std::optional<std::vector<std::string>> archives;
  if (keptGames && kept->HasRows() && !withDat) {
    auto library = std::make_shared<GameLibrary>(KeptGameList::Library(kept));
    if (!folderAsKept) archives = KeptArchives(romDir);
    if (folderAsKept || !archives || library->Archives() == *archives) {
      out.ahead.library = std::move(library);
      out.ahead.games = [kept] { return kept->Games(); };
      const bool rekey = archives && kept->For().folder != key.folder;
      handed.set_value(std::move(out));
      if (rekey) KeepGameList(file, key, readAt, kept->TextFor(key));
      return;
    }
  }
  MetadataRead games = keptGames ? kept->Games() : ReadGameList(list, romDir, nullptr);
  // A damaged file is read again next time (and said again).
  if (games.problem) {
    out.ahead.gameList = std::move(games);
    return handed.set_value(std::move(out));
  }
  const std::string text = keptGames ? std::string() : KeptGameListText(key, games.games, nullptr);
  if (withDat) {
    auto all = std::make_shared<MetadataRead>(std::move(games));
    std::function<MetadataRead()> every = [all] { return *all; };
    if ((out.ahead.library = DatLibraryAhead(key.files, romDir, every, out))) out.ahead.games = std::move(every);
    else out.ahead.gameList = std::move(*all);
    handed.set_value(std::move(out));
    if (!text.empty()) KeepGameList(file, key, readAt, text);
    return;
  }
  // Without a DAT to join, the games are matched and sorted here, for the
  // archives of the folder's kept listing.
  if (!archives) archives = KeptArchives(romDir);
  if (archives) {
    auto library = std::make_shared<GameLibrary>(std::move(*archives),
                                                 ReadMetadata(key.files, romDir, ArchiveIndex(), std::move(games)));
    const KeptRows rows = RowsOf(*library, library->Games());
    const std::string text = KeptGameListText(key, library->Games(), &rows);
    out.ahead.library = library;
    out.ahead.games = [library] { return MetadataRead{library->Games(), std::nullopt}; };
    handed.set_value(std::move(out));
    KeepGameList(file, key, readAt, text);
    return;
  }
  out.ahead.gameList = std::move(games);
  handed.set_value(std::move(out));
  if (!text.empty()) KeepGameList(file, key, readAt, text);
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
  WaitForKeptGameList();
  slot = Ahead{};
  slot.romDir = romDir;
  slot.datSetting = datSetting;
  slot.folder = StampOf(platform::OpenedFolderEntry(FolderOf(romDir)));
  auto handed = std::make_shared<std::promise<Handed>>();
  slot.read = handed->get_future();
  Worker() = std::async(std::launch::async, [handed, romDir, datSetting] {
    try {
      ReadAhead(*handed, romDir, datSetting);
    } catch (...) {
      // Handed over already, a copy not kept is only read again next time.
      try {
        handed->set_exception(std::current_exception());
      } catch (const std::future_error&) {
      }
    }
  });
}

void WaitForKeptGameList() {
  if (Worker().valid()) Worker().wait();
}

std::optional<MetadataAhead> TakeMetadataReadAhead(const std::string& romDir, const std::string& datSetting) {
  Ahead& slot = Slot();
  if (!slot.read.valid()) return std::nullopt;
  Handed read = slot.read.get();
  const bool same = slot.romDir == romDir && slot.datSetting == datSetting &&
                    slot.folder == StampOf(platform::OpenedFolderEntry(FolderOf(romDir))) &&
                    (read.ahead.files.gameList.empty() ||
                     read.gameList == StampOf(platform::ExactEntry(read.ahead.files.gameList)));
  slot = Ahead{};
  if (!same) return std::nullopt;
  // The DAT's names kept for another state of it are read again.
  if (read.dat) {
    const std::optional<DatStamp> now = StampOfDat(read.ahead.files.dat);
    if (!now || !(*now == *read.dat)) {
      read.ahead.gameList = read.ahead.games();
      read.ahead.library.reset();
      if (read.ahead.files.gameList.empty()) read.ahead.gameList.reset();
    }
  }
  return std::move(read.ahead);
}

std::optional<GameLibrary> LibraryAheadFor(MetadataAhead& ahead, const std::vector<std::string>& archives) {
  if (!ahead.library) return std::nullopt;
  std::shared_ptr<GameLibrary> library = std::move(ahead.library);
  if (library->Archives() == archives) return std::move(*library);
  // Made for another list of archives: the list matches the games itself.
  ahead.gameList = ahead.games();
  return std::nullopt;
}

} // namespace zt::library
