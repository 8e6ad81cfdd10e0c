// The harvest under faults and load: a full disk, a failed sync, a second
// copy of the program taking numbers at the same time, a large snapshot
// folder, and folder names that are bytes.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <linux/fiemap.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/vfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "launch/Harvest.h"
#include "platform/FileNames.h"

namespace {

namespace fs = std::filesystem;
namespace pf = zt::platform;
using Syncs = pf::BatchFaults::Syncs;

class HarvestFaults : public ::testing::Test {
 protected:
  // TMPDIR must be set, since a string cannot be built from a null pointer. Tests that loop over
  // cases call this again for each round, because the framework runs it only once per test; it
  // empties both folders so that numbering starts from 1 again. The folder paths keep their
  // trailing slash, as file names are simply appended to them.
  void SetUp() override {
    root = std::string(std::getenv("TMPDIR")) + "/harvest-faults";
    fs::remove_all(root);
    shots = root + "/Shots/";
    snaps = root + "/snaps/";
    fs::create_directories(shots);
    fs::create_directories(snaps);
  }
  void TearDown() override {
    // The mount has to go first: a folder with a file system mounted on it cannot be removed.
    // `mounted` stays empty unless a test really mounted something.
    if (!mounted.empty()) ::umount2(mounted.c_str(), MNT_DETACH);
    fs::remove_all(root);
  }
  static void Put(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary);
    out << data;
  }
  static std::string Get(const std::string& path) {
    std::string data;
    EXPECT_TRUE(pf::ReadWholeFile(path, data)) << path;
    return data;
  }
  // Name → content of every entry of `dir`.
  static std::map<std::string, std::string> Contents(const std::string& dir) {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) out[e.path().filename().string()] = Get(e.path().string());
    return out;
  }
  // `count` screenshots "s000.bmp"... of `size` bytes, each with its own bytes.
  std::set<std::string> PutShots(int count, size_t size, const std::string& tag = "") {
    std::set<std::string> all;
    for (int i = 0; i < count; ++i) {
      std::string data = tag + "shot " + std::to_string(i) + " ";
      // Pads with a letter or cuts to `size`, so `size` must leave room for the tag and number;
      // otherwise two screenshots could hold the same bytes and the set would merge them. The
      // tests later recognise a stored screenshot by its first characters, such as "shot 0 ".
      data.resize(size, static_cast<char>('a' + i % 26));
      char name[16];
      // Three digits make the names sort in numeric order up to 999, which the tests rely on when
      // they expect shot 0 to get the lowest free number.
      std::snprintf(name, sizeof name, "s%03d.bmp", i);
      Put(shots + name, data);
      all.insert(data);
    }
    return all;
  }
  // Every screenshot is in exactly one place: still in Shots or stored once.
  void ExpectNoneLostOrDoubled(const std::set<std::string>& all) {
    // A multiset keeps duplicates, so a screenshot present in both folders, or stored twice, shows
    // up as a count of 2. The size check also catches files whose content belongs to no
    // screenshot.
    std::multiset<std::string> seen;
    for (const auto& [name, data] : Contents(shots)) seen.insert(data);
    for (const auto& [name, data] : Contents(snaps)) {
      EXPECT_NE(name[0], '.') << "a hidden copy was left behind: " << name;
      seen.insert(data);
    }
    EXPECT_EQ(seen.size(), all.size());
    for (const std::string& data : all) EXPECT_EQ(seen.count(data), 1u) << data.substr(0, 12);
  }
  std::string root, shots, snaps, mounted;
};

struct FaultCase {
  const char* what;
  pf::BatchFaults faults;
  int moved;           // screenshots stored and deleted
  const char* reason;  // in the message
};

// Each case with copies written without a name until they take theirs, and
// with copies under hidden names (file systems without O_TMPFILE).
template <size_t N>
std::vector<std::pair<FaultCase, bool>> CasesInBothWays(const FaultCase (&cases)[N]) {
  // The pairs hold copies of the cases, so they stay valid independently of the array. Four cases
  // give eight rounds.
  std::vector<std::pair<FaultCase, bool>> out;
  for (const bool namedCopies : {false, true})
    for (const FaultCase& c : cases) out.emplace_back(c, namedCopies);
  return out;
}

