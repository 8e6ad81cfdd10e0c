#pragma once
// The games of the ROM folder with what the metadata files say of them: a
// title for each (the full name, else the title of the archive's name), the
// title order, and a look-up by archive name.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/ArchiveIndex.h"
#include "library/GameFacts.h"
#include "library/MetadataRead.h"

namespace zt::library {

/// The metadata files that describe the ROM folder's games.
struct MetadataFiles {
  std::string gameList;  // the folder's gamelist.xml, or ""
  std::string dat;       // the DAT named in the settings, else the folder's one *.dat, or ""
  bool operator==(const MetadataFiles&) const = default;
};

/// Finds the metadata files of `romDir` (names matched without regard to
/// case); `datSetting`, when not empty, is the DAT the user named.
MetadataFiles FindMetadataFiles(const std::string& romDir, const std::string& datSetting);

/// What the metadata files say of the archives in `present`.
struct Metadata {
  std::unordered_map<std::string, GameFacts> games;  // by archive name (as on disk, or as a gamelist.xml writes it)
  std::vector<ReadProblem> problems;                 // one per damaged file
};

/// Reads both files; a gamelist.xml's names come before a DAT's
/// descriptions, which fill in what it leaves out. A damaged file adds
/// nothing but its problem. `gameList`, when given, is the gamelist.xml
/// read already (its every game, see ReadGameList).
Metadata ReadMetadata(const MetadataFiles& files, const std::string& romDir, const ArchiveIndex& present,
                      std::optional<MetadataRead> gameList = std::nullopt);

/// The gamelist.xml's part of ReadMetadata: what it says, ready for the
/// DAT's part (AddDat) when `files` names a DAT.
Metadata ReadGameListMetadata(const MetadataFiles& files, const std::string& romDir, const ArchiveIndex& present,
                              std::optional<MetadataRead> gameList = std::nullopt);

/// The DAT's part of ReadMetadata: its descriptions fill in what `meta`
/// leaves out; a damaged DAT adds its problem alone. False, with `meta`
/// untouched, when the read was stopped through `stop`.
bool AddDat(Metadata& meta, const std::string& dat, const ArchiveIndex& present, std::stop_token stop = {});

/// Fills what `into` leaves empty from `from` (a DAT's facts after a
/// gamelist.xml's), with the DAT's own fields.
void FillIn(GameFacts& into, GameFacts&& from);

/// AddDat of a DAT read already (or kept since its last read).
void AddDatRead(Metadata& meta, MetadataRead read);

/// Facts a library reads for a game when first asked for.
class LaterFacts {
 public:
  virtual ~LaterFacts() = default;
  /// What is known of game `game`, or nothing.
  virtual std::optional<GameFacts> Of(std::size_t game) const = 0;
  /// The title game `game` is shown with.
  virtual std::string TitleOf(std::size_t game) const = 0;
};

class GameLibrary;

/// The metadata files of a ROM folder found, and its gamelist.xml read, on a
/// worker thread while the program starts.
struct MetadataAhead {
  MetadataFiles files;
  std::optional<MetadataRead> gameList;  // every game it names; nothing without a gamelist.xml or with `library`
  /// The library made ahead for the archives the folder was last seen with
  /// (see LibraryAheadFor), with the games it was made from.
  std::shared_ptr<GameLibrary> library;
  std::function<MetadataRead()> games;  // every game `library` was made from, read when asked
};

/// Starts finding the metadata files of `romDir` (with the DAT the settings
/// name, `datSetting`) and reading its gamelist.xml, on a worker thread.
/// Touches no Qt object but the XML reader's own, so it may start before the
/// application object. One at a time: a second start waits for the first.
void StartMetadataReadAhead(const std::string& romDir, const std::string& datSetting);

/// Uses up the read-ahead: what it found when it was of `romDir` and
/// `datSetting` and neither the folder nor its gamelist.xml has changed since.
std::optional<MetadataAhead> TakeMetadataReadAhead(const std::string& romDir, const std::string& datSetting);

/// Fills in, from `before`, what `meta` leaves out of the facts shown
/// (title, year, maker, publisher, genre, players) of each archive that
/// `before` knew: the titles shown stay while a DAT is read again.
void KeepShownFacts(Metadata& meta, const GameLibrary& before);

/// Waits until the read-ahead's copy for the next start is kept (or given up).
void WaitForKeptGameList();

/// The library read ahead when it was made for exactly `archives` (the
/// list's names in its order); else nothing, and `ahead.gameList` then holds
/// the games it was made from, for the list to match itself.
std::optional<GameLibrary> LibraryAheadFor(MetadataAhead& ahead, const std::vector<std::string>& archives);

class GameLibrary final {
 public:
  GameLibrary() = default;
  /// The archives in the list's order (by name) with what is known of them.
  GameLibrary(std::vector<std::string> archives, Metadata metadata);
  /// The library as an earlier start made it: the archives and their order
  /// as given, each game's title and facts read from `facts` when first asked
  /// for (on the thread that uses the library).
  GameLibrary(std::vector<std::string> archives, std::vector<std::size_t> order, bool fullNames,
              std::shared_ptr<const LaterFacts> facts);

  std::size_t size() const { return archives_.size(); }
  const std::vector<std::string>& Archives() const { return archives_; }
  const std::string& Archive(std::size_t i) const { return archives_[i]; }
  /// The title shown: the full name, else GameTitle of the archive's name.
  const std::string& Title(std::size_t i) const;
  /// What the metadata say of the game, or nullptr.
  const GameFacts* Facts(std::size_t i) const;
  /// True when some game has a full name: the list is then in title order.
  bool HasFullNames() const { return fullNames_; }

  /// The archives' indexes in the order the list shows them: by title when
  /// some game has a full name, else the archives' own order.
  const std::vector<std::size_t>& Order() const { return order_; }

  /// The index of the archive named exactly `archive`, else of one named so
  /// without regard to case.
  std::optional<std::size_t> Find(const std::string& archive) const;

  const std::vector<ReadProblem>& Problems() const { return problems_; }

  /// The games it was made from, by their names in the metadata files (none
  /// for a library whose facts come later).
  const std::unordered_map<std::string, GameFacts>& Games() const { return games_; }

 private:
  std::vector<std::string> archives_;
  mutable std::vector<std::string> titles_;
  mutable std::vector<const GameFacts*> facts_;
  std::unordered_map<std::string, GameFacts> games_;
  // A library from an earlier start reads a game's facts when first asked.
  std::shared_ptr<const LaterFacts> later_;
  mutable std::vector<bool> asked_, titled_;
  mutable std::vector<std::unique_ptr<GameFacts>> made_;
  std::vector<std::size_t> order_;
  std::vector<ReadProblem> problems_;
  bool fullNames_ = false;
};

} // namespace zt::library
