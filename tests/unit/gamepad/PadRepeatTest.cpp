// The auto-repeat of a held direction and the stick's dead zone.
#include <gtest/gtest.h>
#include "gamepad/PadRepeat.h"

namespace {

using zt::gamepad::DirectionRepeat;
using zt::gamepad::StickDirection;

TEST(DirectionRepeat, MovesOnThePressThenRepeatsAfterTheDelay) {
  DirectionRepeat r;
  EXPECT_EQ(r.NextIn(0), -1);
  EXPECT_TRUE(r.Hold(1, 1000));
  EXPECT_FALSE(r.Hold(1, 1010));  // still held: no new press
  EXPECT_EQ(r.NextIn(1000), DirectionRepeat::kDelayMs);
  // Due() counts the repeats since the last call, so the steps must run in time order. Held from
  // 1000, the first repeat falls 400 ms later at 1400, then one every 100 ms: the call at 1830
  // catches up on 1600, 1700 and 1800.
  struct Step { int64_t at; int moves; };
  const Step steps[] = {{1100, 0}, {1399, 0}, {1400, 1}, {1450, 0}, {1500, 1}, {1830, 3}, {1899, 0}, {1900, 1}};
  for (const Step& s : steps) EXPECT_EQ(r.Due(s.at), s.moves) << s.at;
  EXPECT_EQ(r.NextIn(1950), 50);
}

TEST(DirectionRepeat, ReleaseStopsAndTheOtherWayStartsAfresh) {
  DirectionRepeat r;
  r.Hold(-1, 0);
  EXPECT_EQ(r.Due(600), 3);
  EXPECT_FALSE(r.Hold(0, 650));
  EXPECT_EQ(r.Due(5000), 0);
  EXPECT_EQ(r.NextIn(5000), -1);
  EXPECT_TRUE(r.Hold(1, 5000));
  EXPECT_EQ(r.Direction(), 1);
  EXPECT_TRUE(r.Hold(-1, 5100));  // straight over to the other side
  // The reversal restarts the delay at 5100; counted from the press at 5000, a repeat would be due
  // at 5400.
  EXPECT_EQ(r.Due(5450), 0);
  EXPECT_EQ(r.Due(5500), 1);
}

TEST(StickDirection, DeadZoneAndHysteresis) {
  struct Case { int value, current, want; };
  // A centred stick needs 16000 to start a direction, a held one lasts down to 10000.
  const Case cases[] = {{0, 0, 0},          {15999, 0, 0},  {16000, 0, 1},    {-16000, 0, -1}, {-32768, 0, -1},
                        {32767, 0, 1},      {12000, 1, 1},  {10000, 1, 1},    {9999, 1, 0},    {-12000, -1, -1},
                        {-12000, 1, 0},     {-16000, 1, -1}, {12000, -1, 0}};
  for (const Case& c : cases) EXPECT_EQ(StickDirection(c.value, c.current), c.want) << c.value << " " << c.current;
}

} // namespace
