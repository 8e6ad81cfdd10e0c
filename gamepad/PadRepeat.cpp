/*
 * Turns a held direction into timed moves, and an axis value into a direction, on times the caller
 * passes in.
 */
#include "gamepad/PadRepeat.h"

#include <algorithm>

namespace zt::gamepad {

namespace {
constexpr int kPressAt = 16000;    // of 32767: the stick counts as pushed
constexpr int kReleaseAt = 10000;  // and as let go again below this
} // namespace

bool DirectionRepeat::Hold(int direction, int64_t nowMs) {
  if (direction == direction_) return false;
  direction_ = direction;
  nextMs_ = nowMs + kDelayMs;
  return direction_ != 0;
}

int DirectionRepeat::Due(int64_t nowMs) {
  if (direction_ == 0 || nowMs < nextMs_) return 0;
  // With nextMs_ at 1000 and nowMs at 1250 this gives 3 moves, and nextMs_ becomes 1300.
  const int moves = static_cast<int>((nowMs - nextMs_) / kIntervalMs) + 1;
  nextMs_ += moves * kIntervalMs;
  return moves;
}

int64_t DirectionRepeat::NextIn(int64_t nowMs) const {
  if (direction_ == 0) return -1;
  return std::max<int64_t>(0, nextMs_ - nowMs);
}

int StickDirection(int axisValue, int current) {
  // At -12000 a stick already up stays up, but one at rest stays at 0.
  const int threshold = current != 0 && (axisValue < 0) == (current < 0) ? kReleaseAt : kPressAt;
  if (axisValue <= -threshold) return -1;
  if (axisValue >= threshold) return 1;
  return 0;
}

} // namespace zt::gamepad
