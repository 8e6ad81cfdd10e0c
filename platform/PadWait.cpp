#include "platform/PadWait.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/inotify.h>
#include <unistd.h>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace zt::platform {

namespace {

constexpr const char* kInputFolder = "/dev/input";

// Reads what a descriptor holds so that poll sleeps again.
void Drain(int fd) {
  char buffer[4096];
  while (read(fd, buffer, sizeof buffer) > 0) {
  }
}

} // namespace

PadWait::PadWait() {
  wake_ = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  notify_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  WatchDevices();
}

PadWait::~PadWait() {
  for (auto& [id, fd] : pads_) close(fd);
  if (notify_ >= 0) close(notify_);
  if (wake_ >= 0) close(wake_);
}

void PadWait::WatchDevices() {
  if (notify_ < 0 || folder_ >= 0) return;
  folder_ = inotify_add_watch(notify_, kInputFolder, IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO);
  // With no input folder yet (a machine with no input devices), /dev tells
  // when it comes.
  if (folder_ < 0) inotify_add_watch(notify_, "/dev", IN_CREATE | IN_MOVED_TO);
}

void PadWait::Wake() {
  const std::uint64_t one = 1;
  if (wake_ >= 0) (void)!write(wake_, &one, sizeof one);
}

bool PadWait::Watch(int id, const char* path) {
  Unwatch(id);
  if (!path || !*path) return false;
  // Each reader of an input device gets its own copy of the events, so this
  // one takes none from SDL.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  pads_[id] = fd;
  return true;
}

void PadWait::Unwatch(int id) {
  if (auto it = pads_.find(id); it != pads_.end()) {
    close(it->second);
    pads_.erase(it);
  }
}

bool PadWait::DrainNotify() {
  bool changed = false;
  alignas(inotify_event) char buffer[4096];
  ssize_t n;
  while ((n = read(notify_, buffer, sizeof buffer)) > 0) {
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->wd == folder_) changed = true;
      at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
    }
  }
  if (folder_ < 0) {
    WatchDevices();
    changed = folder_ >= 0;
  }
  return changed;
}

bool PadWait::Wait(int limitMs) {
  if (!Ok()) return false;
  std::vector<pollfd> fds{{wake_, POLLIN, 0}};
  if (notify_ >= 0) fds.push_back({notify_, POLLIN, 0});
  for (auto& [id, fd] : pads_) fds.push_back({fd, POLLIN, 0});
  if (poll(fds.data(), fds.size(), limitMs) <= 0) return false;
  bool changed = false;
  for (const pollfd& p : fds) {
    if (!(p.revents & (POLLIN | POLLERR | POLLHUP))) continue;
    if (p.fd == notify_) changed = DrainNotify() || changed;
    else Drain(p.fd);
  }
  // A pulled-out pad's file reports a hang-up until SDL closes the pad.
  for (auto it = pads_.begin(); it != pads_.end();) {
    const bool gone = std::any_of(fds.begin(), fds.end(), [&](const pollfd& p) {
      return p.fd == it->second && (p.revents & (POLLERR | POLLHUP | POLLNVAL));
    });
    if (gone) {
      close(it->second);
      it = pads_.erase(it);
    } else {
      ++it;
    }
  }
  return changed;
}

} // namespace zt::platform
