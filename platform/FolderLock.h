#pragma once
// A lock on a folder that only one running program may hold at a time.
#include <memory>
#include <string>
#include "platform/Error.h"

namespace zt::platform {

/// Holds an exclusive lock on one folder (flock on the folder itself, so no
/// lock file is needed) for as long as it lives; ends with the process too.
class FolderLock final {
 public:
  FolderLock() = default;
  ~FolderLock();
  FolderLock(FolderLock&& other) noexcept;
  FolderLock& operator=(FolderLock&& other) noexcept;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;

  /// Outcome of TryHold.
  enum class Result { Held, HeldByAnother, Failed };

  /// Locks the folder at exactly `path` (a link is refused). HeldByAnother
  /// when another holder has it; Failed (the error naming the folder) when
  /// it cannot be opened or locked.
  static Result TryHold(const std::string& path, FolderLock& lock, Error* error = nullptr);

  bool Holds() const { return fd_ >= 0; }
  /// True while `path` still leads to the very folder locked (not to one
  /// made again or put in its place under that name).
  bool IsFolder(const std::string& path) const;
  /// Gives the lock up now.
  void Release();

 private:
  int fd_ = -1;
};

} // namespace zt::platform
