// Archives started ahead and then asked for one by one: each UnZip gives what
// it gives without the head start, nothing of an archive is in place before
// it is asked for, and what is never asked for leaves no file behind.
#include <gtest/gtest.h>

#include <algorithm>

#include <memory>
#include <string>
#include <vector>

#include "UnZipFixtures.h"

using namespace unziptest;

namespace {

// What one UnZip of a series did.
struct Step {
  // Stays -1 when UnZip() throws, so a failed call differs from one that unpacked nothing.
  int count = -1;
  std::string error;
  std::vector<int> percents;
  std::vector<std::pair<int, std::string>> ends;
};

// One component through a series of UnZip calls, recording each.
class Series final {
 public:
  // The handlers write through current_, which points to a step just during UnZip() below. They
  // therefore rely on the component sending no progress while work is merely started ahead.
  explicit Series(int threads) {
    PipelineSettings(unzip);
    unzip.setThreads(threads);
    QObject::connect(&unzip, &TVCLUnZip::OnTotalPercentDone, [this](QObject*, int p) { current_->percents.push_back(p); });
    QObject::connect(&unzip, &TVCLUnZip::OnEndUnZip, [this](QObject*, int index, const std::string& file) {
      current_->ends.emplace_back(index, file);
    });
  }

  Step UnZip(const std::string& zip, const fs::path& dest) {
    Step s;
    current_ = &s;
    unzip.setZipName(zip);
    unzip.setDestDir(dest.string());
    try {
      s.count = unzip.UnZip();
    } catch (const EVCLUnZip& e) {
      s.error = e.what();
    }
    // Also reached after an exception, so the component is ready for the next archive. current_ is
    // reset after this call, so signals sent while closing still have a step to go to.
    unzip.ClosZip();
    current_ = nullptr;
    return s;
  }

  TVCLUnZip unzip;

