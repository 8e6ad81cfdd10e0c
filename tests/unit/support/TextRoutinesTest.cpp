/*
 * Pins the edge behaviour of the small text routines: cutting, splitting into fields, replacing,
 * and converting numbers and case. They report no errors; input that does not fit gives an empty
 * text, zero or the unchanged text. Fields are numbered from 1, and CountFields gives the highest
 * number GetField can answer.
 */
#include <gtest/gtest.h>

#include <climits>

#include "support/Kvbdelv1.h"

namespace {

// A count equal to the length gives an empty text, not the whole one. LeftChars differs: it
// returns the whole text in that case.
TEST(RightChars, ReturnsEmptyUnlessTheTextIsLonger) {
  EXPECT_EQ(RightChars("/", 1), "");
  EXPECT_EQ(RightChars("C:/x/", 1), "/");
  EXPECT_EQ(RightChars("abc", 2), "bc");
  EXPECT_EQ(RightChars("abc", 3), "");  // exactly N long: empty
  EXPECT_EQ(RightChars("abc", 0), "");
  EXPECT_EQ(RightChars("", 1), "");
}

TEST(LeftChars, IsTheWholeTextWhenShorter) {
  EXPECT_EQ(LeftChars("abc", 1), "a");
  EXPECT_EQ(LeftChars("abc", 3), "abc");
  EXPECT_EQ(LeftChars("abc", 60000), "abc");
}

struct FieldCase {
  std::string text;
  char sep;
  uint16_t count;
  std::vector<std::string> fields;  // fields 1..count
};

// Neighbouring separators count as one, and those at either end add no field. Number 0 and numbers
// past the count give an empty text.
TEST(Fields, CountAndPickNonEmptyRuns) {
  const std::vector<FieldCase> cases = {
      {"a;b", ';', 2, {"a", "b"}},
      {";;a;;b;", ';', 2, {"a", "b"}},
      {"", ';', 0, {}},
      {";;;", ';', 0, {}},
      {"C:/x/y.zip", '/', 3, {"C:", "x", "y.zip"}},
      {"/home/u/roms/g.zip", '/', 4, {"home", "u", "roms", "g.zip"}},
      {"  10   20  30", ' ', 3, {"10", "20", "30"}},
      {"single", ';', 1, {"single"}},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(CountFields(c.text, c.sep), c.count) << c.text;
    for (uint16_t n = 1; n <= c.count; ++n) EXPECT_EQ(GetField(c.text, c.sep, n), c.fields[n - 1]) << c.text << " #" << n;
    EXPECT_EQ(GetField(c.text, c.sep, 0), "") << c.text;
    EXPECT_EQ(GetField(c.text, c.sep, c.count + 1), "") << c.text;
  }
  const std::string path = "/games/roms/Super_Game.zip";
  // The count is also the number of the last field, which yields the file name of a path: here
  // field 3.
  EXPECT_EQ(GetField(path, '/', CountFields(path, '/')), "Super_Game.zip");
  EXPECT_EQ(GetField("a", ';', 0), "");
}

// The arguments are the searched text, its replacement and the text to work on. Case matters, so
// the first "a" in "AaAa" is at index 1.
TEST(ReplaceFirst, ComparesExactlyAndReplacesOnce) {
  EXPECT_EQ(ReplaceFirst("a", "X", "AaAa"), "AXAa");
  EXPECT_EQ(ReplaceFirst("zz", "X", "abc"), "abc");
  EXPECT_EQ(ReplaceFirst("", "X", "abc"), "abc");
  EXPECT_EQ(ReplaceFirst("abc", "", "xabcx"), "xx");
}

// The last argument asks for repetition. "aabb" becomes "aab" and then "aa"; a single pass over
// the original text would stop at "aab".
TEST(ReplaceText, OnceOrUntilNoneIsLeft) {
  EXPECT_EQ(ReplaceText("_", " ", "Super_Game__2", true), "Super Game  2");
  EXPECT_EQ(ReplaceText("//", "/", "/roms//game.zip", false), "/roms/game.zip");
  EXPECT_EQ(ReplaceText("_", " ", "a_b_c", false), "a b_c");
  // An occurrence that a replacement forms with its neighbours is replaced too.
  EXPECT_EQ(ReplaceText("ab", "a", "aabb", true), "aa");
  EXPECT_EQ(ReplaceText("//", "/", "a////b//", true), "a/b/");
  EXPECT_EQ(ReplaceText("", "x", "abc", true), "abc");
}

// Searching the inserted text again would find another x each time and never end.
TEST(ReplaceText, ReplacementHoldingTheSearchedTextEnds) {
  EXPECT_EQ(ReplaceText("x", "xx", "axbx", true), "axxbxx");
}

TEST(ReplaceText, ManyOccurrencesInALongText) {
  std::string text(20000, '_');
  EXPECT_EQ(ReplaceText("_", " ", text, true), std::string(20000, ' '));
}

// Unlike ParseRegInt, this stops at the first character that does not fit and keeps the digits so
// far. "-12x" gives 12: the minus is lost when other text follows the digits. Zero can mean either
// a real 0 or no number.
TEST(TextToInt, ReadsLeniently) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"42", 42},  {" 42", 42},     {"-1", -1},  {"$FF", 255}, {"$ff", 255}, {"12x", 12},
      {"12 ", 12}, {"-12x", 12},    {"x1", 0},   {"255,0,0", 255}, {"", 0}, {"-", 0},
      {"$", 0},    {"+7", 7},       {"  -3", -3}, {"007", 7},  {"-2147483648", INT32_MIN},
      {"2147483647", INT32_MAX},
  };
  for (const auto& [text, value] : cases) EXPECT_EQ(TextToInt(text), value) << "'" << text << "'";
}

TEST(IntToText, DecimalWithSign) {
  EXPECT_EQ(IntToText(0), "0");
  EXPECT_EQ(IntToText(-5), "-5");
  // This value has no positive counterpart in 32 bits, so a conversion that negates first would
  // overflow.
  EXPECT_EQ(IntToText(INT32_MIN), "-2147483648");
  EXPECT_EQ(TextToInt(IntToText(123456)), 123456);
}

// The last two bytes are one accented letter in UTF-8; changing either would damage it.
TEST(UpperText, OnlyAsciiLetters) {
  EXPECT_EQ(UpperText("abcXYZ 09_\xC3\xA9"), "ABCXYZ 09_\xC3\xA9");
}

TEST(RepeatChar, CountCopies) {
  EXPECT_EQ(RepeatChar(0, 'x'), "");
  EXPECT_EQ(RepeatChar(3, '-'), "---");
  EXPECT_EQ(RepeatChar(255, 'a').size(), 255u);
}

} // namespace
