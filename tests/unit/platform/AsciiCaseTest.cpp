// Only A-Z change case: the bytes around them, UTF-8 and Latin-1 letters stay
// as they are, so names compare the same whatever the locale.
#include <gtest/gtest.h>

#include <string>

#include "platform/AsciiCase.h"

namespace {

using zt::platform::EqualNoCaseAscii;
using zt::platform::LowerAscii;

TEST(AsciiCase, LowersOnlyAsciiCapitals) {
  const struct {
    std::string in, out;
  } cases[] = {
      {"", ""},
      {"ZTMAN.INI", "ztman.ini"},
      {"AZaz09", "azaz09"},
      {"@[`{", "@[`{"},  // the bytes either side of A-Z and a-z
      {"\xC3\x89T\xC3\x89", "\xC3\x89t\xC3\x89"},  // UTF-8 "ÉTÉ": only the T
      {"\xC0\xDE", "\xC0\xDE"},  // Latin-1 capitals
      {std::string("A\0B", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(LowerAscii(c.in), c.out) << c.in;
}

TEST(AsciiCase, ComparesWithoutAsciiCase) {
  const struct {
    const char* a;
    const char* b;
    bool equal;
  } cases[] = {
      {"Skins", "SKINS", true},
      {"", "", true},
      {"Skin", "Skins", false},
      {"@", "`", false},  // 0x40 and 0x60 differ by the case bit, yet are no letters
      {"[", "{", false},
      {"\xC3\x89", "\xC3\xA9", false},  // "É" and "é" are not ASCII
  };
  for (const auto& c : cases) {
    EXPECT_EQ(EqualNoCaseAscii(c.a, c.b), c.equal) << c.a << " / " << c.b;
    EXPECT_EQ(EqualNoCaseAscii(c.b, c.a), c.equal) << c.b << " / " << c.a;
  }
}

} // namespace
