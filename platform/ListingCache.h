#pragma once
// A folder's listing kept from one run of the program to the next: a large
// ROM folder then need not be read at every start. The kept list is used
// only while the folder is the same one with the same stamps as when it was
// read; any entry added, removed or renamed changes the folder's stamps.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "platform/ExactFiles.h"

namespace zt::platform {

/// The file the listing is kept in, in the user's cache folder.
std::string ListingCacheFile();

/// The names kept in `file` for `dir` read with `masks`, when the folder's
/// entry `now` is the very one they were read from; nothing otherwise (also
/// when the file is missing or damaged).
std::optional<std::vector<std::string>> LoadListing(const std::string& file, const std::string& dir,
                                                    const std::string& masks, const EntryInfo& now);

/// The same, the kept names handed to `take` as one block, in order, each
/// name followed by a NUL, with their count: true when they were; when
/// nothing is kept for the folder, false, and `take` is not called.
bool LoadListing(const std::string& file, const std::string& dir, const std::string& masks, const EntryInfo& now,
                 const std::function<void(std::string_view names, std::size_t count)>& take);

/// Calls `each` with every name of a block of NUL-ended names, in order.
template <class Each>
void ForEachEndedName(std::string_view names, Each&& each) {
  while (!names.empty()) {
    const std::size_t end = names.find('\0');
    each(names.substr(0, end));
    names.remove_prefix(end == std::string_view::npos ? names.size() : end + 1);
  }
}

/// Keeps `names`, read from `dir` with `masks` after its entry was `before`,
/// in `file`; true when kept. A folder changed too recently before the read
/// (at `nowNs`, see WallClockNs) is not kept: a change in the same tick of
/// the file system's clock would leave its stamps as they were.
bool StoreListing(const std::string& file, const std::string& dir, const std::string& masks,
                  const EntryInfo& before, std::int64_t nowNs, const std::vector<std::string>& names);

} // namespace zt::platform
