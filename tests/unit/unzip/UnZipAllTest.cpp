// Several archives extracted as one: the same files as one extraction after
// another, events archive by archive in member order, and an error that
// names the archive at fault.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UnZipFixtures.h"

using namespace unziptest;

namespace {

// count keeps its -1 when UnZipAll throws, because the assignment in ExtractAll is then never
// reached; a failed batch therefore shows as -1 together with a non-empty error.
struct Batch {
  int count = -1;
  std::string error;
  std::vector<std::pair<int, std::string>> ends; // OnEndUnZip (index, file)
};

// Runs one batch on a fresh component. The handler refers to b, which is declared before unzip and
// so outlives the component. Only EVCLUnZip is caught: an exception of another type passes through
// and fails the calling test.
Batch ExtractAll(const std::vector<TUnZipTarget>& targets, int threads) {
  Batch b;
  TVCLUnZip unzip;
  PipelineSettings(unzip);
  unzip.setThreads(threads);
  QObject::connect(&unzip, &TVCLUnZip::OnEndUnZip,
                   [&](QObject*, int index, const std::string& file) { b.ends.emplace_back(index, file); });
  try {
    b.count = unzip.UnZipAll(targets);
  } catch (const EVCLUnZip& e) {
    b.error = e.what();
  }
  return b;
}

// Each archive's files and events as UnZip gives them, one after another.
struct Expected {
  int count = 0;
  std::vector<std::pair<int, std::string>> ends;
};

// zips and dests are paired by index. A failed archive is reported but does not stop the loop, and
// its count of -1 is then added to the sum, so look at the error from here before a count mismatch
// in the caller.
Expected OneAfterAnother(const std::vector<std::string>& zips, const std::vector<fs::path>& dests) {
  Expected e;
  for (std::size_t i = 0; i < zips.size(); ++i) {
    // One thread makes this the plain reference run. Each call uses its own component, so the
    // member indexes are those of the single archive, and the batch must report the same ones.
    const Recorded r = Extract(zips[i], dests[i], 1);
    EXPECT_EQ(r.error, "") << zips[i];
    e.count += r.count;
    e.ends.insert(e.ends.end(), r.ends.begin(), r.ends.end());
  }
  return e;
}

struct BatchCase {
  const char* name;
  std::vector<const char*> zips;
  // Same length as zips, and each value is 0 or 1, since the test makes just two folders per side.
  std::vector<int> folders; // which folder each archive goes to
};

class UnZipAllTest : public ::testing::TestWithParam<std::tuple<BatchCase, int>> {};

// Builds two parallel pairs of folders, one filled by UnZipAll and one by single extractions, then
// compares count, events and file contents.
TEST_P(UnZipAllTest, GivesWhatOneExtractionAfterAnotherGives) {
  const auto [c, threads] = GetParam();
  std::vector<fs::path> ours, theirs;
  for (int i = 0; i < 2; ++i) {
    ours.push_back(NewFolder("batch"));
    theirs.push_back(NewFolder("inturn"));
  }
  std::vector<std::string> zips;
  std::vector<TUnZipTarget> targets;
  std::vector<fs::path> ourDests, theirDests;
  for (std::size_t i = 0; i < c.zips.size(); ++i) {
    zips.push_back(Fixture(c.zips[i]));
    // The batch gets its folder with a trailing slash and the reference run without one; the
    // results must match all the same.
    targets.push_back(TUnZipTarget{zips.back(), ours[std::size_t(c.folders[i])].string() + "/"});
    ourDests.push_back(ours[std::size_t(c.folders[i])]);
    theirDests.push_back(theirs[std::size_t(c.folders[i])]);
  }
  const Expected expected = OneAfterAnother(zips, theirDests);
  const Batch b = ExtractAll(targets, threads);
  ASSERT_EQ(b.error, "");
  EXPECT_EQ(b.count, expected.count);
  // Fatal on purpose: the loop below indexes both lists with the same i.
  ASSERT_EQ(b.ends.size(), expected.ends.size());
  for (std::size_t i = 0; i < b.ends.size(); ++i) {
    EXPECT_EQ(b.ends[i].first, expected.ends[i].first) << i;
    // The two sides write to different folders, so only the last part of each path can be equal.
    EXPECT_EQ(fs::path(b.ends[i].second).filename(), fs::path(expected.ends[i].second).filename()) << i;
  }
  // Both folders are compared even when a case leaves one unused; for "none" all four stay empty.
  // Comparing the name sets first also catches a file that is only on our side, which the loop
  // over the reference names would not see.
  for (int f = 0; f < 2; ++f) {
    EXPECT_EQ(Entries(ours[std::size_t(f)]), Entries(theirs[std::size_t(f)]));
    for (const std::string& name : Entries(theirs[std::size_t(f)]))
      EXPECT_EQ(ReadBytes(ours[std::size_t(f)] / name), ReadBytes(theirs[std::size_t(f)] / name)) << name;
    EXPECT_FALSE(HasTempFiles(ours[std::size_t(f)]));
  }
}

// Four cases with two thread counts give eight tests, named like two_folders_t4.
INSTANTIATE_TEST_SUITE_P(
    Batches, UnZipAllTest,
    ::testing::Combine(
        ::testing::Values(BatchCase{"two_folders", {"infozip.zip", "many.zip", "python.zip"}, {0, 0, 1}},
                          // the same names in one folder: the later archive's files win
                          BatchCase{"same_names", {"infozip.zip", "python.zip", "dupes.zip"}, {0, 0, 0}},
                          // one without its central directory: each archive in turn
                          BatchCase{"local_headers", {"python.zip", "cut_infozip.zip"}, {0, 1}},
                          BatchCase{"none", {}, {}}),
        ::testing::Values(1, 4)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_t" + std::to_string(std::get<1>(info.param)); });

// The sound archive stands first and the bad one second, so the message has to pick out the right
// one of two.
TEST(UnZipAll, AnErrorNamesTheArchiveAndLeavesNoTemporaryFile) {
  for (const char* bad : {"badcrc.zip", "damaged.zip"}) {
    const fs::path dest = NewFolder("batcherr");
    const std::string zip = Fixture(bad);
    const Batch b = ExtractAll({{Fixture("many.zip"), dest.string()}, {zip, dest.string()}}, 4);
    EXPECT_EQ(b.count, -1);
    EXPECT_NE(b.error.find("from \"" + zip + "\""), std::string::npos) << b.error;
    EXPECT_FALSE(HasTempFiles(dest)) << bad;
  }
}

// many.zip is good and comes first. An empty folder afterwards shows that the missing second
// archive stopped the batch before the first one wrote a file.
TEST(UnZipAll, EveryArchiveIsFoundBeforeAnythingIsWritten) {
  const fs::path dest = NewFolder("batchmissing");
  const std::string missing = (FixtureDir() / "missing.zip").string();
  const Batch b = ExtractAll({{Fixture("many.zip"), dest.string()}, {missing, dest.string()}}, 4);
  EXPECT_NE(b.error.find(missing), std::string::npos) << b.error;
  EXPECT_NE(b.error.find("no such file"), std::string::npos) << b.error;
  EXPECT_TRUE(Entries(dest).empty());
}

} // namespace
