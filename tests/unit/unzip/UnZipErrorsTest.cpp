// Failures of an extraction: the component's error names the archive and the
// member, and no half-written member is left under its name.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "UnZipFixtures.h"

using namespace unziptest;

namespace {

struct ErrorCase {
  const char* zip;
  const char* member; // a member the message must name ("" for archive-level errors)
  const char* reason; // a part of the message's reason ("" for any)
};

class ErrorsTest : public ::testing::TestWithParam<std::tuple<ErrorCase, int, std::uint64_t>> {};

TEST_P(ErrorsTest, RaisesTheComponentsErrorAndLeavesNoHalfFile) {
  const auto [c, threads, budget] = GetParam();
  const fs::path dest = NewFolder("errors");
  const std::string zip = std::string(c.zip) == "missing.zip" ? (FixtureDir() / "missing.zip").string()
                                                               : Fixture(c.zip);
  const Recorded r = Extract(zip, dest, threads, [&](TVCLUnZip& u) { u.setWholeMemory(budget); });
  EXPECT_TRUE(r.errorIsComponents) << r.error;
  EXPECT_EQ(r.count, -1);
  EXPECT_NE(r.error.find(zip), std::string::npos) << r.error;
  if (*c.member) {
    EXPECT_NE(r.error.find(std::string("\"") + c.member + "\""), std::string::npos) << r.error;
    EXPECT_FALSE(fs::exists(fs::symlink_status(dest / c.member))) << c.member << " left behind";
  }
  EXPECT_NE(r.error.find(c.reason), std::string::npos) << r.error;
  EXPECT_FALSE(HasTempFiles(dest));
  // Whatever was announced before the failure is whole.
  for (std::size_t i = 0; i < r.ends.size(); ++i) EXPECT_EQ(r.sizesAtEnd[i], fs::file_size(r.ends[i].second));
}

INSTANTIATE_TEST_SUITE_P(
    Archives, ErrorsTest,
    ::testing::Combine(::testing::Values(ErrorCase{"damaged.zip", "c1.bin", ""},
                                         ErrorCase{"badcrc.zip", "s1.bin", "CRC"},
                                         ErrorCase{"infozip_crypt.zip", "p1.bin", "encrypted"},
                                         ErrorCase{"sevenzip_aes.zip", "p1.bin", "encrypted"},
                                         ErrorCase{"unsupported.zip", "odd.bin", "nsupported"},
                                         // members streamed through bounded blocks
                                         ErrorCase{"liar_more.zip", "zeros.bin", "more data than"},
                                         ErrorCase{"liar_less.zip", "big.bin", ""},
                                         ErrorCase{"notzip.zip", "", ""}, ErrorCase{"zerobytes.zip", "", ""},
                                         ErrorCase{"missing.zip", "", "no such file"}),
                       ::testing::Values(1, 4),
                       // larger members streamed, or inflated whole
                       ::testing::Values(std::uint64_t(0), std::uint64_t(64) << 20)),
    [](const auto& info) {
      std::string name = std::get<0>(info.param).zip;
      name = name.substr(0, name.find('.'));
      return name + "_t" + std::to_string(std::get<1>(info.param)) + (std::get<2>(info.param) ? "_whole" : "_streamed");
    });

TEST(UnZipErrors, TheDestinationMustExist) {
  const fs::path dest = NewFolder("nodest") / "absent";
  const Recorded r = Extract(Fixture("python.zip"), dest, 1);
  EXPECT_TRUE(r.errorIsComponents);
  EXPECT_NE(r.error.find(dest.string()), std::string::npos) << r.error;
  EXPECT_FALSE(fs::exists(dest));
}

TEST(UnZipErrors, WithoutCentralDirectoryAMultiPartAssumptionFails) {
  const fs::path dest = NewFolder("multi");
  const Recorded r = Extract(Fixture("cut_infozip.zip"), dest, 1, [](TVCLUnZip& u) {
    u.setIncompleteZipMode(TIncompleteZipMode::izAssumeMulti);
  });
  EXPECT_TRUE(r.errorIsComponents);
  EXPECT_NE(r.error.find("central directory"), std::string::npos) << r.error;
  EXPECT_TRUE(Entries(dest).empty());
}

TEST(UnZipErrors, SettingsWithoutASupportedMeaningAreRefused) {
  const fs::path dest = NewFolder("defaults");
  struct Case {
    const char* name;
    std::function<void(TVCLUnZip&)> change;
  };
  const std::vector<Case> cases = {
      {"Prompt", [](TVCLUnZip& u) { u.setOverwriteMode(TUZOverwriteMode::Prompt); }},
      {"DoAll", [](TVCLUnZip& u) { u.setDoAll(false); }},
      {"RecreateDirs", [](TVCLUnZip& u) { u.setRecreateDirs(true); }},
  };
  for (const Case& c : cases) {
    const Recorded r = Extract(Fixture("python.zip"), dest, 1, c.change);
    EXPECT_TRUE(r.errorIsComponents) << c.name;
    EXPECT_NE(r.error.find(c.name), std::string::npos) << r.error;
    EXPECT_TRUE(Entries(dest).empty());
  }
  // The component's own defaults are those of the classic one: they must be set.
  TVCLUnZip fresh;
  EXPECT_EQ(fresh.OverwriteMode(), TUZOverwriteMode::Prompt);
  EXPECT_FALSE(fresh.DoAll());
  EXPECT_EQ(fresh.IncompleteZipMode(), TIncompleteZipMode::izAssumeMulti);
  EXPECT_FALSE(fresh.RecreateDirs());
  EXPECT_TRUE(fresh.DoProcessMessages());
}

// A write that fails midway (here the file size limit, as a full disk would)
// raises the error and leaves neither the member nor a temporary file.
TEST(UnZipErrors, AFailedWriteLeavesNoHalfFile) {
  const char* bin = std::getenv("ZT_BIN_DIR");
  ASSERT_NE(bin, nullptr) << "ZT_BIN_DIR is not set; run the test through ctest";
  for (int threads : {1, 4}) {
    const fs::path dest = NewFolder("full");
    const fs::path err = dest.parent_path() / ("full-err-" + std::to_string(threads));
    // bash counts 1024-byte blocks: the other members fit, c1.bin (600000 bytes) does not.
    const std::string cmd = "bash -c 'ulimit -f 400; trap \"\" XFSZ; exec \"$0\" \"$1\" \"$2\" \"$3\"' '" +
                            std::string(bin) + "/unzip_probe' '" + Fixture("infozip.zip") + "' '" + dest.string() +
                            "' " + std::to_string(threads) + " >/dev/null 2>'" + err.string() + "'";
    const int rc = std::system(cmd.c_str());
    const std::string message = ReadBytes(err);
    EXPECT_NE(rc, 0) << message;
    EXPECT_NE(message.find("\"c1.bin\""), std::string::npos) << message;
    EXPECT_NE(message.find(Fixture("infozip.zip")), std::string::npos) << message;
    EXPECT_NE(message.find("File too large"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(dest / "c1.bin"));
    EXPECT_FALSE(HasTempFiles(dest));
  }
}

// Whatever size its members declare, an extraction holds a few blocks per
// worker: four workers on four members of 48 MiB stay far below one member's
// size (inflated whole, they held each member's size per worker).
TEST(UnZipErrors, ABombsMemoryStaysBounded) {
  const char* bin = std::getenv("ZT_BIN_DIR");
  ASSERT_NE(bin, nullptr) << "ZT_BIN_DIR is not set; run the test through ctest";
  const fs::path dest = NewFolder("bomb");
  const fs::path peak = dest.parent_path() / "bomb-peak";
  const std::string cmd = "/usr/bin/time -f %M -o '" + peak.string() + "' '" + std::string(bin) + "/unzip_probe' '" +
                          Fixture("bomb.zip") + "' '" + dest.string() + "' 4 >/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  const long kib = std::atol(ReadBytes(peak).c_str());
  EXPECT_GT(kib, 0);
  EXPECT_LT(kib, 40L << 10) << "peak resident memory " << kib << " KiB";
  EXPECT_EQ(fs::file_size(dest / "bomb3.bin"), std::uintmax_t(48) << 20);
}

} // namespace
