// The random skin pick never chooses "<none>".
#include <gtest/gtest.h>
#include "launch/Pipeline.h"

namespace {

// Checks that a draw maps to draw % (count - 1) + 1, which skips index 0: with 4 entries, draw 3
// gives 3 % 3 + 1 = 1, and 7 entries stay within 1 to 6.
TEST(SkinPick, MapsTheDrawOntoTheRealSkins) {
  EXPECT_EQ(RandomSkinIndex(2, 0), 1);
  EXPECT_EQ(RandomSkinIndex(2, kSkinPickRange - 1), 1);
  EXPECT_EQ(RandomSkinIndex(4, 0), 1);
  EXPECT_EQ(RandomSkinIndex(4, 1), 2);
  EXPECT_EQ(RandomSkinIndex(4, 2), 3);
  EXPECT_EQ(RandomSkinIndex(4, 3), 1);
  EXPECT_EQ(RandomSkinIndex(4, kSkinPickRange - 1), static_cast<int>((kSkinPickRange - 1) % 3) + 1);
  for (uint32_t r = 0; r < 1000; ++r) {
    const int index = RandomSkinIndex(7, r);
    EXPECT_GE(index, 1);
    EXPECT_LE(index, 6);
  }
}

} // namespace
