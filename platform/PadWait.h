#pragma once
// What the pad worker sleeps on: a wake-up any thread can give, the open
// pads' device files, and the folder their device files appear in. Nothing
// here wakes by itself; a time limit is the caller's.
#include <map>

namespace zt::platform {

class PadWait final {
 public:
  PadWait();
  ~PadWait();
  PadWait(const PadWait&) = delete;
  PadWait& operator=(const PadWait&) = delete;

  /// False when the wake-up could not be made: Wait then returns at once.
  bool Ok() const { return wake_ >= 0; }
  /// Ends the present Wait, or the next one at once. Any thread.
  void Wake();
  /// Watches the device file of pad `id` for input; false when it cannot
  /// be opened here (a pad SDL reads by other means).
  bool Watch(int id, const char* path);
  void Unwatch(int id);

  /// Sleeps until woken, a watched device has input or `limitMs` passes
  /// (-1: no limit). True when a device file came, went or changed.
  bool Wait(int limitMs);

 private:
  void WatchDevices();
  bool DrainNotify();

  int wake_ = -1;     // an eventfd
  int notify_ = -1;   // inotify on the input devices' folder (or /dev until it exists)
  int folder_ = -1;   // the watch on /dev/input, once it exists
  std::map<int, int> pads_;  // pad id -> our own descriptor of its device
};

} // namespace zt::platform
