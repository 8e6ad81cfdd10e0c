/*
 * Builds the zip fixtures with a Python script, hands out paths and fresh folders, and runs
 * recorded extractions for the tests. The first request for a fixture runs the script through the
 * shell, and later ones in the same process reuse the folder. An extraction goes through Extract,
 * which applies the common settings, connects its recorders, lets the caller adjust the component
 * and turns exceptions into fields of the result. Two environment variables steer it:
 * ZT_SOURCE_DIR must be set, while TMPDIR is optional.
 */
#include "UnZipFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace unziptest {

namespace {

fs::path TempRoot() {
  const char* tmp = std::getenv("TMPDIR");
  return fs::path(tmp && *tmp ? tmp : "/tmp");
}

// ADD_FAILURE marks the test as failed but does not stop it, so a path is returned in every case:
// empty without the source folder, the output folder even after a failed script.
fs::path BuildFixtures() {
  const char* source = std::getenv("ZT_SOURCE_DIR");
  if (!source) {
    ADD_FAILURE() << "ZT_SOURCE_DIR is not set; run the test through ctest";
    return {};
  }
  const fs::path out = TempRoot() / "unzip-fixtures";
  const std::string script = (fs::path(source) / "tests/unit/unzip/make_fixtures.py").string();
  const std::string cmd = "python3 '" + script + "' '" + out.string() + "'";
  const int rc = std::system(cmd.c_str());
  if (rc != 0) ADD_FAILURE() << "building the zip fixtures failed (" << cmd << "), exit status " << rc;
  return out;
}

} // namespace

const fs::path& FixtureDir() {
  // The static local is initialised once per process, so a failed build is not tried again; later
  // tests then fail on the existence check in Fixture.
  static const fs::path dir = BuildFixtures();
  return dir;
}

std::string Fixture(const std::string& name) {
  const fs::path p = FixtureDir() / name;
  EXPECT_TRUE(fs::exists(p)) << "missing fixture " << p;
  return p.string();
}

std::string SourceBytes(const std::string& name) {
  const fs::path p = FixtureDir() / "src" / name;
  EXPECT_TRUE(fs::exists(p)) << "missing source " << p;
  return ReadBytes(p);
}

fs::path NewFolder(const std::string& hint) {
  // One counter serves all hints, so folders differ within a process: "batch" then "inturn" give
  // dest-batch-0 and dest-inturn-1. A later run counts from 0 again, hence the remove_all.
  static std::atomic<int> counter{0};
  const fs::path p = TempRoot() / ("dest-" + hint + "-" + std::to_string(counter++));
  fs::remove_all(p);
  fs::create_directories(p);
  return p;
}

std::string ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

unsigned Mode(const fs::path& path) {
  // symlink_status looks at a link itself, not its target. The mask 07777 keeps the set-user,
  // set-group and sticky bits, so a test for 0755 fails if one of them is left on.
  return unsigned(fs::symlink_status(path).permissions()) & 07777;
}

bool HasTempFiles(const fs::path& dir) {
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".zt-unzip.", 0) == 0) return true;
  return false;
}

void PipelineSettings(TVCLUnZip& unzip) {
  unzip.setOverwriteMode(TUZOverwriteMode::Always);
  unzip.setDoAll(true);
  unzip.setIncompleteZipMode(TIncompleteZipMode::izAssumeBad);
  unzip.setRecreateDirs(false);
  unzip.setDoProcessMessages(true);
}

Recorded Extract(const std::string& zip, const fs::path& dest, int threads,
                 const std::function<void(TVCLUnZip&)>& tweak) {
  Recorded r;
  TVCLUnZip unzip;
  PipelineSettings(unzip);
  unzip.setThreads(threads);
  unzip.setZipName(zip);
  unzip.setDestDir(dest.string());
  QObject::connect(&unzip, &TVCLUnZip::OnTotalPercentDone, [&](QObject* sender, int percent) {
    EXPECT_EQ(sender, &unzip);
    r.percents.push_back(percent);
  });
  QObject::connect(&unzip, &TVCLUnZip::OnEndUnZip, [&](QObject* sender, int index, const std::string& name) {
    EXPECT_EQ(sender, &unzip);
    EXPECT_TRUE(unzip.Busy());
    r.ends.emplace_back(index, name);
    std::error_code ec;
    // With the error_code overload a missing file records the value of uintmax_t(-1) and does not
    // throw out of the handler.
    r.sizesAtEnd.push_back(fs::file_size(name, ec));
  });
  // Comes after the recorders are connected. Qt calls handlers in connection order, so an event is
  // already recorded when a handler added here cancels or throws.
  if (tweak) tweak(unzip);
  try {
    r.count = unzip.UnZip();
  } catch (const EVCLUnZip& e) {
    r.error = e.what();
    r.errorIsComponents = true;
  } catch (const std::exception& e) {
    r.error = e.what();
  }
  // Must hold on the error paths too, as both catch blocks lead here.
  EXPECT_FALSE(unzip.Busy());
  return r;
}

} // namespace unziptest
