// The batch file, byte for byte, and the safe form of the title line.
#include <gtest/gtest.h>
#include "launch/BatchFile.h"

namespace {

TEST(BatchFile, SixLinesWithCrLfAndTheSwitchesAfterTheGameFolder) {
  // The switches bring their own leading blank and the line puts one after the game folder, hence
  // two blanks before -v.
  EXPECT_EQ(BatchFileText("/tmp/Zentrox.Man", "Big Fight 2", " -v -f2 -s25"),
            "@echo off\r\n"
            "echo.\r\n"
            "echo  Big Fight 2\r\n"
            "echo.\r\n"
            "/tmp/Zentrox.Man/ZeNTrOx.eXe /tmp/Zentrox.Man/Jashugan  -v -f2 -s25\r\n"
            "\r\n");
}

TEST(BatchFile, WithoutSwitchesLineFiveEndsInOneBlankAfterTheGameFolder) {
  const std::string text = BatchFileText("/w", "", "");
  EXPECT_EQ(text, "@echo off\r\necho.\r\necho  \r\necho.\r\n/w/ZeNTrOx.eXe /w/Jashugan \r\n\r\n");
  EXPECT_EQ(text.substr(text.size() - 4), "\r\n\r\n");
}

TEST(BatchFile, TitleCharactersThatWouldMakeCommandsBecomeUnderscores) {
  struct Case {
    std::string title, safe;
  };
  // Each replaced byte gives one underscore, so CR LF becomes two. The title with a NUL needs its
  // length given, as a plain literal would end there.
  const Case cases[] = {
      {"Metal Slug X", "Metal Slug X"},
      {"a|b", "a_b"},
      {"a<b>c", "a_b_c"},
      {"%PATH%", "_PATH_"},
      {"x & del *.*", "x _ del *.*"},
      {"x ^& y", "x __ y"},
      {std::string("a\r\ndel x"), "a__del x"},
      {std::string("t\tab\x1b\x7f", 6), "t_ab__"},
      {std::string("nul\0x", 5), "nul_x"},
      {"(c) \"quoted\" it's 100$ !", "(c) \"quoted\" it's 100$ !"},
      {"K\xc3\xb6nig", "K\xc3\xb6nig"},  // UTF-8 letters stay
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SafeBatchText(c.title), c.safe) << c.title;
    const std::string text = BatchFileText("/w", c.title, "");
    // The searched text first matches at the end of line three, because only the second "echo." is
    // followed by the program's path. What precedes it is the first three lines, title included.
    EXPECT_EQ(text.substr(0, text.find("\r\necho.\r\n/w/")), "@echo off\r\necho.\r\necho  " + c.safe);
  }
}

TEST(BatchFile, ATitleWithLineBreaksStillGivesExactlySixLines) {
  const std::string text = BatchFileText("/w", "evil\r\n/bin/rm -rf /\r\n", " -v");
  size_t lines = 0;
  // Stepping by two passes the whole CR LF pair, so each line end counts once.
  for (size_t pos = 0; (pos = text.find("\r\n", pos)) != std::string::npos; pos += 2) ++lines;
  EXPECT_EQ(lines, 6u);
  EXPECT_EQ(text.find('\n'), text.find("\r\n") + 1);
  EXPECT_NE(text.find("echo  evil__/bin/rm -rf /__\r\n"), std::string::npos);
}

} // namespace