TEST_F(HarvestFaults, AFailedWriteOrSyncInTheMiddleOfABatchLosesNoScreenshot) {
  const FaultCase cases[] = {
      {"disk full at the third copy", {2, ENOSPC, 0, {}}, 2, "No space left on device"},
      {"quota exceeded at the first copy", {0, EDQUOT, 0, {}}, 0, "Disk quota exceeded"},
      {"the data cannot be put on the disk", {-1, 0, EIO, {}}, 0, "Input/output error"},
      {"sync fails after a disk full", {3, ENOSPC, EIO, {}}, 0, "Input/output error"},
  };
  for (const auto& [c, namedCopies] : CasesInBothWays(cases))
    for (const Syncs syncs : {Syncs::EachFile, Syncs::OneCommit}) {
      SCOPED_TRACE(std::string(c.what) + (namedCopies ? ", hidden names" : ", no names") +
                   (syncs == Syncs::EachFile ? ", each synced" : ", one commit"));
      SetUp();
      const std::set<std::string> all = PutShots(5, 1000);
      pf::BatchFaults faults = c.faults;
      faults.namedCopies = namedCopies;
      faults.syncs = syncs;
      const HarvestResult result = HarvestShots(shots, snaps, &faults);
      EXPECT_TRUE(result.stopped);
      EXPECT_EQ(result.moved, c.moved);
      EXPECT_NE(result.message.find(c.reason), std::string::npos) << result.message;
      EXPECT_NE(result.message.find(snaps), std::string::npos) << result.message;
      EXPECT_EQ(Contents(snaps).size(), static_cast<size_t>(c.moved));
      EXPECT_EQ(Contents(shots).size(), static_cast<size_t>(5 - c.moved));
      ExpectNoneLostOrDoubled(all);
    }
}

// A program killed part way through a batch: each screenshot is stored or
// still waits, and none is in both places (the kill lands between names).
TEST_F(HarvestFaults, AKillBetweenTwoNamesLeavesEveryScreenshotInOnePlace) {
  for (const bool namedCopies : {false, true}) {
    SCOPED_TRACE(namedCopies ? "hidden names" : "no names");
    SetUp();
    const std::set<std::string> all = PutShots(20, 1000);
    // The harvest runs in a child process so that it can end abruptly while the test lives on to
    // inspect the folders.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      int names = 0;
      pf::BatchFaults faults;
      faults.namedCopies = namedCopies;
      faults.beforeName = [&](const std::string&) {
        // The hook runs before a name is given, so stopping at the eighth call leaves seven named
        // files. Exit code 0 tells the parent that this point was reached; a harvest that returns
        // normally ends with 1 instead.
        if (++names == 8) ::_exit(0);  // as sudden as a kill: no destructor runs
      };
      HarvestShots(shots, snaps, &faults);
      ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the harvest did not reach its eighth name";
    // Hidden copies of a killed run may stay behind; they are no screenshots.
    for (const auto& [name, data] : Contents(snaps))
      if (name[0] == '.') fs::remove(snaps + name);
    // Seven of the twenty are stored, so the check below expects the other thirteen, and only
    // those, still in Shots.
    EXPECT_EQ(Contents(snaps).size(), 7u);
    ExpectNoneLostOrDoubled(all);
  }
}

// Whether the file open as `fd` has all of its data on the disk: every byte
// in extents that are allocated and written, none still delayed or unwritten.
// Empty when the file system cannot tell, else what is missing.
std::optional<std::string> NotOnDisk(int fd, off_t size) {
  constexpr unsigned kExtents = 64;
  std::vector<char> room(sizeof(fiemap) + kExtents * sizeof(fiemap_extent));
  auto* map = reinterpret_cast<fiemap*>(room.data());
  map->fm_length = FIEMAP_MAX_OFFSET;
  map->fm_extent_count = kExtents;
  if (::ioctl(fd, FS_IOC_FIEMAP, map) != 0) return std::nullopt;
  off_t covered = 0;
  for (unsigned i = 0; i < map->fm_mapped_extents; ++i) {
    const fiemap_extent& e = map->fm_extents[i];
    if (e.fe_flags & (FIEMAP_EXTENT_DELALLOC | FIEMAP_EXTENT_UNWRITTEN | FIEMAP_EXTENT_UNKNOWN))
      return "an extent still waits for its write (flags " + std::to_string(e.fe_flags) + ")";
    covered += off_t(e.fe_length);
  }
  if (covered < size) return "only " + std::to_string(covered) + " of " + std::to_string(size) + " bytes are on the disk";
  return std::string();
}

