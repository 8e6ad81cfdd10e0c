/*
 * Turns the kernel's inotify reports about one folder into names added and removed, handed to a
 * callback. The constructor sets a single non-blocking watch, and Drain reads the queue until it
 * is empty. Once a report shows that events were lost or the folder is gone, lost_ stays set and
 * later calls fail at once.
 */
#include "platform/FolderWatch.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

namespace zt::platform {

namespace {

constexpr uint32_t kNames = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO;
// The folder itself gone or replaced: its name no longer leads to what is watched.
constexpr uint32_t kFolderGone = IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT | IN_IGNORED | IN_Q_OVERFLOW;

} // namespace

FolderWatch::FolderWatch(const std::string& dir) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
  if (fd_ && ::inotify_add_watch(fd_.get(), dir.c_str(), kNames | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR |
                                                          IN_DONT_FOLLOW) < 0)
    fd_.Reset();
}

bool FolderWatch::Drain(const std::function<void(Change, std::string_view name)>& each) {
  if (!ok()) return false;
  alignas(inotify_event) char buffer[64 * 1024];
  for (;;) {
    const ssize_t got = ::read(fd_.get(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 && errno == EAGAIN) return true;
    if (got <= 0) {
      lost_ = true;
      return false;
    }
    for (ssize_t at = 0; at < got;) {
      inotify_event event;
      std::memcpy(&event, buffer + at, sizeof event);
      const char* name = buffer + at + sizeof event;
      at += static_cast<ssize_t>(sizeof event + event.len);
      // Names from earlier events have already reached `each` by now, so a false result can follow
      // a partial update.
      if (event.mask & kFolderGone) {
        lost_ = true;
        return false;
      }
      if (event.len == 0) continue;
      // The kernel pads names with NULs, so event.len can exceed the name: "a.gb" comes with a len
      // of 16.
      const std::string_view text(name, ::strnlen(name, event.len));
      each(event.mask & (IN_CREATE | IN_MOVED_TO) ? Change::Added : Change::Removed, text);
    }
  }
}

} // namespace zt::platform
