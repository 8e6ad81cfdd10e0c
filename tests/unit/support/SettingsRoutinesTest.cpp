#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "platform/SettingsHive.h"
#include "support/Kvbdelv1.h"
#include "support/RegSave.h"
#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using zt::test::ReadFile;
using zt::test::ScratchDir;

namespace {

class SettingsTest : public ::testing::Test {
 protected:
  void SetUp() override { ::setenv("XDG_CONFIG_HOME", config.path().c_str(), 1); }
  // The ASSERT leaves this helper and not the calling test, which carries on after a failed store.
  void Store(const std::string& name, const std::string& text) {
    ASSERT_TRUE(RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, name, text));
  }
  ScratchDir config;
};

// Blanks may come before a decimal or a "$" number but not before "0x", and nothing may follow the
// digits. Hex takes no sign and ends at 0x7FFFFFFF, so 0x80000000 is refused instead of becoming
// negative.
TEST(ParseRegInt, FollowsTheIntegerReadingRule) {
  const std::vector<std::pair<std::string, int32_t>> valid = {
      {"0", 0},           {"-5", -5},         {"+7", 7},           {"  42", 42},        {"00012", 12},
      {"0x20", 32},       {"0X1f", 31},       {"0x0010", 16},      {"$10", 16},         {"  $ff", 255},
      {"2147483647", INT32_MAX}, {"-2147483648", INT32_MIN}, {"0x7FFFFFFF", INT32_MAX}, {"-0", 0},
  };
  for (const auto& [text, expected] : valid) {
    // The odd starting value shows up if the call reports success without setting a result.
    int32_t value = 12345;
    EXPECT_TRUE(ParseRegInt(text, value)) << "'" << text << "'";
    EXPECT_EQ(value, expected) << "'" << text << "'";
  }
  for (const std::string text : {"", " ", "abc", "42 ", "4 2", "0x", "0xG", "0x-5", " 0x20", "$", "-$5", "1e3",
                                 "--5", "+", "2147483648", "-2147483649", "0x80000000", "$100000000",
                                 "99999999999999999999", "12x"}) {
    // On failure just the return value is checked; callers should not count on what value then
    // holds.
    int32_t value = 12345;
    EXPECT_FALSE(ParseRegInt(text, value)) << "'" << text << "'";
  }
}

TEST_F(SettingsTest, DefaultsWhenNothingIsStored) {
  EXPECT_EQ(RegReadInt(HKEY_CURRENT_USER, ZtRegKey, "CurRom", 7), 7);
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "ZTzip", "/opt/zt/"), "/opt/zt/");
  EXPECT_TRUE(RegReadBool(HKEY_CURRENT_USER, ZtRegKey, "MO_vsync", true));
  EXPECT_FALSE(RegReadBool(HKEY_CURRENT_USER, ZtRegKey, "MO_vsync", false));
  // The key exists after the first read, in the settings file.
  EXPECT_NE(ReadFile(zt::platform::HivePath()).find("[HKEY_CURRENT_USER\\Software\\K.V.B.\\Zentrox Manager]"),
            std::string::npos);
}

// The default -99 is not the value of any stored text here, so it shows that the text was refused.
TEST_F(SettingsTest, IntegersReadFromStoredTexts) {
  const std::vector<std::pair<std::string, int32_t>> cases = {
      {"abc", -99}, {"0x20", 32}, {"-5", -5}, {"$10", 16}, {"", -99}, {"2147483648", -99}, {" 12", 12},
      {std::string("5\0junk", 6), 5},  // read up to the first NUL
  };
  for (const auto& [text, expected] : cases) {
    Store("X", text);
    EXPECT_EQ(RegReadInt(HKEY_CURRENT_USER, ZtRegKey, "X", -99), expected) << "'" << text << "'";
  }
}

// Reading the number back through RegReadStr shows its stored form. 260 does not fit in one byte,
// so a narrowed value would show.
TEST_F(SettingsTest, IntegersAreStoredAsDecimalText) {
  ASSERT_TRUE(RegWriteInt(HKEY_CURRENT_USER, ZtRegKey, "CurRom", -1));
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "CurRom", ""), "-1");
  EXPECT_EQ(RegReadInt(HKEY_CURRENT_USER, ZtRegKey, "CurRom", 0), -1);
  ASSERT_TRUE(RegWriteInt(HKEY_CURRENT_USER, ZtRegKey, "FrameSkipVal", 260));
  EXPECT_EQ(RegReadInt(HKEY_CURRENT_USER, ZtRegKey, "FrameSkipVal", 0), 260);
}

TEST_F(SettingsTest, BooleansAreOneAndZeroAndReadAsIntegers) {
  ASSERT_TRUE(RegWriteBool(HKEY_CURRENT_USER, ZtRegKey, "CB_ROS", true));
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "CB_ROS", ""), "1");
  ASSERT_TRUE(RegWriteBool(HKEY_CURRENT_USER, ZtRegKey, "CB_ROP", false));
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "CB_ROP", ""), "0");
  // Any integer other than zero reads as true. An expected -1 marks a text that is no integer, for
  // which the default must come back.
  const std::vector<std::pair<std::string, int>> cases = {{"1", 1}, {"0", 0}, {"5", 1}, {"-1", 1}, {"0x0", 0},
                                                          {"yes", -1}, {"", -1}};
  for (const auto& [text, expected] : cases) {
    Store("MO_MX", text);
    // Trying both defaults tells a value that was read from one that merely equals the default.
    for (bool def : {false, true}) {
      const bool want = expected < 0 ? def : expected == 1;
      EXPECT_EQ(RegReadBool(HKEY_CURRENT_USER, ZtRegKey, "MO_MX", def), want) << "'" << text << "' default " << def;
    }
  }
}

