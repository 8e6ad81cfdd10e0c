/*
 * Finds a ROM folder's metadata files, merges what they say of each game, and builds the list of
 * titles and its order from that. The gamelist.xml is read first and the DAT merged after it,
 * since FillIn keeps a text that is already there. The merged games are keyed by archive name and
 * handed to GameLibrary, which matches them to the archives by index. A library made from
 * LaterFacts instead starts with empty slots, which Title and Facts fill on first use without a
 * lock, so one thread at a time may use it.
 */
#include "library/GameLibrary.h"

#include <algorithm>
#include <numeric>

#include "library/MetadataRead.h"
#include "library/SetCheck.h"
#include "library/TitleOrder.h"
#include "platform/AsciiCase.h"
#include "platform/ExactFiles.h"
#include "platform/FileNames.h"
#include "support/GameTitle.h"

namespace zt::library {

// An empty `romDir` is searched as ".", but the paths returned are built from `romDir` as given.
MetadataFiles FindMetadataFiles(const std::string& romDir, const std::string& datSetting) {
  MetadataFiles files;
  const std::string dir = romDir.empty() ? std::string(".") : romDir;
  // The usual spelling needs no look through a folder of thousands of names.
  const platform::EntryInfo usual = platform::ExactEntry(InFolder(dir, "gamelist.xml"));
  if (usual.isFile) files.gameList = InFolder(romDir, "gamelist.xml");
  if (!datSetting.empty()) files.dat = datSetting;
  // With both files known the folder is not listed at all, which a DAT named in the settings and a
  // gamelist.xml in its usual spelling achieve.
  if (!files.gameList.empty() && !files.dat.empty()) return files;
  // One read of the folder for both.
  std::vector<std::string> lists, dats;
  platform::VisitPlainFileNames(dir, {"gamelist.xml", "*.dat"}, [&](std::string_view name) {
    (platform::MatchMask(name, "gamelist.xml") ? lists : dats).emplace_back(name);
  });
  // Where several spellings of the name exist, the first one visited is taken.
  if (files.gameList.empty() && !lists.empty()) files.gameList = InFolder(romDir, lists.front());
  // A DAT is taken from the folder only when it is the sole one: with "a.dat" and "b.dat" there,
  // `dat` stays empty.
  if (files.dat.empty() && dats.size() == 1) files.dat = InFolder(romDir, dats.front());
  return files;
}

// The six texts are filled only where empty: a title from the gamelist.xml stays, while a missing
// year comes from the DAT. Favourite, play count and last start are left as they are.
void FillIn(GameFacts& into, GameFacts&& from) {
  for (auto field : {&GameFacts::title, &GameFacts::year, &GameFacts::maker, &GameFacts::publisher,
                     &GameFacts::genre, &GameFacts::players})
    if ((into.*field).empty()) into.*field = std::move(from.*field);
  // These fields are replaced even when `from` has them empty, so the names and the ROM list come
  // from one source.
  into.datName = std::move(from.datName);
  into.cloneOf = std::move(from.cloneOf);
  into.romOf = std::move(from.romOf);
  into.roms = std::move(from.roms);
  into.listsRoms = from.listsRoms;
}

Metadata ReadMetadata(const MetadataFiles& files, const std::string& romDir, const ArchiveIndex& present,
                      std::optional<MetadataRead> gameList) {
  Metadata meta = ReadGameListMetadata(files, romDir, present, std::move(gameList));
  if (!files.dat.empty()) AddDat(meta, files.dat, present);
  return meta;
}

// When `files` names no gamelist.xml the result is empty, and a `gameList` passed in is ignored.
Metadata ReadGameListMetadata(const MetadataFiles& files, const std::string& romDir, const ArchiveIndex& present,
                              std::optional<MetadataRead> gameList) {
  Metadata meta;
  if (!files.gameList.empty()) {
    // Read ahead, the games are named as written: without a DAT to join them
    // by the names on disk, the library matches them itself (see below).
    MetadataRead read = !gameList              ? ReadGameList(files.gameList, romDir, &present)
                        : files.dat.empty() ? std::move(*gameList)
                                            : KeptFor(std::move(*gameList), present);
    if (read.problem) meta.problems.push_back(std::move(*read.problem));
    meta.games = std::move(read.games);
  }
  return meta;
}

bool AddDat(Metadata& meta, const std::string& dat, const ArchiveIndex& present, std::stop_token stop) {
  MetadataRead read = ReadDat(dat, present, stop);
  // Checked before the merge, so that a stopped read leaves `meta` as it was.
  if (read.stopped) return false;
  AddDatRead(meta, std::move(read));
  return true;
}

void AddDatRead(Metadata& meta, MetadataRead read) {
  if (read.problem) meta.problems.push_back(std::move(*read.problem));
  // The index operator makes an empty entry for a game that the gamelist.xml lacks, and FillIn
  // then takes all its texts from the DAT.
  for (auto& [archive, facts] : read.games) FillIn(meta.games[archive], std::move(facts));
}

void KeepShownFacts(Metadata& meta, const GameLibrary& before) {
  for (std::size_t i = 0; i < before.size(); ++i) {
    // For a library with later facts this reads them now, for each archive in turn.
    const GameFacts* known = before.Facts(i);
    if (!known) continue;
    GameFacts& into = meta.games[before.Archive(i)];
    // Copied, not moved, as `before` keeps its facts. The ROM list and the DAT's names are not
    // carried over.
    for (auto field : {&GameFacts::title, &GameFacts::year, &GameFacts::maker, &GameFacts::publisher,
                       &GameFacts::genre, &GameFacts::players})
      if ((into.*field).empty()) into.*field = known->*field;
  }
}

GameLibrary::GameLibrary(std::vector<std::string> archives, Metadata metadata)
    : archives_(std::move(archives)), games_(std::move(metadata.games)), problems_(std::move(metadata.problems)) {
  titles_.reserve(archives_.size());
  facts_.reserve(archives_.size());
  std::size_t matched = 0;
  for (const std::string& archive : archives_) {
    const auto it = games_.find(archive);
    // The pointers lead into the nodes of `games_`, which stay in place as long as no entry is
    // erased, even when the map is moved.
    facts_.push_back(it == games_.end() ? nullptr : &it->second);
    matched += it != games_.end();
  }
  // Games named in another letter case than on disk (or not there at all):
  // looked up without regard to case, only when there are any.
  if (matched < games_.size()) {
    std::unordered_map<std::string, const GameFacts*> folded;
    // Of names that differ only in case, the one the map happens to yield first is kept.
    for (const auto& [name, facts] : games_) folded.try_emplace(platform::LowerAscii(name), &facts);
    for (std::size_t i = 0; i < archives_.size(); ++i) {
      // An exact match from the first pass takes precedence over a folded one.
      if (facts_[i]) continue;
      const auto it = folded.find(platform::LowerAscii(archives_[i]));
      if (it != folded.end()) facts_[i] = it->second;
    }
  }
  for (std::size_t i = 0; i < archives_.size(); ++i) {
    // One full title is enough to set `fullNames_`, and the whole list, with its titles made from
    // archive names, is then sorted by title.
    if (facts_[i] && !facts_[i]->title.empty()) {
      titles_.push_back(facts_[i]->title);
      fullNames_ = true;
    } else {
      titles_.push_back(GameTitle(archives_[i]));
    }
  }
  if (fullNames_) {
    order_ = TitleOrder(titles_);
  } else {
    order_.resize(archives_.size());
    // Without full names the order is the archives' own: three archives give 0, 1, 2.
    std::iota(order_.begin(), order_.end(), std::size_t{0});
  }
}

// `order` is taken unchecked and must hold indexes into `archives`. The slots are sized from
// `archives_`, which is declared first and so is already filled.
GameLibrary::GameLibrary(std::vector<std::string> archives, std::vector<std::size_t> order, bool fullNames,
                         std::shared_ptr<const LaterFacts> facts)
    : archives_(std::move(archives)),
      titles_(archives_.size()),
      facts_(archives_.size(), nullptr),
      later_(std::move(facts)),
      asked_(archives_.size(), false),
      titled_(archives_.size(), false),
      order_(std::move(order)),
      fullNames_(fullNames) {}

const std::string& GameLibrary::Title(std::size_t i) const {
  if (later_ && !titled_[i]) {
    // A flag marks the title as asked for, since an empty string could also be a real answer.
    titled_[i] = true;
    titles_[i] = later_->TitleOf(i);
  }
  return titles_[i];
}

const GameFacts* GameLibrary::Facts(std::size_t i) const {
  if (later_ && !asked_[i]) {
    // Set whatever the answer, so a game without facts is not looked up again at each call.
    asked_[i] = true;
    if (std::optional<GameFacts> facts = later_->Of(i)) {
      // Each GameFacts has its own allocation, so pointers handed out earlier stay valid when
      // `made_` grows.
      made_.push_back(std::make_unique<GameFacts>(std::move(*facts)));
      facts_[i] = made_.back().get();
    }
  }
  return facts_[i];
}

std::optional<std::size_t> GameLibrary::Find(const std::string& archive) const {
  // Asked for a game at a time: a look through the names costs less than
  // the maps a start-up would build for it.
  const auto exact = std::find(archives_.begin(), archives_.end(), archive);
  if (exact != archives_.end()) return std::size_t(exact - archives_.begin());
  for (std::size_t i = 0; i < archives_.size(); ++i)
    if (platform::EqualNoCaseAscii(archives_[i], archive)) return i;
  return std::nullopt;
}

} // namespace zt::library