// The copies of a batch that wait for their names: open descriptors of files
// without a name in `dir`, or its hidden copies.
std::vector<int> PendingCopies(const std::string& dir) {
  std::vector<int> fds;
  const std::string folder = fs::canonical(dir).string() + "/";
  for (const auto& e : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const std::string target = fs::read_symlink(e.path(), ec).string();
    if (!ec && target.rfind(folder, 0) == 0 && target.find(" (deleted)") != std::string::npos)
      fds.push_back(::open(e.path().c_str(), O_RDONLY | O_CLOEXEC));
  }
  for (const auto& e : fs::directory_iterator(dir))
    if (e.path().filename().string().rfind(".zt-batch-", 0) == 0) fds.push_back(::open(e.path().c_str(), O_RDONLY | O_CLOEXEC));
  return fds;
}

// A name is given only once every copy of the batch has its data on the
// disk; the one sync after the names then commits them all together.
TEST_F(HarvestFaults, EveryCopyOfABatchIsOnTheDiskBeforeTheFirstName) {
  for (const bool namedCopies : {false, true})
    for (const Syncs syncs : {Syncs::EachFile, Syncs::OneCommit}) {
      SCOPED_TRACE(std::string(namedCopies ? "hidden names" : "no names") +
                   (syncs == Syncs::EachFile ? ", each synced" : ", one commit"));
      SetUp();
      // Enough that the last copies' write-back, started as each is written,
      // is still under way when the batch is done writing.
      constexpr int kShots = 16;
      constexpr size_t kSize = 2 << 20;
      const std::set<std::string> all = PutShots(kShots, kSize);
      pf::BatchFaults faults;
      faults.namedCopies = namedCopies;
      faults.syncs = syncs;
      int checked = 0;
      bool unknown = false;
      faults.beforeName = [&](const std::string&) {
        if (checked++ > 0) return;
        const std::vector<int> copies = PendingCopies(snaps);
        EXPECT_EQ(copies.size(), size_t(kShots));
        for (const int fd : copies) {
          const std::optional<std::string> missing = NotOnDisk(fd, off_t(kSize));
          if (!missing) unknown = true;
          else EXPECT_EQ(*missing, "");
          ::close(fd);
        }
      };
      const HarvestResult result = HarvestShots(shots, snaps, &faults);
      if (unknown) GTEST_SKIP() << "the file system does not tell where a file's data is";
      EXPECT_FALSE(result.stopped) << result.message;
      EXPECT_EQ(result.moved, kShots);
      EXPECT_EQ(checked, kShots);
      ExpectNoneLostOrDoubled(all);
    }
}

