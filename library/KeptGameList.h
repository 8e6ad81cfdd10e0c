#pragma once
// The games of a gamelist.xml kept in the user's cache folder from one start
// to the next, with the rows of the list of archives they were last matched
// to (each archive's game and the title order): a start that finds the file
// and the list as they were reads no XML and matches and sorts nothing.
// Nothing in the copy is used unless it was kept for the same folder, files
// and stamps, and every byte of it is as written (a CRC-32 over it all).
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "library/GameLibrary.h"
#include "platform/ExactFiles.h"

namespace zt::library {

/// Which file, at which state: the same stamps, the same contents.
struct FileStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0, changedNs = 0;
  bool operator==(const FileStamp&) const = default;
};

/// The stamp of an entry as ExactEntry or OpenedFolderEntry found it.
FileStamp StampOf(const platform::EntryInfo& entry);

/// How long a file must have stood unchanged before a read for the read to
/// be kept: a change within the same tick of the file system's clock (FAT's
/// is two seconds) leaves the stamps as they were.
inline constexpr std::int64_t kKeptSettleNs = 2'000'000'000;

/// The rows of one list of archives: each archive's game (an index into the
/// games kept, or kNoGame) and the list's order.
struct KeptRows {
  static constexpr std::uint32_t kNoGame = 0xffffffffu;
  std::vector<std::string> archives;
  std::vector<std::uint32_t> game;
  std::vector<std::uint32_t> order;
};

/// What a copy is kept for.
struct KeptKey {
  std::string romDir, datSetting;
  MetadataFiles files;                // found in the folder at `folder`
  std::optional<FileStamp> folder;    // the ROM folder's stamp when the files were found; none when too recent
  FileStamp gameList;                 // the gamelist.xml's stamp before its read
};

/// One copy as loaded: checked whole, its facts read for a game when asked.
class KeptGameList final : public LaterFacts {
 public:
  /// The copy in `file` when it was kept for `romDir` and `datSetting` and
  /// is whole; nothing when it is missing, for another folder, or damaged in
  /// any way (cut short, a byte changed, counts or rows that do not fit).
  static std::shared_ptr<const KeptGameList> Load(const std::string& file, const std::string& romDir,
                                                  const std::string& datSetting);

  /// What the copy was kept for.
  const KeptKey& For() const { return for_; }
  /// True when the copy holds the rows of a list.
  bool HasRows() const { return rows_ > 0; }

  /// Every game kept, by its name as the gamelist.xml writes it.
  MetadataRead Games() const;

  /// The library of the rows kept: the archives and order as they were, each
  /// game's title and facts read from the copy when first asked for.
  static GameLibrary Library(const std::shared_ptr<const KeptGameList>& kept);

  /// The facts of row `game`'s game, read from the copy.
  std::optional<GameFacts> Of(std::size_t game) const override;
  /// Row `game`'s title: its game's full name, else GameTitle of its archive.
  std::string TitleOf(std::size_t game) const override;

  /// The text of this copy kept for `key` instead (the same games and rows).
  std::string TextFor(const KeptKey& key) const;

 private:
  GameFacts FactsAt(std::uint32_t entry) const;
  std::string_view Body() const { return std::string_view(data_).substr(bodyAt_); }
  /// The fields of game `entry`, one after the other.
  std::string_view EntryText(std::uint32_t entry) const;
  /// Row `row`'s full name, "" for none.
  std::string_view FullName(std::size_t row) const;

  std::string data_;
  KeptKey for_;
  std::size_t bodyAt_ = 0;       // where the games begin in data_
  std::size_t games_ = 0, gamesBytes_ = 0;
  std::size_t rows_ = 0;         // the rows' archives follow the games
  std::vector<std::uint32_t> game_, order_;
  std::vector<std::uint32_t> rowAt_;    // where each row's archive begins in Body()
  std::vector<std::uint32_t> entryAt_;  // where each game's fields begin in Body()
};

/// The text of a copy: `games` (by their names as written), with `rows`
/// when given (whose game indexes count the games in `games`' own order).
std::string KeptGameListText(const KeptKey& key, const std::unordered_map<std::string, GameFacts>& games,
                             const KeptRows* rows);

/// Keeps a copy in `file` through a temporary name and a rename; false when
/// not kept. A gamelist.xml changed less than kKeptSettleNs before the read
/// (begun at `readAtNs`, see WallClockNs) is not kept.
bool KeepGameList(const std::string& file, const KeptKey& key, std::int64_t readAtNs, const std::string& text);

/// The rows of `library` (built from `games`) for KeptGameListText.
KeptRows RowsOf(const GameLibrary& library, const std::unordered_map<std::string, GameFacts>& games);

} // namespace zt::library
