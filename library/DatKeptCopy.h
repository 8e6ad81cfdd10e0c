#pragma once
// What a DAT said of the ROM folder's archives, kept between runs
// ($XDG_CACHE_HOME/zentrox-manager/dat-names) so that a DAT and a list that
// have not changed are not read again at each start.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "library/GameLibrary.h"
#include "library/MetadataRead.h"

namespace zt::library {

/// The DAT file as it is now: which file, its size and its times.
struct DatStamp {
  std::uint64_t device = 0, inode = 0, size = 0;
  std::int64_t modifiedNs = 0, changedNs = 0;
};

/// The stamp of the file at `dat` (links followed), or nothing when it is no
/// regular file, or when it changed too lately for its times to tell a
/// change within the same tick of the file system's clock from none.
std::optional<DatStamp> StampOfDat(const std::string& dat);

/// What was kept of a DAT for one list of archives, checked whole when
/// loaded, each game's facts read from it when asked for.
class KeptDatNames final {
 public:
  /// The copy kept for exactly `archives` (the list's names in its order)
  /// from the DAT at `dat`, when it still has the stamp `now` and every byte
  /// of the copy is as written; else nothing.
  static std::shared_ptr<const KeptDatNames> Load(const std::string& dat, const DatStamp& now,
                                                  const std::vector<std::string>& archives);
  /// True when the DAT names the list's archive `archive`.
  bool Has(std::size_t archive) const { return at_[archive] != 0xffffffffu; }
  /// The DAT's full name of the list's archive `archive`, "" when none.
  std::string_view Title(std::size_t archive) const;
  /// What the DAT says of the list's archive `archive`.
  std::optional<GameFacts> Facts(std::size_t archive) const;
  /// The list's title order with the DAT's names alone, as kept.
  const std::vector<std::size_t>& Order() const { return order_; }
  /// True when the DAT names some archive of the list.
  bool FullNames() const { return fullNames_; }

 private:
  KeptDatNames() = default;
  std::string data_;
  std::vector<std::uint32_t> at_;      // per archive of the list, where its game begins in data_
  std::vector<std::uint32_t> length_;  // and its length there
  std::vector<std::size_t> order_;
  bool fullNames_ = false;
};

/// The library of `archives` with the gamelist.xml's part `gameList` (by
/// the archives' names on disk) and the DAT's names kept in `kept` for the
/// same list: as GameLibrary(archives, ReadMetadata(...)) makes it, each
/// game's facts joined when first asked for.
GameLibrary KeptDatLibrary(std::vector<std::string> archives, Metadata gameList,
                           std::shared_ptr<const KeptDatNames> kept);

/// The games kept for exactly `archives` (the list's names in its order)
/// from the DAT at `dat`, when it still has the stamp `now`; else nothing.
std::optional<MetadataRead> LoadKeptDat(const std::string& dat, const DatStamp& now,
                                        const std::vector<std::string>& archives);

/// Keeps what `read` (an undamaged read of `dat`, begun with the file at
/// `stamp`) says of `archives`, in place of what was kept; a failure only
/// means the next start reads the DAT.
void KeepDat(const std::string& dat, const DatStamp& stamp, const std::vector<std::string>& archives,
             const MetadataRead& read);

} // namespace zt::library
