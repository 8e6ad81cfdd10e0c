/*
 * Keeps one folder's listing in a file: a text header, then the folder's path, the masks and the
 * NUL-ended names. StoreListing writes it only when the folder's stamps are old enough to tell a
 * later change apart. LoadListing hands the names back only after the header, path, masks and the
 * whole block of names have been checked. On a mismatch the load fails and the caller is left
 * without a list.
 */
#include "platform/ListingCache.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <algorithm>
#include <charconv>
#include <string_view>
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "platform/PosixFiles.h"

namespace zt::platform {

namespace {

constexpr std::string_view kMagic = "zentrox-manager folder listing 1\n";
// The coarsest clock a folder's stamps may come from: FAT's two seconds.
constexpr std::int64_t kSettleNs = 2'000'000'000;
constexpr std::uint64_t kMaxFileBytes = 256u << 20;

// Reads one unsigned or signed decimal and the separator after it.
template <class T>
bool ReadNumber(std::string_view& in, char separator, T& value) {
  // A number too large for T fails here, as does a minus sign for an unsigned T. The end is tested
  // before *end is read, since the view has no NUL to stop at.
  const auto [end, ec] = std::from_chars(in.data(), in.data() + in.size(), value);
  if (ec != std::errc() || end == in.data() + in.size() || *end != separator) return false;
  in.remove_prefix(static_cast<size_t>(end - in.data()) + 1);
  return true;
}

bool TakeBytes(std::string_view& in, size_t count, std::string_view& out) {
  // The count comes from the file, and substr alone would quietly shorten a count that is too
  // large.
  if (in.size() < count) return false;
  out = in.substr(0, count);
  in.remove_prefix(count);
  return true;
}

// A name a listing of plain files can hold: not empty, not hidden, no path.
bool ListableName(std::string_view name) {
  // Storing and loading both apply this rule, so a stored list is not refused later for its names.
  return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos;
}

} // namespace

std::string ListingCacheFile() {
  return CacheDir() + "/folder-listing";
}

bool LoadListing(const std::string& file, const std::string& dir, const std::string& masks, const EntryInfo& now,
                 const std::function<void(std::string_view names, std::size_t count)>& take) {
  if (!now.isDir) return false;
  // Exactly the file written, never through a link.
  const UniqueFd fd(::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat st;
  // The size is checked before ReadAll, so an oversized file is not read into memory.
  if (!fd || ::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode) || std::uint64_t(st.st_size) > kMaxFileBytes)
    return false;
  std::string data;
  if (!ReadAll(fd.get(), data)) return false;
  std::string_view in(data);
  if (!in.starts_with(kMagic)) return false;
  in.remove_prefix(kMagic.size());
  std::uint64_t device = 0, inode = 0, count = 0, dirBytes = 0, maskBytes = 0;
  std::int64_t modified = 0, changed = 0;
  if (!ReadNumber(in, ' ', device) || !ReadNumber(in, ' ', inode) || !ReadNumber(in, ' ', modified) ||
      !ReadNumber(in, ' ', changed) || !ReadNumber(in, ' ', count) || !ReadNumber(in, ' ', dirBytes) ||
      !ReadNumber(in, '\n', maskBytes))
    return false;
  if (device != now.device || inode != now.inode || modified != now.modifiedNs || changed != now.changedNs)
    return false;
  std::string_view keptDir, keptMasks;
  if (!TakeBytes(in, dirBytes, keptDir) || !TakeBytes(in, maskBytes, keptMasks)) return false;
  if (keptDir != dir || keptMasks != masks) return false;
  // Each name ends in a NUL, which no file name holds.
  if (count > in.size() || static_cast<std::uint64_t>(std::count(in.begin(), in.end(), '\0')) != count ||
      (!in.empty() && in.back() != '\0'))
    return false;
  // The whole block is checked before `take` runs, as names handed over could not be taken back.
  bool listable = true;
  ForEachEndedName(in, [&listable](std::string_view name) { listable = listable && ListableName(name); });
  if (!listable) return false;
  // The block points into `data`, which ends with this call: `take` must copy what it keeps.
  take(in, std::size_t(count));
  return true;
}

std::optional<std::vector<std::string>> LoadListing(const std::string& file, const std::string& dir,
                                                    const std::string& masks, const EntryInfo& now) {
  std::vector<std::string> names;
  const auto take = [&names](std::string_view block, std::size_t count) {
    names.reserve(count);
    ForEachEndedName(block, [&names](std::string_view name) { names.emplace_back(name); });
  };
  // A folder stored with no names gives an empty list here, which is not the same as nullopt.
  if (!LoadListing(file, dir, masks, now, take)) return std::nullopt;
  return names;
}

bool StoreListing(const std::string& file, const std::string& dir, const std::string& masks,
                  const EntryInfo& before, std::int64_t nowNs, const std::vector<std::string>& names) {
  if (!before.isDir) return false;
  // With a newest stamp of 8.5 s and nowNs at 10 s the age is 1.5 s, so nothing is kept; at 8 s it
  // would be. A stamp in the future gives a negative age and is refused too.
  if (nowNs - std::max(before.modifiedNs, before.changedNs) < kSettleNs) return false;
  if (!std::all_of(names.begin(), names.end(), [](const std::string& n) { return ListableName(n); }))
    return false;
  std::string data(kMagic);
  // The lengths go ahead of the texts, so a path may hold blanks or newlines: three names from
  // "/roms" with masks "*.gb" end the header with "3 5 4".
  data += std::to_string(before.device) + ' ' + std::to_string(before.inode) + ' ' +
          std::to_string(before.modifiedNs) + ' ' + std::to_string(before.changedNs) + ' ' +
          std::to_string(names.size()) + ' ' + std::to_string(dir.size()) + ' ' + std::to_string(masks.size()) +
          '\n';
  data += dir;
  data += masks;
  for (const std::string& name : names) {
    data += name;
    data += '\0';
  }
  // A path with no slash, or only a leading one, names no folder that would have to be created.
  const size_t slash = file.rfind('/');
  // A listing that cannot be kept costs the next start a read, nothing more.
  if (slash != std::string::npos && slash > 0 && !EnsurePrivateDir(file.substr(0, slash))) return false;
  return WriteWorkFile(file, data);
}

} // namespace zt::platform
