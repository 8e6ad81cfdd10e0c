// The init-data vault: its configuration, restore before and store after a run.
#include <gtest/gtest.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "framework/Exceptions.h"
#include "launch/Vault.h"
#include "platform/FileNames.h"
#include "platform/SettingsHive.h"
#include "support/Kvbdelv1.h"

namespace {

namespace fs = std::filesystem;

// Returns "<missing>" for a value that does not exist, which lets the tests tell an absent value
// from one stored as an empty string.
std::string Read(const std::string& name) {
  return RegReadStr(HKEY_CURRENT_USER, ZtRegKey, name, "<missing>");
}

// ASSERT needs a function returning void, and on failure it leaves only this helper; the calling
// test carries on.
void Write(const std::string& name, const std::string& value) {
  ASSERT_TRUE(RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, name, value));
}

// Each test starts without a settings file, hence with no DATA, VaultKey or VaultAlphabet, and
// with an empty work folder. Tests then act as the program run would: they put the init file in
// place, store it, change something and restore.
class Vault : public ::testing::Test {
 protected:
  void SetUp() override {
    std::remove(zt::platform::HivePath().c_str());
    work = std::string(std::getenv("TMPDIR")) + "/vault-work";
    fs::remove_all(work);
    fs::create_directories(work);
  }
  std::string InitFile() const { return work + "/ZeNiNiT.DaT"; }
  std::string FileBytes() const {
    std::string data;
    EXPECT_TRUE(zt::platform::ReadWholeFile(InitFile(), data));
    return data;
  }
  void PutFile(const std::string& data) const {
    zt::platform::Error error;
    ASSERT_TRUE(zt::platform::WriteWholeFile(InitFile(), data, &error)) << error.message;
  }
  std::string work;
};

TEST(VaultConfigRules, KeyOfFiveAndAlphabetOfSixteenDistinctCharacters) {
  EXPECT_TRUE(ValidVaultKey("abcde"));
  // Five bytes are enough for a key: control characters, high bytes and spaces are accepted too.
  EXPECT_TRUE(ValidVaultKey("\x01\xff  z"));
  for (const char* bad : {"", "abcd", "abcdef"}) EXPECT_FALSE(ValidVaultKey(bad)) << bad;

  EXPECT_TRUE(ValidVaultAlphabet("0123456789abcdef"));
  EXPECT_TRUE(ValidVaultAlphabet("!\"#$%&'()*+,-./0"));
  EXPECT_FALSE(ValidVaultAlphabet("0123456789abcde"));     // 15
  EXPECT_FALSE(ValidVaultAlphabet("0123456789abcdefg"));   // 17
  EXPECT_FALSE(ValidVaultAlphabet("0123456789abcdea"));    // 'a' twice
  // The explicit length 16 keeps the NUL in the string; without it the string would end at 15
  // characters and fail for its length instead.
  EXPECT_FALSE(ValidVaultAlphabet(std::string("0123456789abcde\0", 16)));  // NUL

  const VaultConfig builtIn = DefaultVaultConfig();
  EXPECT_TRUE(ValidVaultKey(builtIn.key));
  EXPECT_TRUE(ValidVaultAlphabet(builtIn.alphabet));
}

TEST_F(Vault, KeyAndAlphabetComeFromTheSettingsWhenValidAndAreNeverWritten) {
  const VaultConfig builtIn = DefaultVaultConfig();
  VaultConfig got = ReadVaultConfig();
  EXPECT_EQ(got.key, builtIn.key);
  EXPECT_EQ(got.alphabet, builtIn.alphabet);
  // Falling back to the built-in values must not write them into the settings.
  EXPECT_EQ(Read("VaultKey"), "<missing>");
  EXPECT_EQ(Read("VaultAlphabet"), "<missing>");

  Write("VaultKey", "k3y!!");
  Write("VaultAlphabet", "zyxwvutsrqponmlk");
  got = ReadVaultConfig();
  EXPECT_EQ(got.key, "k3y!!");
  EXPECT_EQ(got.alphabet, "zyxwvutsrqponmlk");

  Write("VaultKey", "toolong");
  // Sixteen characters but only eight distinct ones, so it is refused although the length is
  // right.
  Write("VaultAlphabet", "aabbccddeeffgghh");
  got = ReadVaultConfig();
  EXPECT_EQ(got.key, builtIn.key);
  EXPECT_EQ(got.alphabet, builtIn.alphabet);
  EXPECT_EQ(Read("VaultKey"), "toolong");  // left as the user wrote it
}

TEST_F(Vault, RoundTripIsByteExactWithNulAndHighBytes) {
  std::string data;
  for (int i = 0; i < 256; ++i) data += static_cast<char>(i);
  data += std::string("\0\0\xff\x80", 4);
  PutFile(data);
  StoreInitData(work);
  const std::string stored = Read("DATA");
  // Each byte becomes two characters, one per four-bit half, so these 260 bytes give 520.
  EXPECT_EQ(stored.size(), 2 * data.size());
  const VaultConfig config = ReadVaultConfig();
  EXPECT_EQ(stored.find_first_not_of(config.alphabet), std::string::npos);

  // With the file gone, the bytes read back can only come from the stored value.
  fs::remove(InitFile());
  RestoreInitData(work);
  EXPECT_EQ(FileBytes(), data);
}