// The copies of a batch wait for one commit only where a journal orders the
// file system's writes: ext4 made without one syncs each copy first.
TEST_F(HarvestFaults, OneCommitOnlyWhereAJournalOrdersTheWrites) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount file systems made for the test";
  for (const bool journal : {true, false}) {
    SCOPED_TRACE(journal ? "ext4 with a journal" : "ext4 without a journal");
    const std::string image = root + "/ext4.img", at = root + "/ext4";
    fs::create_directories(at);
    const std::string make = "truncate -s 16M '" + image + "' && mkfs.ext4 -q -F " +
                             (journal ? "" : "-O ^has_journal ") + "'" + image + "' >/dev/null 2>&1";
    if (std::system(make.c_str()) != 0) GTEST_SKIP() << "mkfs.ext4 is not at hand";
    if (std::system(("mount -o loop '" + image + "' '" + at + "' >/dev/null 2>&1").c_str()) != 0)
      GTEST_SKIP() << "cannot mount a file system here";
    mounted = at;
    snaps = at + "/snaps/";
    fs::create_directories(snaps);
    {
      const pf::FolderBatch batch(snaps);
      ASSERT_TRUE(batch.ok()) << batch.why();
      EXPECT_EQ(batch.OneCommit(), journal);
    }
    // The harvest works either way.
    const std::set<std::string> all = PutShots(3, 5000);
    const HarvestResult result = HarvestShots(shots, snaps);
    EXPECT_FALSE(result.stopped) << result.message;
    ExpectNoneLostOrDoubled(all);
    ASSERT_EQ(::umount2(at.c_str(), 0), 0) << std::strerror(errno);
    mounted.clear();
    fs::remove(image);
    snaps = root + "/snaps/";
  }
}

// A screenshot on another file system than the snapshot folder is deleted
// only after a folder sync that followed its copy's name: the two journals
// keep no order between them. On one file system, or with the screenshots in
// memory only (lost in a crash anyway), the folder is synced once at the end.
TEST_F(HarvestFaults, AcrossFileSystemsEachNameIsSyncedBeforeItsScreenshotGoes) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a tmpfs as one of the folders";
  struct statfs here;
  ASSERT_EQ(::statfs(root.c_str(), &here), 0) << std::strerror(errno);
  const bool rootOnDisk = long(here.f_type) != 0x01021994;
  enum class Mount { None, Snaps, Shots };
  const struct {
    const char* what;
    Mount mount;
    bool syncEach;
  } cases[] = {
      {"one file system", Mount::None, false},
      {"the snapshot folder on another file system", Mount::Snaps, true},
      {"the screenshots in memory", Mount::Shots, false},
  };
  constexpr int kShots = 5;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.syncEach && !rootOnDisk) continue;  // the screenshots would be in memory as well
    const std::string at = c.mount == Mount::Snaps ? snaps : shots;
    if (c.mount != Mount::None) {
      if (::mount("tmpfs", at.c_str(), "tmpfs", 0, "size=4m") != 0)
        GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
      mounted = at;
    }
    const std::set<std::string> all = PutShots(kShots, 3000);
    std::vector<std::string> steps;
    pf::BatchFaults faults;
    faults.steps = [&](const std::string& step) {
      // A deletion by its file name, without the folder.
      const size_t slash = step.rfind('/');
      steps.push_back(step.rfind("delete ", 0) == 0 && slash != std::string::npos ? "delete " + step.substr(slash + 1)
                                                                                   : step);
    };
    const HarvestResult result = HarvestShots(shots, snaps, &faults);
    EXPECT_FALSE(result.stopped) << result.message;
    EXPECT_EQ(result.moved, kShots);
    ExpectNoneLostOrDoubled(all);
    std::vector<std::string> expected;
    for (int i = 0; i < kShots; ++i) {
      char shot[16];
      std::snprintf(shot, sizeof shot, "s%03d.bmp", i);
      expected.push_back("name " + SnapshotName("", i + 1));
      if (c.syncEach) expected.push_back("sync");
      expected.push_back(std::string("delete ") + shot);
    }
    if (!c.syncEach) expected.push_back("sync");
    EXPECT_EQ(steps, expected);
    if (c.mount != Mount::None) {
      ASSERT_EQ(::umount2(at.c_str(), 0), 0) << std::strerror(errno);
      mounted.clear();
    }
    fs::remove_all(shots);
    fs::remove_all(snaps);
    fs::create_directories(shots);
    fs::create_directories(snaps);
  }
}

