// The screenshot harvest: numbering, order, and losing no screenshot.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "launch/Harvest.h"
#include "platform/FileNames.h"

namespace {

namespace fs = std::filesystem;

// Gives each test two fresh folders under one root: `shots`, which the harvest empties, and
// `snaps`, where the numbered copies land. Both paths end in a slash because the tests, like
// SnapshotName, append a file name to them directly.
class Harvest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string root = std::string(std::getenv("TMPDIR")) + "/harvest";
    // Every test uses the same root, so what the previous one left must go first; a leftover copy
    // in `snaps` would take a number and shift the results.
    fs::remove_all(root);
    shots = root + "/Shots/";
    snaps = root + "/snaps/";
    fs::create_directories(shots);
    fs::create_directories(snaps);
  }
  static void Put(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
  }
  static std::string Get(const std::string& path) {
    std::string data;
    EXPECT_TRUE(zt::platform::ReadWholeFile(path, data)) << path;
    return data;
  }
  // Lists every kind of entry, folders and links included. Directory iteration has no fixed order,
  // so the names are sorted bytewise to compare with a literal list.
  static std::vector<std::string> Names(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }
  std::string shots, snaps;
};

TEST_F(Harvest, NameIsTheFolderShotTheNumberAndBmp) {
  EXPECT_EQ(SnapshotName("/s/", 1), "/s/ShOT1.BmP");
  EXPECT_EQ(SnapshotName("/s/", 65535), "/s/ShOT65535.BmP");
}

TEST_F(Harvest, FillsGapsInTheSortedOrderOfThePathsAndEmptiesShots) {
  // Numbers 1 and 3 are taken, so three screenshots must get 2, 4 and 5: the gap is filled before
  // going past the highest number, and the old copies stay untouched.
  Put(snaps + "ShOT1.BmP", "old one");
  Put(snaps + "ShOT3.BmP", "old three");
  // The letter cases are mixed on purpose. A bytewise sort would put SHOT0002.BMP first, since 'S'
  // comes before 'b', and "second" would then land in number 2.
  Put(shots + "SHOT0002.BMP", "second");
  Put(shots + "shot0001.bmp", "first");
  Put(shots + "b.BMP", "third");
  Put(shots + "notes.txt", "not a screenshot");

  const HarvestResult result = HarvestShots(shots, snaps);
  EXPECT_FALSE(result.stopped) << result.message;
  EXPECT_EQ(result.moved, 3);
  // Sorted without regard to case: b.BMP, shot0001.bmp, SHOT0002.BMP.
  EXPECT_EQ(Get(snaps + "ShOT2.BmP"), "third");
  EXPECT_EQ(Get(snaps + "ShOT4.BmP"), "first");
  EXPECT_EQ(Get(snaps + "ShOT5.BmP"), "second");
  EXPECT_EQ(Get(snaps + "ShOT1.BmP"), "old one");
  EXPECT_EQ(Get(snaps + "ShOT3.BmP"), "old three");
  EXPECT_EQ(Names(shots), std::vector<std::string>{"notes.txt"});
  EXPECT_EQ(Names(snaps), (std::vector<std::string>{"ShOT1.BmP", "ShOT2.BmP", "ShOT3.BmP", "ShOT4.BmP", "ShOT5.BmP"}));
}

TEST_F(Harvest, NamesTakenInAnotherLetterCaseOrByAFolderCountAsTaken) {
  Put(snaps + "shot1.bmp", "lower case one");
  // The file blocks number 1 and this folder blocks number 2, although neither matches the
  // spelling SnapshotName gives, so the new copy must get 3.
  fs::create_directory(snaps + "SHOT2.BMP");
  Put(shots + "a.bmp", "new");
  const HarvestResult result = HarvestShots(shots, snaps);
  EXPECT_EQ(result.moved, 1);
  EXPECT_EQ(Get(snaps + "ShOT3.BmP"), "new");
  EXPECT_EQ(Get(snaps + "shot1.bmp"), "lower case one");
}

TEST_F(Harvest, CopiesAreByteExact) {
  std::string data;
  // As 7 is odd, the pattern runs through all 256 byte values before it repeats, NUL and line ends
  // included. The length is no multiple of 256, so the data ends in the middle of a cycle.
  for (int i = 0; i < 300000; ++i) data += static_cast<char>((i * 7) & 0xFF);
  Put(shots + "big.bmp", data);
  ASSERT_EQ(HarvestShots(shots, snaps).moved, 1);
  EXPECT_EQ(Get(snaps + "ShOT1.BmP"), data);
}

TEST_F(Harvest, AFolderNamedLikeAScreenshotIsLeftWhereItIs) {
  // The folder sorts before z.bmp, yet z.bmp still gets number 1: a skipped entry uses up no
  // number.
  fs::create_directory(shots + "dir.bmp");
  Put(shots + "dir.bmp/inner.bmp", "inner");
  Put(shots + "z.bmp", "shot");
  const HarvestResult result = HarvestShots(shots, snaps);
  EXPECT_FALSE(result.stopped);
  EXPECT_EQ(result.moved, 1);
  EXPECT_EQ(Get(snaps + "ShOT1.BmP"), "shot");
  EXPECT_EQ(Get(shots + "dir.bmp/inner.bmp"), "inner");
  EXPECT_EQ(Names(snaps), std::vector<std::string>{"ShOT1.BmP"});
}

