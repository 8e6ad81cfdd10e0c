// DelTree runs its dispatch step once after each folder it removes.
#include <gtest/gtest.h>

#include <filesystem>

#include "support/Kvbdelv1.h"
#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using zt::test::ScratchDir;

namespace {

TEST(DelTreeDispatch, OneDispatchAfterEachFolderIsRemoved) {
  ScratchDir dir;
  const std::string root = dir / "tree";
  fs::create_directories(root + "/a");
  fs::create_directories(root + "/b/c");
  zt::test::WriteFile(root + "/b/c/file", "x");
  zt::test::WriteFile(root + "/top", "x");

  // At every dispatch: which of the watched folders still exist.
  const std::vector<std::string> watched{root + "/a", root + "/b/c", root + "/b", root};
  std::vector<std::string> seen;
  DelTree(root, [&] {
    std::string state;
    for (const std::string& path : watched) state += fs::exists(fs::symlink_status(path)) ? '1' : '0';
    seen.push_back(state);
  });
  // Depth first in list order: a, then c, then b, then the tree itself.
  EXPECT_EQ(seen, (std::vector<std::string>{"0111", "0011", "0001", "0000"}));
}

TEST(DelTreeDispatch, KeptEntriesKeepTheirFolderAndItsDispatch) {
  ScratchDir dir;
  const std::string root = dir / "tree";
  fs::create_directories(root + "/gone/deeper");
  fs::create_directories(root + "/Shots");
  int dispatches = 0;
  const bool kept = DelTreeKeeping(
      root, [](const std::string& name) { return name == "Shots"; }, [&] { ++dispatches; });
  EXPECT_TRUE(kept);
  EXPECT_TRUE(fs::exists(root + "/Shots"));
  EXPECT_FALSE(fs::exists(root + "/gone"));
  EXPECT_EQ(dispatches, 2);  // deeper, gone; not the kept folder itself
}

TEST(DelTreeDispatch, WithoutAStepNothingIsDispatched) {
  ScratchDir dir;
  const std::string root = dir / "tree";
  fs::create_directories(root + "/a");
  DelTree(root);
  EXPECT_FALSE(fs::exists(root));
}

} // namespace
