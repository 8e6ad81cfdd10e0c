// The description file of a skin: its lines, comments and colour lines.
#include <gtest/gtest.h>
#include "skins/SkinFiles.h"

using namespace zt::skins;

namespace {

// Red is in the lowest byte: Rgb(1, 2, 3) is 1 + 512 + 196608 = 197121.
constexpr TColor Rgb(int r, int g, int b) { return TColor(r) + 256 * TColor(g) + 65536 * TColor(b); }

TEST(ColorLine, FollowsTheNumberRuleWithTheLowEightBits) {
  struct Case { const char* line; TColor want; };
  // Fields are split at blanks, and each gives the number it starts with, or 0 if there is none; $
  // marks hex. Only the low eight bits count: 300 is 256 + 44, so it gives 44, and -1 gives 255.
  // "255,0,0" is a single field that reads as 255, the missing two being 0, which only looks like
  // a list with commas.
  const Case cases[] = {
      {"255 255 0", Rgb(255, 255, 0)},
      {"300 0 0", Rgb(44, 0, 0)},
      {"-1 0 0", Rgb(255, 0, 0)},
      {"255,0,0", Rgb(255, 0, 0)},
      {"", 0},
      {"  10   20  30", Rgb(10, 20, 30)},
      {"10 20 30 40", Rgb(10, 20, 30)},
      {"10 20 30", Rgb(10, 20, 30)},
      {"10", Rgb(10, 0, 0)},
      {"$FF 0 0", Rgb(255, 0, 0)},
      {"$ff $80 $1", Rgb(255, 128, 1)},
      {"10\t20 30", Rgb(10, 30, 0)},  // a tab is part of the field
      {"abc 5 6", Rgb(0, 5, 6)},
      {"12x 34y 56z", Rgb(12, 34, 56)},
      {"256 512 767", Rgb(0, 0, 255)},
  };
  for (const Case& c : cases) EXPECT_EQ(ColorFromLine(c.line), c.want) << '"' << c.line << '"';
}

TEST(DescriptionLines, SplitOnEveryLineEnd) {
  using V = std::vector<std::string>;
  struct Case { std::string text; V want; };
  // CR LF is one line end, but LF CR is two and leaves an empty line between. An end at the close
  // of the text starts no further line. A zero byte ends the text, so the 7-byte case stops after
  // "b".
  const Case cases[] = {
      {"", V{}},
      {"a", V{"a"}},
      {"a\r\nb\r\n", V{"a", "b"}},
      {"a\nb", V{"a", "b"}},
      {"a\rb\r", V{"a", "b"}},
      {"a\n\rb", V{"a", "", "b"}},
      {"\n\n", V{"", ""}},
      {"a\r\n\r\nb", V{"a", "", "b"}},
      {std::string("a\nb\0c\nd", 7), V{"a", "b"}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitLines(c.text), c.want) << c.text;
}

TEST(Description, FullFileSetsEverything) {
  // The comment takes no number. The nine lines left are taken by position: author, mail, address,
  // then six colours.
  const SkinDescription d = ParseDescription(
      "// My skin\r\nJane Doe\r\njane@example.org\r\nhttp://example.org/\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n"
      "10 11 12\r\n13 14 15\r\n16 17 18\r\n");
  EXPECT_EQ(d.author, "Jane Doe");
  EXPECT_EQ(d.mail, "jane@example.org");
  EXPECT_EQ(d.url, "http://example.org/");
  EXPECT_EQ(d.romCount, Rgb(1, 2, 3));
  EXPECT_EQ(d.title, Rgb(4, 5, 6));
  EXPECT_EQ(d.titleActive, Rgb(7, 8, 9));
  EXPECT_EQ(d.about, Rgb(10, 11, 12));
  EXPECT_EQ(d.link, Rgb(13, 14, 15));
  EXPECT_EQ(d.linkActive, Rgb(16, 17, 18));
}

TEST(Description, CommentsGoBeforeNumberingAndOnlyExactSlashesCount) {
  // Comments anywhere, a line "/" and one starting with a blank are values.
  const SkinDescription d = ParseDescription("//a\n / not a comment\n//b\n/\n//c\nhttp://x\n//d\n9 9 9\n");
  EXPECT_EQ(d.author, " / not a comment");
  EXPECT_EQ(d.mail, "/");
  EXPECT_EQ(d.url, "http://x");
  EXPECT_EQ(d.romCount, Rgb(9, 9, 9));
  EXPECT_EQ(d.title, 0u);
}

TEST(Description, ShortFilesLeaveTheRestEmptyAndBlack) {
  struct Case { const char* text; const char* author; const char* mail; const char* url; };
  // Empty lines keep their place: in the last case two of them stand for author and mail, and the
  // text is third.
  const Case cases[] = {
      {"// one comment\nOnly Name", "Only Name", "", ""},
      {"A\nB\nC", "A", "B", "C"},
      {"", "", "", ""},
      {"//x\n//y\n", "", "", ""},
      {" // blank first\n", " // blank first", "", ""},
      {"\n\nurl only", "", "", "url only"},
  };
  for (const Case& c : cases) {
    const SkinDescription d = ParseDescription(c.text);
    EXPECT_EQ(d.author, c.author) << c.text;
    EXPECT_EQ(d.mail, c.mail) << c.text;
    EXPECT_EQ(d.url, c.url) << c.text;
    for (TColor color : {d.romCount, d.title, d.titleActive, d.about, d.link, d.linkActive})
      EXPECT_EQ(color, 0u) << c.text;
  }
}

TEST(Description, ValuesStandAsTheyAreAndLinesBeyondNineAreIgnored) {
  // The name and seven empty lines fill places one to eight, so the white line is the ninth and
  // last colour. The tenth line must not overwrite it.
  const SkinDescription d = ParseDescription("  Padded  \n\n\n\n\n\n\n\n255 255 255\n1 1 1\n");
  EXPECT_EQ(d.author, "  Padded  ");
  EXPECT_EQ(d.linkActive, Rgb(255, 255, 255));
}

TEST(Description, EightBitTextIsTakenByteForByte) {
  // The bytes E9 and F4 are not valid UTF-8 here; a conversion on the way would change them.
  const SkinDescription d = ParseDescription("J\xe9r\xf4me\n");
  EXPECT_EQ(d.author, "J\xe9r\xf4me");
}

TEST(RandomPick, NeverPicksTheDefaultSkin) {
  struct Case { uint32_t r; int count; int want; };
  // The index is 1 + r % (count - 1), which leaves out entry 0. With 4 entries, r = 3 gives 1 + 0
  // = 1; with 9 entries, r = 7 gives 8 and r = 8 wraps to 1. Two entries leave 1 as the sole
  // answer.
  const Case cases[] = {{0, 2, 1}, {RandomRange - 1, 2, 1}, {0, 4, 1}, {1, 4, 2}, {2, 4, 3}, {3, 4, 1},
                        {RandomRange - 1, 4, 1 + int((RandomRange - 1) % 3)}, {7, 9, 8}, {8, 9, 1}};
  for (const Case& c : cases) EXPECT_EQ(RandomPickIndex(c.r, c.count), c.want) << c.r << " of " << c.count;
}

TEST(RandomPick, DrawsCoverTheWholeRangeAndNothingBeyond) {
  SkinRandom random;
  random.Reseed();
  // The start values are reversed, so the first draw replaces both.
  uint32_t low = RandomRange, high = 0;
  for (int i = 0; i < 20000; ++i) {
    const uint32_t r = random.Next();
    ASSERT_LT(r, RandomRange);
    low = std::min(low, r);
    high = std::max(high, r);
  }
  // With 20,000 even draws about 200 fall into the lowest hundredth and as many into the highest,
  // so missing either by chance is practically impossible.
  EXPECT_LT(low, RandomRange / 100);
  EXPECT_GT(high, RandomRange - RandomRange / 100);
}

TEST(RandomPick, ReseedingFromTheClockGivesFreshSequences) {
  SkinRandom a, b;
  a.Reseed();
  std::vector<uint32_t> first;
  for (int i = 0; i < 8; ++i) first.push_back(a.Next());
  // A later reseed from the clock starts another sequence.
  b.Reseed();
  std::vector<uint32_t> second;
  for (int i = 0; i < 8; ++i) second.push_back(b.Next());
  // Whole runs of eight are compared, since single draws may be equal by chance.
  EXPECT_NE(first, second);
}

} // namespace