TEST_F(HarvestFaults, AFullDiskStoresWhatFitsAndNamesTheCause) {
  if (::geteuid() != 0) GTEST_SKIP() << "needs root to mount a small tmpfs as the snapshot folder";
  if (::mount("tmpfs", snaps.c_str(), "tmpfs", 0, "size=1m") != 0)
    GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(errno);
  // Set only after the mount succeeded, so that TearDown() unmounts exactly what was mounted.
  mounted = snaps;
  // Six files of 300 KiB need 1800 KiB, but the file system holds 1024 KiB. At most three fit, and
  // the checks ask only for at least one and fewer than six.
  const std::set<std::string> all = PutShots(6, 300 * 1024);
  const HarvestResult result = HarvestShots(shots, snaps);
  EXPECT_TRUE(result.stopped);
  EXPECT_GE(result.moved, 1);
  EXPECT_LT(result.moved, 6);
  EXPECT_NE(result.message.find("No space left on device"), std::string::npos) << result.message;
  EXPECT_EQ(Contents(shots).size(), static_cast<size_t>(6 - result.moved));
  ExpectNoneLostOrDoubled(all);
  // The first ones went in sorted order to the first numbers.
  EXPECT_EQ(Get(SnapshotName(snaps, 1)).substr(0, 7), "shot 0 ");
}

TEST_F(HarvestFaults, ANameTakenAfterTheListingIsNotReplaced) {
  for (const bool namedCopies : {false, true})
    for (const bool kept : {false, true}) {
      SCOPED_TRACE(std::string(namedCopies ? "hidden names" : "no names") + (kept ? ", numbers kept" : ""));
      SetUp();
      Put(snaps + "ShOT1.BmP", "old one");
      // Numbers kept from a harvest before: the other copy's name comes
      // after they were brought up to date, before its report is read.
      SnapshotNumbers numbers;
      std::string why;
      if (kept) {
        ASSERT_TRUE(numbers.Refresh(snaps, why)) << why;
      }
      PutShots(2, 10);
      pf::BatchFaults faults;
      faults.namedCopies = namedCopies;
      // Another copy of the program takes the number this one is about to take.
      faults.beforeName = [&](const std::string& name) {
        if (name == "ShOT2.BmP" && !fs::exists(snaps + name)) Put(snaps + name, "the other copy's");
      };
      const HarvestResult result = kept ? HarvestShots(shots, snaps, numbers, &faults) : HarvestShots(shots, snaps, &faults);
      EXPECT_FALSE(result.stopped) << result.message;
      EXPECT_EQ(result.moved, 2);
      EXPECT_EQ(Get(snaps + "ShOT2.BmP"), "the other copy's");
      EXPECT_EQ(Get(snaps + "ShOT3.BmP").substr(0, 7), "shot 0 ");
      EXPECT_EQ(Get(snaps + "ShOT4.BmP").substr(0, 7), "shot 1 ");
      EXPECT_EQ(Contents(snaps).size(), 4u) << "nothing else, no hidden copy";
    }
}

TEST_F(HarvestFaults, KeptNumbersFollowWhatOthersAddAndRemoveBetweenHarvests) {
  SnapshotNumbers numbers;
  Put(snaps + "ShOT1.BmP", "old one");
  Put(snaps + "ShOT2.BmP", "old two");
  PutShots(1, 20, "first ");
  EXPECT_EQ(HarvestShots(shots, snaps, numbers).moved, 1);
  EXPECT_EQ(Get(snaps + "ShOT3.BmP").substr(0, 13), "first shot 0 ");
  if (!numbers.KeptByReports()) GTEST_SKIP() << "no reports of the folder's changes here";
  // Meanwhile the user deletes one, another program leaves one in other
  // letters, a folder takes a number, and a second copy of this program
  // stores one under the number that is free next.
  fs::remove(snaps + "ShOT1.BmP");
  Put(snaps + "shot4.bmp", "another program's");
  fs::create_directory(snaps + "SHOT5.BMP");
  Put(snaps + "ShOT6.BmP", "the other copy's");
  PutShots(3, 20, "second ");
  const HarvestResult result = HarvestShots(shots, snaps, numbers);
  EXPECT_FALSE(result.stopped) << result.message;
  EXPECT_EQ(result.moved, 3);
  EXPECT_TRUE(numbers.KeptByReports());
  EXPECT_EQ(Get(snaps + "ShOT1.BmP").substr(0, 14), "second shot 0 ");
  EXPECT_EQ(Get(snaps + "ShOT7.BmP").substr(0, 14), "second shot 1 ");
  EXPECT_EQ(Get(snaps + "ShOT8.BmP").substr(0, 14), "second shot 2 ");
  EXPECT_EQ(Get(snaps + "shot4.bmp"), "another program's");
  EXPECT_EQ(Get(snaps + "ShOT6.BmP"), "the other copy's");
  EXPECT_FALSE(fs::exists(snaps + "ShOT4.BmP")) << "a number held in other letters is taken";
}

