#pragma once
// The kernel's reports of the names that come and go in one folder
// (inotify), so a listing can be kept up to date without reading the
// folder again.
#include <functional>
#include <string>
#include <string_view>

#include "platform/PosixFiles.h"

namespace zt::platform {

class FolderWatch final {
 public:
  /// Watches nothing; ok() is false.
  FolderWatch() = default;
  /// Starts watching the folder `dir` (as given, no link followed); ok() tells.
  explicit FolderWatch(const std::string& dir);

  /// True while the reports are whole: the watch was set and none was lost.
  bool ok() const { return static_cast<bool>(fd_) && !lost_; }

  enum class Change { Added, Removed };
  /// Hands every name added or removed since the last call to `each`, in
  /// order, without waiting. False, now and from then on, when reports were
  /// lost (the kernel's queue overflowed, the folder was removed, moved or
  /// unmounted): the folder must then be listed afresh with a new watch.
  bool Drain(const std::function<void(Change, std::string_view name)>& each);

 private:
  UniqueFd fd_;
  bool lost_ = false;
};

} // namespace zt::platform
