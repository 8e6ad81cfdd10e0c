#pragma once
// Files named by the exact bytes of their path: no case resolution and no
// text conversion of the name.
#include <cstdint>
#include <string>

namespace zt::platform {

struct EntryInfo {
  bool exists = false;         // the path leads somewhere (links followed)
  bool isFile = false;         // a regular file (links followed)
  bool isDir = false;          // a folder (links followed)
  bool isLink = false;         // the entry itself is a symbolic link (also a dangling one)
  std::int64_t modifiedNs = 0; // last change of the contents, ns since the epoch
  std::int64_t changedNs = 0;  // last change of the entry's status, ns since the epoch
  std::uint64_t device = 0;    // with `inode`, which file or folder it is (links followed)
  std::uint64_t inode = 0;
  std::uint64_t size = 0;      // bytes, for a file
};

/// The entry that exactly `path` names ("" is the current folder).
EntryInfo ExactEntry(const std::string& path);

/// ExactEntry of a folder, looked at through the folder opened: a network
/// file system checks a folder's stamps with its server when it is opened,
/// where a plain look-up may answer from its cache. Nothing (exists false)
/// when `path` cannot be opened as a folder.
EntryInfo OpenedFolderEntry(const std::string& path);

/// Appends `data` to the file (created when missing); false on an error.
bool AppendToFile(const std::string& path, const std::string& data);

/// Renames `from` to exactly `to`; fails when `to` exists, and where the file
/// system cannot refuse an existing target in the same step.
bool RenameNoReplaceExact(const std::string& from, const std::string& to);

/// The wall-clock time now, in the same scale as the stamps of EntryInfo.
std::int64_t WallClockNs();

} // namespace zt::platform
