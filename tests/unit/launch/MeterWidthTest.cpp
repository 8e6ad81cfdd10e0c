// The meter's highlighted width: extended precision, rounded half to even.
#include <gtest/gtest.h>
#include <cfenv>
#include "launch/MeterWidth.h"

namespace {

TEST(MeterWidth, TheRuleCasesForTheWidth147) {
  const std::pair<int, int> cases[] = {{0, 0},   {1, 1},   {5, 7},    {10, 15},  {25, 37},
                                       {50, 73}, {75, 110}, {99, 146}, {100, 147}};
  for (auto [percent, width] : cases) EXPECT_EQ(MeterWidth(147, percent), width) << percent << "%";
}

TEST(MeterWidth, EveryPercentMatchesTheExactProductExceptTheTieAtFifty) {
  // 147 x 0.01 x p is exact in decimal; only p = 50 gives a tie (73.5), and the
  // extended value of 0.01 lies just below it, so it rounds down to 73.
  for (int p = 0; p <= 100; ++p) {
    const int nearest = (147 * p + 50) / 100;
    EXPECT_EQ(MeterWidth(147, p), p == 50 ? 73 : nearest) << p << "%";
  }
}

TEST(MeterWidth, DoesNotDependOnTheCallersRoundingMode) {
  const int saved = std::fegetround();
  for (int mode : {FE_DOWNWARD, FE_UPWARD, FE_TOWARDZERO}) {
    std::fesetround(mode);
    EXPECT_EQ(MeterWidth(147, 10), 15);
    EXPECT_EQ(MeterWidth(147, 1), 1);
    EXPECT_EQ(std::fegetround(), mode);  // left as it was found
  }
  std::fesetround(saved);
}

TEST(MeterWidth, OtherWidthsRoundHalfToEven) {
  EXPECT_EQ(MeterWidth(100, 37), 37);
  // 50 x 0.01 comes out as exactly 0.5 in extended precision: true ties.
  EXPECT_EQ(MeterWidth(50, 1), 0);    // 0.5 -> 0
  EXPECT_EQ(MeterWidth(50, 3), 2);    // 1.5 -> 2
  EXPECT_EQ(MeterWidth(50, 37), 18);  // 18.5 -> 18
  EXPECT_EQ(MeterWidth(200, 100), 200);
}

} // namespace
