// The reports of a watched folder's names: what comes and goes, in order,
// and a folder replaced or overflowing its reports counts as lost.
#include <gtest/gtest.h>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/FileNames.h"
#include "platform/FolderWatch.h"
#include "tests/unit/platform/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
namespace pf = zt::platform;

// Drains the watch once and turns the changes into "+name" or "-name" in the order they arrive.
// whole receives Drain's answer, which is false once the folder is lost.
std::vector<std::string> Changes(pf::FolderWatch& watch, bool& whole) {
  std::vector<std::string> out;
  whole = watch.Drain([&](pf::FolderWatch::Change change, std::string_view name) {
    out.push_back((change == pf::FolderWatch::Change::Added ? "+" : "-") + std::string(name));
  });
  return out;
}

TEST(FolderWatch, ReportsNamesAddedRemovedAndRenamedInOrder) {
  zt::test::ScratchDir dir;
  pf::FolderWatch watch(dir.path());
  ASSERT_TRUE(watch.ok());
  bool whole = false;
  EXPECT_TRUE(Changes(watch, whole).empty());
  EXPECT_TRUE(whole);
  std::ofstream(dir.path() + "/a.bmp") << "a";
  fs::create_directory(dir.path() + "/sub");
  // A rename within the folder comes as two changes, "-a.bmp" and then "+B.BMP", with no sign that
  // they belong together.
  fs::rename(dir.path() + "/a.bmp", dir.path() + "/B.BMP");
  fs::remove(dir.path() + "/sub");
  // Making the file counts as one added name, and writing its content adds no further report.
  std::ofstream(dir.path() + "/sub-not-watched") << "x";
  std::ofstream(dir.path() + "/B.BMP", std::ios::app) << "more";  // a write is not a name
  EXPECT_EQ(Changes(watch, whole), (std::vector<std::string>{"+a.bmp", "+sub", "-a.bmp", "+B.BMP", "-sub",
                                                             "+sub-not-watched"}));
  EXPECT_TRUE(whole);
}

TEST(FolderWatch, AFolderRemovedOrMovedAsideIsLost) {
  for (const bool moved : {false, true}) {
    zt::test::ScratchDir root;
    const std::string dir = root.path() + "/snaps";
    fs::create_directory(dir);
    pf::FolderWatch watch(dir);
    ASSERT_TRUE(watch.ok());
    if (moved) fs::rename(dir, root.path() + "/aside");
    else fs::remove(dir);
    // The old path exists again, so looking for the name would not reveal the loss; the watch
    // belongs to the folder it was opened on.
    fs::create_directory(dir);  // a new folder under the old name
    // Starts as true so that the false expected below must come from Drain.
    bool whole = true;
    Changes(watch, whole);
    EXPECT_FALSE(whole) << (moved ? "moved" : "removed");
    EXPECT_FALSE(watch.ok());
    EXPECT_FALSE(watch.Drain([](pf::FolderWatch::Change, std::string_view) {})) << "lost stays lost";
  }
}

TEST(FolderWatch, AMissingFolderOrAFileCannotBeWatched) {
  zt::test::ScratchDir dir;
  std::ofstream(dir.path() + "/file") << "x";
  EXPECT_FALSE(pf::FolderWatch(dir.path() + "/missing").ok());
  EXPECT_FALSE(pf::FolderWatch(dir.path() + "/file").ok());
  // A watch made without a folder is not ok either, so ok() has to be asked before its reports are
  // relied on.
  EXPECT_FALSE(pf::FolderWatch().ok());
}

TEST(VisitEntryNames, EveryEntryHiddenOnesTooButNotTheDots) {
  zt::test::ScratchDir dir;
  std::ofstream(dir.path() + "/.hidden") << "x";
  std::ofstream(dir.path() + "/shot1.bmp") << "x";
  fs::create_directory(dir.path() + "/folder");
  std::vector<std::string> names;
  std::string why;
  // The names come in no fixed order, hence the sort before the comparison.
  ASSERT_TRUE(pf::VisitEntryNames(dir.path(), [&](std::string_view n) { names.emplace_back(n); }, why));
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{".hidden", "folder", "shot1.bmp"}));
  // A folder that cannot be read is told apart from an empty one by the false result, and why must
  // then hold a reason.
  EXPECT_FALSE(pf::VisitEntryNames(dir.path() + "/missing", [](std::string_view) {}, why));
  EXPECT_FALSE(why.empty());
}

} // namespace