TEST_F(HarvestFaults, ASnapshotFolderReplacedUnderItsNameIsListedAfresh) {
  SnapshotNumbers numbers;
  PutShots(2, 20, "first ");
  EXPECT_EQ(HarvestShots(shots, snaps, numbers).moved, 2);
  // The folder moved away and a new one made in its place, with one snapshot.
  fs::rename(snaps, root + "/old-snaps");
  fs::create_directories(snaps);
  Put(snaps + "ShOT2.BmP", "the new folder's");
  PutShots(2, 20, "second ");
  const HarvestResult result = HarvestShots(shots, snaps, numbers);
  EXPECT_FALSE(result.stopped) << result.message;
  EXPECT_EQ(Get(snaps + "ShOT1.BmP").substr(0, 14), "second shot 0 ");
  EXPECT_EQ(Get(snaps + "ShOT2.BmP"), "the new folder's");
  EXPECT_EQ(Get(snaps + "ShOT3.BmP").substr(0, 14), "second shot 1 ");
}

TEST_F(HarvestFaults, NumbersReadAheadAreTakenUpAndAnotherFolderIsReadItself) {
  for (int n = 1; n <= 3; ++n) Put(SnapshotName(snaps, n), "old");
  SnapshotNumbers numbers;
  numbers.ReadAhead(root + "/elsewhere/");  // a folder that does not exist
  numbers.ReadAhead(snaps);                 // a read already running is not started twice
  PutShots(1, 20);
  HarvestResult result = HarvestShots(shots, snaps, numbers);
  EXPECT_FALSE(result.stopped) << result.message;
  EXPECT_EQ(Get(SnapshotName(snaps, 4)).substr(0, 7), "shot 0 ");
  numbers.ReadAhead(snaps);  // up to date: nothing to read
  Put(SnapshotName(snaps, 5), "taken meanwhile");
  PutShots(1, 20, "again ");
  result = HarvestShots(shots, snaps, numbers);
  EXPECT_EQ(Get(SnapshotName(snaps, 6)).substr(0, 13), "again shot 0 ");
}

TEST_F(HarvestFaults, TwoCopiesHarvestingAtOnceNeverTakeTheSameNumber) {
  const std::string otherShots = root + "/OtherShots/";
  fs::create_directories(otherShots);
  std::set<std::string> all = PutShots(60, 64, "first ");
  for (int i = 0; i < 60; ++i) {
    const std::string data = "second shot " + std::to_string(i);
    Put(otherShots + "t" + std::to_string(i) + ".bmp", data);
    all.insert(data);
  }
  HarvestResult a, b;
  // Both harvests write to the same folder at once, each from its own source folder, and so
  // compete for the same free numbers. `b` may be read only after the join.
  std::thread other([&] { b = HarvestShots(otherShots, snaps); });
  a = HarvestShots(shots, snaps);
  other.join();
  EXPECT_FALSE(a.stopped) << a.message;
  EXPECT_FALSE(b.stopped) << b.message;
  EXPECT_EQ(a.moved + b.moved, 120);
  std::set<std::string> stored;
  for (const auto& [name, data] : Contents(snaps)) stored.insert(data);
  // Every content arrived, so neither harvest overwrote a file of the other; the loop below shows
  // that the 120 files fill the numbers 1 to 120 without a gap.
  EXPECT_EQ(stored, all);
  for (int n = 1; n <= 120; ++n) EXPECT_TRUE(fs::exists(SnapshotName(snaps, n))) << n;
}

