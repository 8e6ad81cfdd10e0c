// A folder's listing without widgets: what a read lists and in which order,
// the read-ahead answering only the read it was made for, and the listing
// kept from an earlier run standing for an unchanged folder.
#include "listing/FolderListing.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <thread>
#include "platform/ExactFiles.h"
#include "platform/ListingCache.h"
#include "unit/platform/ScratchDir.h"

namespace {

namespace pf = zt::platform;
using zt::listing::NameList;
using zt::test::ScratchDir;
using zt::test::WriteFile;
using Names = std::vector<std::string>;

class FolderListing : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : {"b.zip", "A.ZIP", "c.7z", "notes.txt", ".hidden.zip"}) WriteFile(dir / name, "x");
    std::filesystem::create_directory(dir / "folder.zip");
  }
  void TearDown() override { zt::listing::TakeReadAhead("", ""); }  // nothing left for the next test

  // Keeps `names` in `file` as a run would that read the folder ten seconds
  // after its last change.
  void KeepListing(const std::string& file, const std::string& masks, const Names& names) {
    const pf::EntryInfo folder = pf::ExactEntry(dir.path());
    ASSERT_TRUE(pf::StoreListing(file, dir.path(), masks, folder,
                                 std::max(folder.modifiedNs, folder.changedNs) + 10'000'000'000, names));
  }

  ScratchDir dir, elsewhere;
};

TEST_F(FolderListing, ListsThePlainFilesOfAnyMaskSortedWithoutCase) {
  struct Case {
    const char* masks;
    Names names;
  };
  for (const Case& c : {Case{"*.zip", {"A.ZIP", "b.zip"}}, Case{"*.zip;*.7z", {"A.ZIP", "b.zip", "c.7z"}},
                        Case{"*.txt", {"notes.txt"}}, Case{"", {}}})
    EXPECT_EQ(zt::listing::ReadFolder(dir.path(), c.masks).ToVector(), c.names) << c.masks;
  EXPECT_TRUE(zt::listing::ReadFolder(dir / "missing", "*.zip").empty());
}

TEST_F(FolderListing, TheReadAheadAnswersOnlyTheFirstReadOfItsFolderAndMask) {
  // The kept listing (a name the folder lacks) tells the read-ahead's answer
  // from a fresh read, which never looks at it.
  KeepListing(pf::ListingCacheFile(), "*.zip", {"A.ZIP", "b.zip", "kept.zip"});
  zt::listing::StartReadAhead(dir.path() + "//", "*.zip");
  EXPECT_EQ(zt::listing::ListFolder(dir.path(), "*.zip").ToVector(), (Names{"A.ZIP", "b.zip", "kept.zip"}));
  EXPECT_EQ(zt::listing::ListFolder(dir.path(), "*.zip").ToVector(), (Names{"A.ZIP", "b.zip"}));

  // Read ahead for another mask or folder, it answers nothing, and is used up.
  zt::listing::StartReadAhead(dir.path(), "*.7z");
  EXPECT_FALSE(zt::listing::TakeReadAhead(dir.path(), "*.zip"));
  EXPECT_FALSE(zt::listing::TakeReadAhead(dir.path(), "*.7z"));
  zt::listing::StartReadAhead(dir / "missing", "*.zip");
  EXPECT_EQ(zt::listing::ListFolder(dir.path(), "*.zip").ToVector(), (Names{"A.ZIP", "b.zip"}));
}

TEST_F(FolderListing, AThreadWaitsForTheReadAheadWhichTheNextReadStillTakes) {
  EXPECT_TRUE(zt::listing::ReadAheadDoneWithin(std::chrono::milliseconds(0))) << "none runs";
  zt::listing::WaitForReadAhead();  // none: at once
  KeepListing(pf::ListingCacheFile(), "*.zip", {"A.ZIP", "b.zip", "kept.zip"});
  zt::listing::StartReadAhead(dir.path(), "*.zip");
  std::atomic<bool> waited{false};
  std::thread waiter([&] {
    zt::listing::WaitForReadAhead();
    waited = true;
  });
  waiter.join();
  EXPECT_TRUE(waited);
  EXPECT_TRUE(zt::listing::ReadAheadDoneWithin(std::chrono::milliseconds(0)));
  // The waiter took nothing: the read-ahead still answers the first read.
  EXPECT_EQ(zt::listing::ListFolder(dir.path(), "*.zip").ToVector(), (Names{"A.ZIP", "b.zip", "kept.zip"}));
}

TEST_F(FolderListing, AKeptListingStandsForTheUnchangedFolderOnly) {
  const std::string kept = elsewhere / "kept";
  KeepListing(kept, "*.zip", {"A.ZIP", "b.zip", "kept.zip"});
  std::optional<NameList> names = zt::listing::ReadKeptOrFresh(dir.path(), "*.zip", kept);
  ASSERT_TRUE(names);
  EXPECT_EQ(names->ToVector(), (Names{"A.ZIP", "b.zip", "kept.zip"}));
  names = zt::listing::ReadKeptOrFresh(dir.path(), "*.7z", kept);  // another mask: read afresh
  ASSERT_TRUE(names);
  EXPECT_EQ(names->ToVector(), (Names{"c.7z"}));
  EXPECT_FALSE(zt::listing::ReadKeptOrFresh(dir / "missing", "*.zip", kept));
  WriteFile(dir / "new.zip", "x");  // the folder's stamps change
  names = zt::listing::ReadKeptOrFresh(dir.path(), "*.zip", kept);
  ASSERT_TRUE(names);
  EXPECT_EQ(names->ToVector(), (Names{"A.ZIP", "b.zip", "new.zip"}));
}

} // namespace
