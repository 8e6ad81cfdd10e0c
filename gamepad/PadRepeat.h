#pragma once
// The up/down direction of a pad (D-pad or left stick) with auto-repeat:
// one move on the press, then after a delay one move per interval.
#include <cstdint>

namespace zt::gamepad {

class DirectionRepeat final {
 public:
  static constexpr int64_t kDelayMs = 400;
  static constexpr int64_t kIntervalMs = 100;

  /// The held direction at `nowMs`: -1 up, 0 none, 1 down. True when this
  /// starts a new press, which moves at once.
  bool Hold(int direction, int64_t nowMs);
  /// The repeated moves due by `nowMs` since the last call.
  int Due(int64_t nowMs);
  /// Milliseconds until the next repeat is due; -1 while nothing is held.
  int64_t NextIn(int64_t nowMs) const;
  int Direction() const { return direction_; }

 private:
  int direction_ = 0;
  int64_t nextMs_ = 0;
};

/// The stick's up/down direction from its vertical axis, with a dead zone
/// and hysteresis so that a stick resting near the edge does not flicker.
int StickDirection(int axisValue, int current);

} // namespace zt::gamepad