TEST_F(HarvestFaults, TenThousandSnapshotsAreReadOnceAndTheirGapsFilled) {
  for (int n = 1; n <= 10000; ++n) {
    // Leaves one gap, which the first screenshot must fill before the numbering continues after
    // 10000. None of the files written here has the exact spelling the harvest uses itself, so
    // their numbers count as taken only if case is ignored.
    if (n == 4321) continue;
    // Every spelling a user or an older program may have left.
    std::ofstream(snaps + (n % 3 == 0 ? "shot" : n % 3 == 1 ? "SHOT" : "ShOT") + std::to_string(n) +
                  (n % 2 ? ".bmp" : ".BMP"));
  }
  // With its leading zero this name does not occupy number 10001, which the second screenshot
  // still gets.
  Put(snaps + "ShOT010001.BmP", "not the number 10001");
  PutShots(3, 10);
  const HarvestResult result = HarvestShots(shots, snaps);
  EXPECT_FALSE(result.stopped) << result.message;
  EXPECT_EQ(result.moved, 3);
  EXPECT_EQ(Get(SnapshotName(snaps, 4321)).substr(0, 7), "shot 0 ");
  EXPECT_EQ(Get(SnapshotName(snaps, 10001)).substr(0, 7), "shot 1 ");
  EXPECT_EQ(Get(SnapshotName(snaps, 10002)).substr(0, 7), "shot 2 ");
  EXPECT_EQ(Get(snaps + "ShOT010001.BmP"), "not the number 10001");
  // 9999 numbered files, the one with the leading zero and three new ones.
  EXPECT_EQ(Contents(snaps).size(), 10003u);
}

TEST_F(HarvestFaults, ABatchOfMoreScreenshotsThanOpenFilesAllowedIsStoredWhole) {
  const std::set<std::string> all = PutShots(600, 32);
  // A low limit of open files, as some desktops set.
  struct rlimit saved;
  ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
  struct rlimit low = saved;
  // Only the soft limit is lowered, and never raised; the hard limit stays, so the old value can
  // be restored without special rights. With 600 screenshots and 128 descriptors, the harvest
  // cannot keep one open for each.
  low.rlim_cur = std::min<rlim_t>(saved.rlim_cur, 128);
  ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
  const HarvestResult result = HarvestShots(shots, snaps);
  ::setrlimit(RLIMIT_NOFILE, &saved);
  EXPECT_FALSE(result.stopped) << result.message;
  EXPECT_EQ(result.moved, 600);
  EXPECT_TRUE(Contents(shots).empty());
  ExpectNoneLostOrDoubled(all);
  // The last screenshot has the last number, so the sorted order holds across the whole run.
  EXPECT_EQ(Get(SnapshotName(snaps, 600)).substr(0, 9), "shot 599 ");
}

TEST_F(HarvestFaults, FolderNamesAreBytes) {
  // The bytes ff and fe are never valid UTF-8, so any conversion of the path to text and back
  // could lose the folder.
  const std::string odd = root + "/snaps \xff\xfe/";
  fs::create_directories(odd);
  PutShots(2, 100);
  const HarvestResult result = HarvestShots(shots, odd);
  EXPECT_FALSE(result.stopped) << result.message;
  EXPECT_EQ(result.moved, 2);
  EXPECT_EQ(Get(SnapshotName(odd, 2)).substr(0, 7), "shot 1 ");
}

TEST_F(HarvestFaults, MessagesNameTheFoldersAsTheyExist) {
  PutShots(2, 10);
  // Failing the very first copy makes the harvest stop with a message that names both folders.
  // They are passed in the wrong case, and the message must show the spelling found on disk.
  pf::BatchFaults faults{0, ENOSPC, 0, {}};
  const HarvestResult result = HarvestShots(root + "/ShOtS/", root + "/SNAPS/", &faults);
  EXPECT_TRUE(result.stopped);
  EXPECT_NE(result.message.find("stay in " + shots + " for"), std::string::npos) << result.message;
  EXPECT_NE(result.message.find("folder " + snaps + ":"), std::string::npos) << result.message;
  EXPECT_EQ(result.message.find("ShOtS"), std::string::npos) << result.message;
}

} // namespace