 private:
  Step* current_ = nullptr;
};

// The entries a folder holds besides the component's temporary files.
std::set<std::string> Placed(const fs::path& dir) {
  // Work started ahead may already have temporary files in the target folder. Leaving out names
  // that begin with ".zt-unzip." shows what a user would see as unpacked.
  std::set<std::string> out;
  for (const std::string& name : Entries(dir))
    if (name.rfind(".zt-unzip.", 0) != 0) out.insert(name);
  return out;
}

// The lists of names are compared first, which catches extra files in ours that the loop over
// theirs would not visit.
void ExpectSameFiles(const fs::path& ours, const fs::path& theirs) {
  EXPECT_EQ(Entries(ours), Entries(theirs));
  for (const std::string& name : Entries(theirs))
    EXPECT_EQ(ReadBytes(ours / name), ReadBytes(theirs / name)) << name;
}

// zips and folders run in parallel and need the same length. A folder number is 0 or 1, since the
// test creates two folders on each side.
struct AheadCase {
  const char* name;
  std::vector<const char*> zips;
  std::vector<int> folders;  // which folder each archive goes to
};

class UnZipAheadTest : public ::testing::TestWithParam<std::tuple<AheadCase, int>> {};

TEST_P(UnZipAheadTest, EachArchiveAsWithoutAHeadStartAndNoneBeforeItsTurn) {
  const auto [c, threads] = GetParam();
  std::vector<fs::path> ours, theirs;
  for (int i = 0; i < 2; ++i) {
    ours.push_back(NewFolder("ahead"));
    theirs.push_back(NewFolder("plain"));
  }
  std::vector<TUnZipTarget> targets;
  for (std::size_t i = 0; i < c.zips.size(); ++i)
    targets.push_back(TUnZipTarget{Fixture(c.zips[i]), ours[std::size_t(c.folders[i])].string() + "/"});

  // Two components with the same thread count go through the same series; just the first gets a
  // head start, and the second supplies the expected results.
  Series ahead(threads), plain(threads);
  ahead.unzip.UnZipAhead(targets);
  for (std::size_t i = 0; i < c.zips.size(); ++i) {
    // Taken before this archive is asked for. It is checked for the first archive, whose folder
    // has to look empty although all the work has already been started.
    const auto folder = std::size_t(c.folders[i]);
    // Nothing of a later archive is there before it is asked for.
    const std::set<std::string> before = Placed(ours[folder]);
    const Step expected = plain.UnZip(Fixture(c.zips[i]), theirs[folder]);
    // Both sides have asked for the same archives at this point. A file of a later archive put in
    // place too early would therefore show up as an extra name in the comparison below.
    const std::set<std::string> afterPlain = Entries(theirs[folder]);
    const Step got = ahead.UnZip(Fixture(c.zips[i]), ours[folder]);
    ASSERT_EQ(expected.error, "") << c.zips[i];
    EXPECT_EQ(got.error, "") << c.zips[i];
    EXPECT_EQ(got.count, expected.count) << c.zips[i];
    // An ASSERT, because the loop below uses one index for both lists.
    ASSERT_EQ(got.ends.size(), expected.ends.size()) << c.zips[i];
    for (std::size_t k = 0; k < got.ends.size(); ++k) {
      EXPECT_EQ(got.ends[k].first, expected.ends[k].first) << c.zips[i] << " " << k;
      // The folders differ between the two sides, so just the file names can be equal.
      EXPECT_EQ(fs::path(got.ends[k].second).filename(), fs::path(expected.ends[k].second).filename());
    }
    ASSERT_FALSE(got.percents.empty()) << c.zips[i];
    EXPECT_EQ(got.percents.back(), 100) << c.zips[i];
    EXPECT_TRUE(std::is_sorted(got.percents.begin(), got.percents.end())) << c.zips[i];
    EXPECT_EQ(Placed(ours[folder]), afterPlain) << c.zips[i];
    if (i == 0) {
      EXPECT_TRUE(before.empty()) << c.zips[i];
    }
  }
  // The contents are compared at the end, when archives sharing a folder have overwritten each
  // other's files. Temporary files have to be gone by then too.
  for (int f = 0; f < 2; ++f) {
    ExpectSameFiles(ours[std::size_t(f)], theirs[std::size_t(f)]);
    EXPECT_FALSE(HasTempFiles(ours[std::size_t(f)]));
  }
}

// Four series with 1 and 4 threads make eight tests, with names such as launch_like_t4. In that
// series the first two archives go to folder 0 and the third to folder 1.
INSTANTIATE_TEST_SUITE_P(
    Series, UnZipAheadTest,
    ::testing::Combine(
        ::testing::Values(AheadCase{"launch_like", {"infozip.zip", "many.zip", "python.zip"}, {0, 0, 1}},
                          // the same names in one folder: the later archive's files win
                          AheadCase{"same_names", {"infozip.zip", "python.zip", "dupes.zip"}, {0, 0, 0}},
                          // one without its central directory is left to its own UnZip
                          AheadCase{"local_headers", {"python.zip", "cut_infozip.zip", "many.zip"}, {0, 1, 1}},
                          AheadCase{"stored_and_empty", {"sevenzip_store.zip", "nomembers.zip", "bsdtar.zip"}, {0, 1, 0}}),
        ::testing::Values(1, 4)),
    [](const auto& info) { return std::string(std::get<0>(info.param).name) + "_t" + std::to_string(std::get<1>(info.param)); });

TEST(UnZipAhead, ADamagedLaterArchiveFailsInItsOwnTurnOnly) {
  for (const char* bad : {"badcrc.zip", "damaged.zip"}) {
    const fs::path first = NewFolder("aheadok"), second = NewFolder("aheadbad");
    const fs::path plain = NewFolder("aheadplain");
    const std::string zip = Fixture(bad);
    Series s(4);
    // The bad archive is started together with a good one. Its error has to wait until it is asked
    // for, so the first UnZip() must succeed with complete files.
    s.unzip.UnZipAhead({{Fixture("many.zip"), first.string()}, {zip, second.string()}});
    const Step ok = s.UnZip(Fixture("many.zip"), first);
    EXPECT_EQ(ok.error, "") << bad;
    Extract(Fixture("many.zip"), plain, 1);
    ExpectSameFiles(first, plain);
    const Step failed = s.UnZip(zip, second);
    // The step keeps its initial -1 because UnZip() threw.
    EXPECT_EQ(failed.count, -1) << bad;
    EXPECT_NE(failed.error.find("from \"" + zip + "\""), std::string::npos) << failed.error;
    // The same words as without a head start.
    EXPECT_EQ(failed.error, Extract(zip, NewFolder("aheadbadplain"), 4).error) << bad;
    EXPECT_FALSE(HasTempFiles(first));
    EXPECT_FALSE(HasTempFiles(second));
  }
}

TEST(UnZipAhead, WhatIsNeverAskedForLeavesNothing) {
  const fs::path first = NewFolder("aheaddrop1"), second = NewFolder("aheaddrop2");
  {
    Series s(4);
    s.unzip.UnZipAhead({{Fixture("python.zip"), first.string()}, {Fixture("many.zip"), second.string()}});
    EXPECT_EQ(s.UnZip(Fixture("python.zip"), first).error, "");
    s.unzip.DropAhead();
    // Entries() and not Placed(), so a temporary file left behind would fail the test too. The
    // component still exists here, so DropAhead() itself has to do the cleaning up.
    EXPECT_TRUE(Entries(second).empty());
  }
  // A component that goes away with work started ahead takes it along.
  const fs::path third = NewFolder("aheaddrop3");
  {
    Series s(4);
    // Nothing is asked for and nothing is dropped; the end of the block destroys the component
    // while the work may still be running.
    s.unzip.UnZipAhead({{Fixture("many.zip"), third.string()}});
  }
  EXPECT_TRUE(Entries(third).empty());
}

TEST(UnZipAhead, AnArchiveChangedMeanwhileIsUnpackedAsItIsNow) {
  const fs::path stage = NewFolder("aheadstage"), dest = NewFolder("aheadchanged");
  const fs::path zip = stage / "game.zip";
  fs::copy_file(Fixture("many.zip"), zip);
  Series s(4);
  // The work starts on the first archive, which is then replaced. Results prepared from the old
  // file have to be thrown away, or dest would hold the files of many.zip.
  s.unzip.UnZipAhead({{zip.string(), dest.string()}});
  // Replaced by another archive under the same name, as a user might.
  fs::remove(zip);
  fs::copy_file(Fixture("python.zip"), zip);
  EXPECT_EQ(s.UnZip(zip.string(), dest).error, "");
  const fs::path plain = NewFolder("aheadchangedplain");
  Extract(Fixture("python.zip"), plain, 1);
  ExpectSameFiles(dest, plain);
}

TEST(UnZipAhead, AskedOutOfOrderStillRight) {
  const fs::path a = NewFolder("aheadorder1"), b = NewFolder("aheadorder2");
  Series s(4);
  s.unzip.UnZipAhead({{Fixture("python.zip"), a.string()}, {Fixture("many.zip"), b.string()}});
  // The second target is asked for first. Its work has to be found although another is ahead of
  // it, and the skipped archive still has to unpack correctly afterwards.
  EXPECT_EQ(s.UnZip(Fixture("many.zip"), b).error, "");
  EXPECT_EQ(s.UnZip(Fixture("python.zip"), a).error, "");
  const fs::path pa = NewFolder("aheadorderp1"), pb = NewFolder("aheadorderp2");
  Extract(Fixture("python.zip"), pa, 1);
  Extract(Fixture("many.zip"), pb, 1);
  ExpectSameFiles(a, pa);
  ExpectSameFiles(b, pb);
}

TEST(UnZipAhead, AMissingArchiveIsLeftToItsUnZipToReport) {
  const fs::path dest = NewFolder("aheadmissing");
  const std::string missing = (FixtureDir() / "missing.zip").string();
  Series s(4);
  // UnZipAhead() must not throw for the missing file, as nothing here would catch it. The message
  // comes from the UnZip() of that archive, and the next one, going to the same folder, is
  // unaffected.
  s.unzip.UnZipAhead({{missing, dest.string()}, {Fixture("python.zip"), dest.string()}});
  const Step gone = s.UnZip(missing, dest);
  EXPECT_NE(gone.error.find("no such file"), std::string::npos) << gone.error;
  EXPECT_EQ(s.UnZip(Fixture("python.zip"), dest).error, "");
  EXPECT_FALSE(Placed(dest).empty());
}

} // namespace
