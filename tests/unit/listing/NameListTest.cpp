// Names kept end to end: every name comes back as it was given, in order,
// whatever its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "listing/NameList.h"

// Fills a NameList from a whole vector or by Add, then reads it back by index and through
// ToVector. The names mix short, long and non-UTF-8 ones, so a wrong boundary or a changed byte
// shows up as a mismatch.
TEST(NameList, GivesBackEveryNameAsGiven) {
  const std::vector<std::string> names = {
      "a.zip",
      "game_00001.zip",
      "a name longer than any short string is kept in place.zip",
      std::string("\xC3\x89T\xC3\x89.zip"),  // bytes, not text
      std::string("\xFF\xFE.ZIP"),
      "x",
  };
  const zt::listing::NameList list(names);
  ASSERT_EQ(list.size(), names.size());
  EXPECT_FALSE(list.empty());
  for (size_t i = 0; i < names.size(); ++i) EXPECT_EQ(list[i], names[i]) << i;
  EXPECT_EQ(list.ToVector(), names);
}

TEST(NameList, GrowsOneNameAtATime) {
  zt::listing::NameList list;
  EXPECT_TRUE(list.empty());
  EXPECT_TRUE(list.ToVector().empty());
  list.Add("first.zip");
  list.Add("second.zip");
  EXPECT_EQ(list.ToVector(), (std::vector<std::string>{"first.zip", "second.zip"}));
  EXPECT_EQ(list[1].size(), 10u);
}

TEST(NameList, HoldsAFolderOfTwentyThousandNames) {
  std::vector<std::string> names;
  // Every seventh name ends in .ZIP, so the probes below expect game_0.ZIP, game_12345.zip and
  // game_19999.ZIP, of different lengths and spellings.
  for (int i = 0; i < 20000; ++i) names.push_back("game_" + std::to_string(i) + (i % 7 ? ".zip" : ".ZIP"));
  const zt::listing::NameList list(names);
  ASSERT_EQ(list.size(), names.size());
  EXPECT_EQ(list[0], names[0]);
  EXPECT_EQ(list[12345], names[12345]);
  EXPECT_EQ(list[19999], names[19999]);
}
