// The file list's order: ASCII case ignored, other bytes unsigned, one of each spelling.
#include "listing/SortedNames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Names = std::vector<std::string>;

Names Sorted(const Names& given) {
  zt::listing::SortedNames names;
  for (const std::string& name : given) names.Add(name);
  return names.Take();
}

struct OrderCase {
  const char* what;
  Names given;
  Names sorted;
};

class SortedNamesOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(SortedNamesOrder, Sorts) {
  EXPECT_EQ(Sorted(GetParam().given), GetParam().sorted);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SortedNamesOrder,
    ::testing::Values(
        OrderCase{"CaseIgnored", {"c.zip", "A.zip", "b.ZIP"}, {"A.zip", "b.ZIP", "c.zip"}},
        // '_' lies between 'Z' and 'a': it sorts before every letter once A-Z are lowered.
        OrderCase{"UnderscoreBeforeLetters", {"Z", "a", "_"}, {"_", "a", "Z"}},
        OrderCase{"BytesAboveAsciiUnsigned", {"\xff", "z", "\x80", "\xc3\xa9"}, {"z", "\x80", "\xc3\xa9", "\xff"}},
        OrderCase{"NonAsciiLettersKeepTheirCase", {"\xc3\xa9", "\xc3\x89"}, {"\xc3\x89", "\xc3\xa9"}},
        OrderCase{"ShorterFirst", {"abc", "AB", "a", ""}, {"", "a", "AB", "abc"}},
        OrderCase{"SharedPrefix",
                  {"game_00010.zip", "game_00002.zip", "game_0001.zip"},
                  {"game_00002.zip", "game_0001.zip", "game_00010.zip"}},
        OrderCase{"DifferOnlyPastEightBytes",
                  {"shared_long_name_b", "Shared_Long_Name_A1", "shared_long_name_a"},
                  {"shared_long_name_a", "Shared_Long_Name_A1", "shared_long_name_b"}},
        // Of spellings equal but for case the first in byte order stays, whatever the order read.
        OrderCase{"OneOfEachSpelling", {"ab.zip", "aB.zip", "Ab.zip", "x", "x"}, {"Ab.zip", "x"}},
        OrderCase{"OneName", {"only"}, {"only"}},
        OrderCase{"NoNames", {}, {}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.what); });

// The plain rule, written out the slow way, over many names with long shared
// prefixes, letters in both cases and bytes on either side of them.
TEST(SortedNames, AgreesWithTheFoldedKeyRuleOnManyNames) {
  std::mt19937 random(7);
  const std::string alphabet = "aAbB_0.\xc3\xa9~";
  Names given;
  for (int i = 0; i < 3000; ++i) {
    std::string name = i % 2 ? "game_" : "";
    const size_t length = random() % 14;
    for (size_t k = 0; k < length; ++k) name += alphabet[random() % alphabet.size()];
    given.push_back(name);
  }
  const auto folded = [](std::string s) {
    for (char& c : s)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
  };
  Names want = given;
  std::sort(want.begin(), want.end(), [&](const std::string& a, const std::string& b) {
    return folded(a) != folded(b) ? folded(a) < folded(b) : a < b;
  });
  want.erase(std::unique(want.begin(), want.end(),
                         [&](const std::string& a, const std::string& b) { return folded(a) == folded(b); }),
             want.end());
  EXPECT_EQ(Sorted(given), want);
}

TEST(SortedNames, TakeEmptiesTheCollection) {
  zt::listing::SortedNames names;
  names.Add("b");
  names.Add("a");
  EXPECT_EQ(names.Take(), (Names{"a", "b"}));
  EXPECT_EQ(names.Take(), Names{});
  names.Add("c");
  EXPECT_EQ(names.Take(), Names{"c"});
}

}  // namespace
