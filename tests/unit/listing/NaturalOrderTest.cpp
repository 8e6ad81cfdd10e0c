// The screenshot list's order: numbers by their value, letters without regard
// to case, every spelling kept.
#include "listing/NaturalOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace {

using Names = std::vector<std::string>;

// Each row gives names in their final order; the test shuffles them, sorts them with NaturalSorted
// and expects the row back, then checks NaturalLess on its neighbours. Since a row has one right
// answer, names equal but for case or leading zeros need a fixed order too.
TEST(NaturalOrder, SortsNumbersByValueAndKeepsEverySpelling) {
  struct Case {
    const char* what;
    Names sorted;
  };
  const Case cases[] = {
      {"numbers by value", {"ShOT1.BmP", "ShOT2.BmP", "ShOT10.BmP", "ShOT100.BmP"}},
      {"letters without regard to case", {"a.bmp", "B.bmp", "c.bmp"}},
      {"names equal but for case: byte order, both kept", {"SHOT2.BMP", "ShOT2.BmP", "shot2.bmp"}},
      {"leading zeros after the same value", {"ShOT2.BmP", "ShOT02.BmP", "ShOT002.BmP", "ShOT3.BmP"}},
      {"a shorter name before any it begins", {"ShOT", "ShOT.BmP", "ShOT1"}},
      {"several number runs", {"a1b2", "a1b10", "a2b1", "a10b1"}},
      {"numbers longer than any integer", {"9", "18446744073709551615", "18446744073709551616", "99999999999999999999999"}},
      {"digits before letters", {"1", "a"}},
  };
  for (const Case& c : cases) {
    Names shuffled = c.sorted;
    // The fixed seed makes a failing shuffle repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 5; ++round) {
      std::shuffle(shuffled.begin(), shuffled.end(), random);
      EXPECT_EQ(zt::listing::NaturalSorted(shuffled), c.sorted) << c.what;
    }
    // Both directions are asked, so a tie between neighbours fails as well as a reversed pair.
    for (size_t i = 0; i + 1 < c.sorted.size(); ++i) {
      EXPECT_TRUE(zt::listing::NaturalLess(c.sorted[i], c.sorted[i + 1])) << c.what << ": " << c.sorted[i];
      EXPECT_FALSE(zt::listing::NaturalLess(c.sorted[i + 1], c.sorted[i])) << c.what << ": " << c.sorted[i];
    }
  }
  // A sort's comparison must not put a name before itself.
  EXPECT_FALSE(zt::listing::NaturalLess("same", "same"));
}

} // namespace