TEST_F(Vault, ThreeBytesAreStoredAsSixAlphabetCharactersHighHalvesFirst) {
  Write("VaultKey", "ABCDE");
  Write("VaultAlphabet", "0123456789abcdef");
  // The sums 0x51, 0x62, 0x73 are split by halves over the whole text: first 5, 6, 7, then 1, 2,
  // 3. Writing byte by byte would give "516273" instead.
  PutFile(std::string("\x10\x20\x30", 3));
  StoreInitData(work);
  // Bytes plus the key stream 'A' 'B' 'C' (65, 66, 67): 0x51 0x62 0x73.
  EXPECT_EQ(Read("DATA"), "567123");
}

TEST_F(Vault, ADifferentKeyReadsOtherBytesBack) {
  PutFile("runs=1\n");
  StoreInitData(work);
  // The key is read again at restore time, and a changed one raises no error: the file is simply
  // rewritten with other bytes.
  Write("VaultKey", "other");
  RestoreInitData(work);
  EXPECT_NE(FileBytes(), "runs=1\n");
}

TEST_F(Vault, EmptyFileStoresEmptyDataAndThenNoFileIsWritten) {
  Write("DATA", "something");
  PutFile("");
  StoreInitData(work);
  // An empty file replaces the old value with an empty one, unlike a missing file, which leaves
  // DATA alone.
  EXPECT_EQ(Read("DATA"), "");
  fs::remove(InitFile());
  RestoreInitData(work);
  EXPECT_FALSE(fs::exists(InitFile()));
}

TEST_F(Vault, EmptyDataLeavesAFileFromAnEarlierLaunchInPlace) {
  Write("DATA", "");
  PutFile("earlier");
  // Restoring from empty data must neither truncate nor delete the file that is there.
  RestoreInitData(work);
  EXPECT_EQ(FileBytes(), "earlier");
}

TEST_F(Vault, NoFileAfterTheRunKeepsTheStoredValue) {
  Write("DATA", "KEEPME");
  StoreInitData(work);
  EXPECT_EQ(Read("DATA"), "KEEPME");
}

TEST_F(Vault, TheFileIsFoundWithoutRegardToCase) {
  zt::platform::Error error;
  ASSERT_TRUE(zt::platform::WriteWholeFile(work + "/zeninit.dat", "lower", &error)) << error.message;
  StoreInitData(work);
  // Restore has to write to the existing file under its own spelling, not add a second one that
  // differs only in letter case.
  RestoreInitData(work);
  EXPECT_EQ(FileBytes(), "lower");
  EXPECT_EQ(zt::platform::ResolveCase(InitFile()), work + "/zeninit.dat");  // replaced in place
}

TEST_F(Vault, RestoreReplacesAnEarlierFileAndARestoreFailureNamesTheFile) {
  PutFile("new data");
  StoreInitData(work);
  // The old content is 19 bytes and the new one 8, so a write that did not shorten the file would
  // leave a stale tail.
  PutFile("old and longer data");
  RestoreInitData(work);
  EXPECT_EQ(FileBytes(), "new data");

  fs::remove_all(work);  // the folder is gone: nothing can be written
  try {
    RestoreInitData(work);
    // Reached only if the restore returns normally; a missing folder must end in an exception.
    FAIL() << "no error";
  } catch (const fw::Exception& e) {
    EXPECT_NE(std::string(e.what()).find(work), std::string::npos) << e.what();
  }
}

TEST_F(Vault, InitDataAboveTheCapIsRefusedWithItsNameAndSizeAndTheStoredValueStays) {
  PutFile("kept");
  StoreInitData(work);
  const std::string stored = Read("DATA");
  struct Case { size_t size; bool kept; };
  // The cap itself is still accepted; one byte more is the smallest size refused.
  for (const Case c : {Case{kInitDataCap, true}, Case{kInitDataCap + 1, false}, Case{3 * kInitDataCap, false}}) {
    PutFile(std::string(c.size, 'R'));
    if (c.kept) {
      StoreInitData(work);
      EXPECT_EQ(Read("DATA").size(), 2 * c.size);
      // Puts the small value back after the accepted case, so that `stored` is again what DATA
      // must hold when the next sizes are refused.
      PutFile("kept");
      StoreInitData(work);
      continue;
    }
    try {
      StoreInitData(work);
      FAIL() << "no error for " << c.size;
    } catch (const fw::Exception& e) {
      const std::string what = e.what();
      EXPECT_NE(what.find(InitFile()), std::string::npos) << what;
      // The leading space makes the whole number match, not just the last digits of a longer one.
      EXPECT_NE(what.find(" " + std::to_string(c.size) + " bytes"), std::string::npos) << what;
    }
    // A refusal must come before anything is written, leaving DATA exactly as it was.
    EXPECT_EQ(Read("DATA"), stored) << c.size;
  }
}

} // namespace
