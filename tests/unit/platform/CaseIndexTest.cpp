// One listing of a folder resolves names as ResolveCase does, name by name.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "platform/CaseIndex.h"
#include "platform/FileNames.h"

namespace {

namespace fs = std::filesystem;
using zt::platform::CaseIndex;

// The index agrees with ResolveCase for every name asked, in folders that
// hold one, several or no matching entries, and names with bytes outside
// ASCII, which are compared as they are.
TEST(CaseIndex, ResolvesAsResolveCaseDoes) {
  const std::vector<std::vector<std::string>> folders = {
      {},
      {"game.rom"},
      {"GAME.ROM", "game.rom", "Game.Rom"},
      {"\xc3\xa9t\xc3\xa9.bin", "\xc3\x89T\xc3\x89.BIN"},
      {".hidden", "x"},
  };
  const std::vector<std::string> asked = {"game.rom", "GAME.rom", "Game.Rom", "gAmE.RoM", "missing.bin",
                                          "\xc3\xa9T\xc3\xa9.BIN", "\xc3\x89t\xc3\x89.bin", ".HIDDEN", "X", ".", ".."};
  for (const auto& entries : folders) {
    zt::test::ScratchDir dir;
    for (const std::string& name : entries) std::ofstream(dir.path() + "/" + name) << name;
    const CaseIndex index(dir.path());
    ASSERT_TRUE(index.ok());
    for (const std::string& name : asked) {
      if (name == "." || name == "..") continue;
      const std::string expected = zt::platform::ResolveCase(dir.path() + "/" + name);
      EXPECT_EQ(dir.path() + "/" + index.Resolve(name), expected) << name;
      EXPECT_EQ(index.Has(name), fs::exists(fs::symlink_status(expected))) << name;
    }
  }
}

TEST(CaseIndex, AnAddedNameIsFoundInAnyCase) {
  zt::test::ScratchDir dir;
  CaseIndex index(dir.path());
  EXPECT_EQ(index.Resolve("Neo-Geo.ROM"), "Neo-Geo.ROM");
  EXPECT_FALSE(index.Has("neo-geo.rom"));
  index.Add("Neo-Geo.ROM");
  EXPECT_TRUE(index.Has("neo-geo.rom"));
  EXPECT_EQ(index.Resolve("NEO-GEO.rom"), "Neo-Geo.ROM");
  // An exact name wins over an earlier one in byte order.
  index.Add("neo-geo.rom");
  EXPECT_EQ(index.Resolve("neo-geo.rom"), "neo-geo.rom");
  EXPECT_EQ(index.Resolve("NEO-GEO.ROM"), "Neo-Geo.ROM");
}

TEST(CaseIndex, AFolderThatCannotBeListedSaysSo) {
  zt::test::ScratchDir dir;
  const CaseIndex index(dir.path() + "/absent");
  EXPECT_FALSE(index.ok());
  EXPECT_EQ(index.Resolve("a.bin"), "a.bin");
}

} // namespace
