#pragma once
// File names with the Windows file system's rules on a POSIX file system:
// case-insensitive lookup, masks and the classic attribute bits.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "platform/Error.h"
#include "platform/PosixFiles.h"

namespace zt::platform {

// Attribute bits as the Win32 file search reports them.
enum FileAttr : unsigned {
  faReadOnly = 1,   // the user may not write the file
  faHidden = 2,     // the name starts with a dot
  faSystem = 4,     // never set
  faVolumeId = 8,   // never set
  faDirectory = 16,
  faArchive = 32,   // any regular file
};

struct DirEntry {
  std::string name;   // name within the folder, as stored on disk
  unsigned attrs = 0; // FileAttr bits
};

/// True when `name` matches the mask (`*` and `?`, ASCII case ignored; "*.*" matches all).
bool MatchMask(std::string_view name, std::string_view mask);

/// The path as stored on disk: each component that does not exist exactly is
/// looked up again without regard to ASCII case. Unresolvable rest stays as given.
std::string ResolveCase(const std::string& path);

/// An existing regular file (after case resolution; a link to a file counts).
bool FileExists(const std::string& path);

/// An existing folder (after case resolution).
bool DirExists(const std::string& path);

/// Any existing entry, links included, without following them.
bool EntryExists(const std::string& path);

/// Attributes of one entry (0 when missing).
unsigned GetAttributes(const std::string& path);

/// Entries of `dir` matching `mask` whose attributes pass the filter the Win32
/// search applies: hidden, system, volume and folder entries only when their
/// bit is in `attrMask`; "." and ".." come with folders. Unsorted.
std::vector<DirEntry> FindFiles(const std::string& dir, const std::string& mask, unsigned attrMask);

/// Names of the plain files of `dir` matching `mask`: no folders, no hidden
/// names. Cheaper than FindFiles for large folders: the entry type from the
/// folder listing is used, and only links and unknown types are looked at.
std::vector<std::string> FindPlainFileNames(const std::string& dir, const std::string& mask);

/// The same plain files for several masks in one read of the folder: each
/// name that matches any of `masks` goes to `take` once, in the folder's
/// order. Nothing when `masks` is empty or the folder cannot be read. With
/// `lookedAt`, it is set when some matching entry's kind had to be looked up
/// (a link, or a file system that does not say), so that the list depends
/// on more than the folder itself.
void VisitPlainFileNames(const std::string& dir, const std::vector<std::string>& masks,
                         const std::function<void(std::string_view)>& take, bool* lookedAt = nullptr);

/// Hands the name of every entry of the folder `dir` (hidden ones too, not
/// "." or "..") to `each`, from one listing and without looking at any
/// entry; false with the reason in `why`.
bool VisitEntryNames(const std::string& dir, const std::function<void(std::string_view name)>& each,
                     std::string& why);

/// Creates the folder with every missing parent; true when it exists afterwards.
bool CreateDirs(const std::string& path);

/// What is at exactly this path, without case resolution or following links.
enum class EntryKind { Missing, Link, Folder, Other };
EntryKind KindOf(const std::string& path);

/// Removes the empty folder of exactly this name (a link is removed as itself).
bool RemoveDir(const std::string& path);

/// Makes the file of exactly this name writable and removes it; a link is
/// removed as itself. A name in another case is not this file.
bool DeleteFileNormal(const std::string& path);

/// Renames a file; fails when the target exists (as MoveFile does).
bool RenameNoReplace(const std::string& from, const std::string& to);

/// Renames the file `from` to `to`, both exact names, replacing a file or
/// link there as itself, for files that need not survive a crash. ext4
/// writes a file renamed over another out on the spot (to keep the
/// replace-by-rename idiom safe), some milliseconds for a large one; here the
/// two are exchanged and the old one removed instead, so the name is never
/// missing. False, errno set, on failure.
bool RenameReplacing(const std::string& from, const std::string& to);

/// Identity of the folder or file a path leads to (links followed), equal for
/// two paths to the same one; empty when missing.
std::string FolderIdentity(const std::string& path);

/// True when the path itself is a symbolic link.
bool IsLink(const std::string& path);

/// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& data);

/// What OpenPlainFile found.
enum class PlainRead { Read, NotPlain, Failed };

/// Opens for reading a file of exactly this name that is a regular file
/// itself (`fd` holds it when Read): a symbolic link (never followed), a
/// folder or a device is NotPlain and not opened for reading. Failed (errno
/// set) when the file cannot be opened.
PlainRead OpenPlainFile(const std::string& path, UniqueFd& fd);

/// What ReadFileUpTo found.
enum class CappedRead { Read, TooLarge, Failed };

/// Reads a whole file of at most `limit` bytes. A larger one is not read
/// into memory: TooLarge, with `size` its size (at least limit + 1).
CappedRead ReadFileUpTo(const std::string& path, std::size_t limit, std::string& data, std::uint64_t& size);

/// Writes a whole file of exactly this name (its folder found without regard
/// to case) through a temporary name and a rename, never through a link; a
/// file whose name differs only in case is left as it is. False, the error
/// naming the file, on failure.
bool WriteWholeFile(const std::string& path, std::string_view data, Error* error = nullptr);

/// WriteWholeFile for a file that need not survive a crash, such as those of
/// the work folder: an existing one is replaced by RenameReplacing, without
/// ext4 writing the new one out on the spot.
bool WriteWorkFile(const std::string& path, std::string_view data, Error* error = nullptr);

class TempFile;

/// WriteWorkFile in two steps: Write() puts the bytes under a temporary name
/// beside `path` now, Commit() gives them `path` later; written and never
/// committed, they are removed with this object.
class StagedWorkFile final {
 public:
  StagedWorkFile();
  ~StagedWorkFile();
  StagedWorkFile(const StagedWorkFile&) = delete;
  StagedWorkFile& operator=(const StagedWorkFile&) = delete;

  /// False, the error naming the file, on failure.
  bool Write(const std::string& path, std::string_view data, Error* error = nullptr);
  /// Replaces what has the name as WriteWorkFile does. False, the error naming the file, on failure.
  bool Commit(Error* error = nullptr);

 private:
  std::unique_ptr<TempFile> file_;
  std::string target_;
};

} // namespace zt::platform
