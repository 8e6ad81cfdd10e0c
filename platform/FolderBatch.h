#pragma once
// New files written into one folder as a batch: each takes an exact name that
// no entry holds (so two processes never take the same one), and the whole
// batch is made durable at its end: the write-back of each file starts as
// soon as it is written, and the batch waits once for all of them (one
// journal commit) instead of file by file. Other dirty data of the file
// system (a game folder just unpacked) is not waited for. A file is written
// without a name (O_TMPFILE) and linked to its name whole, so a run cut
// short leaves nothing behind; where that is not known, under a hidden name.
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

  /// Names of every entry of the folder, hidden ones too, from one listing.
  bool List(std::vector<std::string>& names);

  /// Writes `data` to a new file in the folder, without a name or under a
  /// hidden one; the next Name() names it.
  bool Write(const std::string& data);

  enum class NameResult { Named, Taken, Failed };
  /// Gives the file last written the exact `name` unless an entry holds it.
  NameResult Name(const std::string& name);

  /// Makes every file named so far durable under its name: their data, then
  /// the folder's entries.
  bool Sync();

  /// Removes the files named since the last Sync() (their copies were not
  /// made durable); the files written and not named go in any case.
  void DiscardUnsynced();

 private:
  struct Unsynced {
    std::string name;
    int fd = -1;  // open until its data is durable; -1 once it is
  };
  void DropPending();
  bool NameHidden(const std::string& name);
  bool SyncData(Unsynced& file);

  int dir_ = -1;
  const BatchFaults* faults_;
  std::string why_;
  bool anonymous_ = true;           // copies are written without a name (O_TMPFILE)
  std::string pending_;             // hidden name of the file written, when it has one
  int pendingFd_ = -1;
  std::vector<Unsynced> unsynced_;  // named since the last sync
  int syncError_ = 0;               // of a file synced early, reported by Sync()
  int writes_ = 0;
};

} // namespace zt::platform