// Quotes, backslashes, line ends and bytes above 0x7F must survive the text file. The run of 3000
// backslashes also rules out a short fixed-size buffer.
TEST_F(SettingsTest, TextsKeepEveryByte) {
  const std::vector<std::string> texts = {
      "/home/u/Snaps/", "C:\\Thumbs\\", "say \"cheese\"", "Mixed Case Text", "",
      "ctl\x01\x02\ttab\nnl", "high \x80\xC3\xA9\xFF", std::string(3000, '\\'),
  };
  for (const std::string& text : texts) {
    Store("SnapShotDir", text);
    EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "SnapShotDir", "default"), text);
  }
  // The stored text ends at its first NUL, as a registry text does.
  Store("DATA", std::string("abc\0def", 7));
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "DATA", "default"), "abc");
}

TEST_F(SettingsTest, WriteFailureIsReported) {
  // With a folder under the file's name the settings can be neither written nor read, so the
  // writers return false and the reader falls back to its default.
  fs::create_directories(zt::platform::HivePath());  // a folder in the file's place
  EXPECT_FALSE(RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, "Skin", "x"));
  EXPECT_FALSE(RegWriteInt(HKEY_CURRENT_USER, ZtRegKey, "X", 1));
  EXPECT_FALSE(RegWriteBool(HKEY_CURRENT_USER, ZtRegKey, "MO_VGA", true));
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "Skin", "none"), "none");
}

TEST_F(SettingsTest, PlaceAxisUsesAStoredPositionOnlyWhenTheWindowStaysOnScreen) {
  // Screen 1920 wide, window 640: room 1280, centred at 640.
  EXPECT_EQ(PlaceAxis(keys::X, 640, 1920), 640);  // nothing stored
  const std::vector<std::pair<std::string, int>> cases = {
      {"abc", 640}, {"0x20", 32}, {"-5", 640}, {"1281", 640}, {"1280", 1280}, {"0", 0}, {"$100", 256},
  };
  for (const auto& [text, expected] : cases) {
    Store("X", text);
    EXPECT_EQ(PlaceAxis(keys::X, 640, 1920), expected) << "'" << text << "'";
  }
  // Odd room truncates; a window larger than the screen is centred (negative).
  EXPECT_EQ(PlaceAxis(keys::Y, 433, 1080), 323);
  Store("FY", "0");
  EXPECT_EQ(PlaceAxis(keys::FY, 640, 601), -19);
  EXPECT_EQ(PlaceAxis(keys::FX, 640, 600), -20);
}

} // namespace

namespace {

// Bytes this process has written to files so far.
long long BytesWritten() {
  // The file holds pairs of a name and a number. The wchar count covers bytes passed to write
  // calls, whether or not they have reached the disk.
  std::ifstream io("/proc/self/io");
  std::string field;
  long long value = 0;
  while (io >> field >> value)
    if (field == "wchar:") return value;
  // Reached when the file cannot be read or has no such field.
  return -1;
}

}  // namespace

TEST_F(SettingsTest, OneSaveWritesItsValuesAsTheSingleWritersDoInOneWrite) {
  Store("Pad", std::string(500000, 'p'));  // a large file makes every extra write show
  const std::string other = config.path() + "/other";
  TRegSave save(HKEY_CURRENT_USER, ZtRegKey);
  save.Int("CurRom", -12);
  save.Bool("MO_vsync", true);
  save.Bool("MO_MX", false);
  save.Str("ZTzip", "/games/zt \"1\".zip");
  // Counting starts after the values are gathered, so the difference covers Write alone.
  const long long before = BytesWritten();
  ASSERT_TRUE(save.Write());
  const long long written = BytesWritten() - before;
  // One write of the file takes a little over 500,000 bytes, while two would pass the limit of
  // 1,000,000.
  EXPECT_LT(written, 2 * 500000) << "more than one write of the settings file";
  const std::string saved = ReadFile(zt::platform::HivePath());

  ::setenv("XDG_CONFIG_HOME", other.c_str(), 1);
  // The second settings folder gets the same values in the same order through the single writers,
  // so the two files can be compared byte for byte.
  Store("Pad", std::string(500000, 'p'));
  ASSERT_TRUE(RegWriteInt(HKEY_CURRENT_USER, ZtRegKey, "CurRom", -12));
  ASSERT_TRUE(RegWriteBool(HKEY_CURRENT_USER, ZtRegKey, "MO_vsync", true));
  ASSERT_TRUE(RegWriteBool(HKEY_CURRENT_USER, ZtRegKey, "MO_MX", false));
  ASSERT_TRUE(RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, "ZTzip", "/games/zt \"1\".zip"));
  EXPECT_EQ(saved, ReadFile(zt::platform::HivePath()));
  // The environment still names the second folder, so this reads the file made by the single
  // writers.
  EXPECT_EQ(RegReadInt(HKEY_CURRENT_USER, ZtRegKey, "CurRom", 0), -12);
}