TEST_F(Harvest, LinksAndDevicesAreLeftWhereTheyAreAndNeverFollowed) {
  // `shots` ends in a slash, so the first parent_path only drops that slash and the second one
  // reaches the root.
  const std::string root = fs::path(shots).parent_path().parent_path().string();
  Put(root + "/secret", "the user's secret");
  fs::create_symlink(root + "/secret", shots + "leak.bmp");
  fs::create_symlink(root + "/nothing", shots + "dangling.bmp");
  // Opening a pipe for reading normally blocks until a writer appears, so a harvest that opened
  // this entry like a file could hang here instead of failing.
  ASSERT_EQ(::mkfifo((shots + "pipe.bmp").c_str(), 0600), 0);
  Put(shots + "real.bmp", "shot");
  const HarvestResult result = HarvestShots(shots, snaps);
  EXPECT_FALSE(result.stopped) << result.message;
  EXPECT_EQ(result.moved, 1);
  EXPECT_EQ(Names(snaps), std::vector<std::string>{"ShOT1.BmP"});
  EXPECT_EQ(Get(snaps + "ShOT1.BmP"), "shot");
  EXPECT_EQ(Names(shots), (std::vector<std::string>{"dangling.bmp", "leak.bmp", "pipe.bmp"}));
  EXPECT_TRUE(fs::is_symlink(shots + "leak.bmp"));
  EXPECT_EQ(Get(root + "/secret"), "the user's secret");

  // A "Shots" that is itself a link into another folder is not harvested.
  fs::create_directories(root + "/elsewhere");
  Put(root + "/elsewhere/private.bmp", "not a screenshot of ours");
  const std::string linked = root + "/Linked";
  fs::create_directory_symlink(root + "/elsewhere", linked);
  // With the trailing slash the system resolves the path to the folder behind the link, so the
  // link has to be noticed despite the slash.
  EXPECT_EQ(HarvestShots(linked + "/", snaps).moved, 0);
  EXPECT_EQ(Names(snaps), std::vector<std::string>{"ShOT1.BmP"});
  EXPECT_EQ(Get(root + "/elsewhere/private.bmp"), "not a screenshot of ours");
}

TEST_F(Harvest, ACopyThatCannotBeWrittenStopsAndKeepsEveryScreenshot) {
  Put(shots + "a.bmp", "a");
  Put(shots + "b.bmp", "b");
  // Nothing can be created in /proc, whoever runs the test.
  const HarvestResult result = HarvestShots(shots, "/proc/");
  EXPECT_TRUE(result.stopped);
  EXPECT_EQ(result.moved, 0);
  // The message has to name both folders: the one that could not be written and the one where the
  // screenshots still are.
  EXPECT_NE(result.message.find("/proc/"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find(shots), std::string::npos) << result.message;
  EXPECT_EQ(Names(shots), (std::vector<std::string>{"a.bmp", "b.bmp"}));
}

TEST_F(Harvest, NoFreeNumberUpTo65535StopsAndLeavesTheRestInShots) {
  // Takes every number except 65534, so exactly one of the three screenshots fits. Each temporary
  // stream creates an empty file and closes it at the end of the statement, so open files do not
  // pile up.
  for (int n = 1; n <= kMaxSnapshotNumber; ++n) {
    if (n == 65534) continue;
    std::ofstream(SnapshotName(snaps, n));
  }
  Put(shots + "a.bmp", "fits");
  Put(shots + "b.bmp", "no room");
  Put(shots + "c.bmp", "no room either");
  // The launch names the folder "ShOtS"; the message names it as it exists.
  std::string misCased = shots;
  // The path ends in "Shots/", so the five letters start six characters before the end and the
  // slash is kept.
  misCased.replace(misCased.size() - 6, 5, "ShOtS");
  const HarvestResult result = HarvestShots(misCased, snaps);
  EXPECT_TRUE(result.stopped);
  // A stop does not undo earlier moves: a.bmp, first in order, keeps its new place and is counted.
  EXPECT_EQ(result.moved, 1);
  EXPECT_EQ(Get(SnapshotName(snaps, 65534)), "fits");
  EXPECT_NE(result.message.find(snaps), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("stay in " + shots + " for"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("65535"), std::string::npos) << result.message;
  EXPECT_EQ(Names(shots), (std::vector<std::string>{"b.bmp", "c.bmp"}));
  EXPECT_FALSE(fs::exists(SnapshotName(snaps, 65536)));
  // No half-made copy is left behind.
  size_t entries = 0;
  for (const auto& e : fs::directory_iterator(snaps)) {
    (void)e;
    ++entries;
  }
  // 65534 files made above plus the one moved give 65535 entries; a leftover temporary file would
  // make it one more.
  EXPECT_EQ(entries, static_cast<size_t>(kMaxSnapshotNumber));
}

TEST_F(Harvest, AnEmptyOrMissingShotsFolderMovesNothing) {
  EXPECT_EQ(HarvestShots(shots, snaps).moved, 0);
  fs::remove_all(shots);
  const HarvestResult result = HarvestShots(shots, snaps);
  EXPECT_EQ(result.moved, 0);
  EXPECT_FALSE(result.stopped);
}

} // namespace
