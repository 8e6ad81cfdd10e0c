#pragma once
// New files written into one folder as a batch: the files of a batch are
// written, their data put on the disk together (the write-back of each starts
// as soon as it is written, and the batch waits once for all of them), and
// only then does each take an exact name that no entry holds (so two
// processes never take the same one). Other dirty data of the file system (a
// game folder just unpacked) is not waited for. A file is written without a
// name (O_TMPFILE) and linked to its name whole, so a run cut short leaves
// nothing behind; where that is not known, under a hidden name.
//
// On a file system whose journal commits every change up to the one synced
// (ext4 with its journal, XFS), one commit at the folder's sync makes the
// files' allocations and their names durable together: the data is on the
// disk before its name is given, and the commit flushes the disk's cache
// before it is written. A change made after a name (the screenshot it copies
// deleted) is never durable without that name. Elsewhere (ext4 without a
// journal among them) each file is synced first.
//
// A screenshot deleted from a folder on another file system has a journal of
// its own, with no order against this folder's: there each name is made
// durable before the deletion it allows (DeletesNeedSyncedNames).
#include <functional>
#include <string>
#include <vector>

namespace zt::platform {

/// Failures a test makes happen inside a FolderBatch (errno values; 0: none).
struct BatchFaults {
  int writeAt = -1;       // the write of this file of the batch (from 0) fails
  int writeErrno = 0;     // ... with this error
  int syncErrno = 0;      // the batch's sync fails with this error
  std::function<void(const std::string& name)> beforeName;  // another process at work
  bool namedCopies = false;  // copies are written under hidden names, as without O_TMPFILE
  // How the batch is made durable: as the folder's file system allows, or
  // either way whatever it is.
  enum class Syncs { AsFound, EachFile, OneCommit };
  Syncs syncs = Syncs::AsFound;
  // Told each step that orders the batch against other folders: "name N"
  // after a name is given, "sync" after the folder's sync, "delete F" (by the
  // caller) after the file it copied is deleted.
  std::function<void(const std::string& step)> steps = nullptr;
};

class FolderBatch final {
 public:
  /// Opens the folder `dir` as given (no case lookup); ok() tells.
  explicit FolderBatch(const std::string& dir, const BatchFaults* faults = nullptr);
  ~FolderBatch();
  FolderBatch(const FolderBatch&) = delete;
  FolderBatch& operator=(const FolderBatch&) = delete;

  bool ok() const { return dir_ >= 0; }
  /// The system's reason for the last failure ("No space left on device").
  const std::string& why() const { return why_; }

  /// True when the folder's one sync after the names makes the files durable
  /// with them (an ordered journal); false when each file is synced first.
  bool OneCommit() const { return oneCommit_; }

  /// True when a deletion in the folder `from` may reach the disk before a
  /// name given here: `from` lies on another file system that keeps its
  /// contents across a crash (not tmpfs or ramfs). Unknown counts as true.
  bool DeletesNeedSyncedNames(const std::string& from) const;

  /// Names of every entry of the folder, hidden ones too, from one listing.
  bool List(std::vector<std::string>& names);

  /// Files written and not yet named that a batch may hold (each keeps a
  /// descriptor open until it is named).
  static constexpr size_t kMaxPending = 64;

  /// Copies the rest of the file open as `from` to a new file in the folder,
  /// without a name or under a hidden one (in the kernel where it can, else
  /// through one buffer); Name() names the written files in the order they came.
  bool Copy(int from);

  /// Waits until the data of every file written and not yet named is on the
  /// disk; where the folder's journal is not known to commit in order, each
  /// file is made durable itself.
  bool SyncWritten();

  enum class NameResult { Named, Taken, Failed };
  /// Gives the oldest file written and not yet named the exact `name`
  /// unless an entry holds it.
  NameResult Name(const std::string& name);

  /// Makes the names given so far durable (the folder's entries), and on an
  /// ordered journal the files they name with them.
  bool Sync();

  /// Removes the files written and not yet named.
  void DropPending();

 private:
  struct Pending {
    std::string hidden;  // its hidden name, when it has one
    int fd = -1;
  };
  bool NameHidden(const std::string& from, const std::string& name);
  bool CopyData(int from, int to);

  int dir_ = -1;
  const BatchFaults* faults_;
  std::string why_;
  bool anonymous_ = true;           // copies are written without a name (O_TMPFILE)
  bool oneCommit_ = false;          // the folder's sync commits the files' data with the names
  std::vector<Pending> pending_;  // written, not yet named, oldest first
  bool named_ = false;            // names given since the last Sync()
  int writes_ = 0;
  bool inKernel_ = true;   // copy_file_range copies between these files
  std::vector<char> buffer_;  // for copies made here
};

} // namespace zt::platform
