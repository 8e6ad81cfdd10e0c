// The gamelist.xml's games kept from one start to the next: what a later
// start gets from the copy is what a fresh read gives, a copy of a file or a
// list that changed since is never used, and a damaged copy never trusted.
#include <gtest/gtest.h>
#include <libdeflate.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <thread>
#include <tuple>

#include "library/GameLibrary.h"
#include "library/KeptGameList.h"
#include "listing/FolderListing.h"
#include "platform/ListingCache.h"
#include "platform/FileNames.h"
#include "platform/Paths.h"
#include "unit/platform/ScratchDir.h"

namespace zt::library {
namespace {

using test::ScratchDir;
using test::WriteFile;
namespace pf = zt::platform;

constexpr std::int64_t kSecond = 1'000'000'000;

// Names in another case than on disk, favourites, counts, an archive with no
// entry, an entry with no name, one for an archive not there.
const char* const kList = R"(<gameList>
  <game><path>./mslug.zip</path><name>Metal Slug</name><releasedate>19960524T000000</releasedate>
    <developer>Nazca</developer><publisher>SNK</publisher><genre>Shooter</genre><players>1-2</players>
    <favorite>true</favorite><playcount>3</playcount><lastplayed>20270103T101500</lastplayed></game>
  <game><path>./AOF.zip</path><name>Art of Fighting</name></game>
  <game><path>./garou.zip</path><developer>SNK</developer></game>
  <game><path>./absent.zip</path><name>Not in the folder</name></game>
  <game><path>./kof98.zip</path><name>The King of Fighters '98</name></game>
</gameList>)";

const std::vector<std::string> kArchives = {"aof.zip", "blazstar.zip", "garou.zip", "kof98.zip", "mslug.zip"};

std::string KeptFile() {
  return pf::CacheDir() + "/game-list";
}

std::vector<std::string> Shown(const GameLibrary& lib) {
  std::vector<std::string> titles;
  for (std::size_t i : lib.Order()) titles.push_back(lib.Title(i));
  return titles;
}

void ExpectSameFacts(const GameFacts* a, const GameFacts* b, const std::string& what) {
  ASSERT_EQ(a == nullptr, b == nullptr) << what;
  if (!a) return;
  EXPECT_EQ(std::tie(a->title, a->year, a->maker, a->publisher, a->genre, a->players, a->favourite, a->playCount,
                     a->lastPlayed),
            std::tie(b->title, b->year, b->maker, b->publisher, b->genre, b->players, b->favourite, b->playCount,
                     b->lastPlayed))
      << what;
}

void ExpectSameLibrary(const GameLibrary& a, const GameLibrary& b) {
  ASSERT_EQ(a.Archives(), b.Archives());
  EXPECT_EQ(a.Order(), b.Order());
  EXPECT_EQ(a.HasFullNames(), b.HasFullNames());
  for (std::size_t i = 0; i < a.size(); ++i) {
    EXPECT_EQ(a.Title(i), b.Title(i)) << a.Archive(i);
    ExpectSameFacts(a.Facts(i), b.Facts(i), a.Archive(i));
  }
}

GameLibrary Fresh(const ScratchDir& dir, const std::vector<std::string>& archives) {
  return GameLibrary(archives, ReadMetadata(FindMetadataFiles(dir.path(), ""), dir.path(), ArchiveIndex(archives)));
}

// The key a start finds for the folder as it is now.
KeptKey KeyNow(const ScratchDir& dir) {
  KeptKey key{dir.path(), "", FindMetadataFiles(dir.path(), ""), std::nullopt, {}};
  key.gameList = StampOf(pf::ExactEntry(key.files.gameList));
  return key;
}

// A copy as an earlier start kept it, read long after the file's last change.
std::string CopyText(const ScratchDir& dir, const KeptKey& key, const std::vector<std::string>& archives) {
  // Every game named, as the read ahead of the list keeps them.
  const GameLibrary lib(archives, ReadMetadata(key.files, dir.path(), ArchiveIndex(),
                                               ReadGameList(key.files.gameList, dir.path(), nullptr)));
  const KeptRows rows = RowsOf(lib, lib.Games());
  return KeptGameListText(key, lib.Games(), &rows);
}

std::int64_t LongAfter(const KeptKey& key) {
  return std::max(key.gameList.modifiedNs, key.gameList.changedNs) + 10 * kSecond;
}

TEST(KeptGameList, GivesWhatAFreshReadGives) {
  ScratchDir dir;
  WriteFile(dir / "gamelist.xml", kList);
  const KeptKey key = KeyNow(dir);
  ASSERT_TRUE(KeepGameList(KeptFile(), key, LongAfter(key), CopyText(dir, key, kArchives)));
  const std::shared_ptr<const KeptGameList> kept = KeptGameList::Load(KeptFile(), dir.path(), "");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->HasRows());
  EXPECT_EQ(kept->For().files, key.files);
  EXPECT_EQ(kept->For().gameList, key.gameList);

  const GameLibrary fresh = Fresh(dir, kArchives);
  const GameLibrary again = KeptGameList::Library(kept);
  ExpectSameLibrary(again, fresh);
  EXPECT_EQ(Shown(again), (std::vector<std::string>{"Art of Fighting", "blazstar", "garou", "Metal Slug",
                                                    "The King of Fighters '98"}));
  // Every game, also those of no archive here, by the name as written.
  const MetadataRead games = kept->Games();
  const MetadataRead read = ReadGameList(dir / "gamelist.xml", dir.path(), nullptr);
  ASSERT_EQ(games.games.size(), read.games.size());
  for (const auto& [archive, facts] : read.games) ExpectSameFacts(&games.games.at(archive), &facts, archive);

  // For another folder or another DAT setting: nothing.
  EXPECT_FALSE(KeptGameList::Load(KeptFile(), dir / "other", ""));
  EXPECT_FALSE(KeptGameList::Load(KeptFile(), dir.path(), dir / "named.dat"));
}

TEST(KeptGameList, AFileChangedTooRecentlyBeforeItsReadIsNotKept) {
  ScratchDir dir;
  WriteFile(dir / "gamelist.xml", kList);
  const KeptKey key = KeyNow(dir);
  const std::int64_t last = std::max(key.gameList.modifiedNs, key.gameList.changedNs);
  std::remove(KeptFile().c_str());
  // A change in the same tick of a coarse clock would leave the stamps as they were.
  EXPECT_FALSE(KeepGameList(KeptFile(), key, last + kSecond, CopyText(dir, key, kArchives)));
  EXPECT_FALSE(std::filesystem::exists(KeptFile()));
  EXPECT_TRUE(KeepGameList(KeptFile(), key, last + kKeptSettleNs, CopyText(dir, key, kArchives)));
}

// Every way a copy can be spoilt: cut short anywhere, any byte changed, a
// byte added, and copies whose bytes agree with their check but whose counts,
// game indexes or order do not fit.
TEST(KeptGameList, ADamagedCopyIsNeverUsed) {
  ScratchDir dir;
  WriteFile(dir / "gamelist.xml", kList);
  const KeptKey key = KeyNow(dir);
  const std::string good = CopyText(dir, key, kArchives);
  const auto loads = [&](const std::string& text) {
    WriteFile(KeptFile(), text);
    return KeptGameList::Load(KeptFile(), dir.path(), "") != nullptr;
  };
  ASSERT_TRUE(loads(good));
  for (std::size_t size = 0; size < good.size(); size += (size < 200 ? 1 : 37)) EXPECT_FALSE(loads(good.substr(0, size))) << size;
  EXPECT_FALSE(loads(good.substr(0, good.size() - 1)));
  EXPECT_FALSE(loads(good + '\0'));
  for (std::size_t at = 0; at < good.size(); ++at) {
    std::string bad = good;
    bad[at] = char(bad[at] ^ 0x20);
    EXPECT_FALSE(loads(bad)) << "byte " << at;
  }
  // Sealed anew over a body that does not fit its counts.
  const std::size_t crcLine = good.find('\n') + 1;
  const std::size_t restAt = good.find('\n', crcLine) + 1;
  const auto sealed = [&](std::string rest) {
    const std::uint32_t crc = libdeflate_crc32(0, rest.data(), rest.size());
    return good.substr(0, crcLine) + "crc " + std::to_string(crc) + "\n" + rest;
  };
  const std::string rest = good.substr(restAt);
  ASSERT_TRUE(loads(sealed(rest)));
  const std::size_t counts = rest.find(" 5\n");
  ASSERT_NE(counts, std::string::npos);
  // Five rows, five games: each row's game, the order, where each game begins.
  const std::size_t gameAt = rest.size() - 60, orderAt = rest.size() - 40, beginAt = rest.size() - 20;
  struct Spoilt {
    const char* what;
    std::string rest;
  };
  std::vector<Spoilt> spoilt;
  spoilt.push_back({"one row more", rest.substr(0, counts) + " 6\n" + rest.substr(counts + 3)});
  spoilt.push_back({"one row less", rest.substr(0, counts) + " 4\n" + rest.substr(counts + 3)});
  std::string twice = rest;
  twice[orderAt + 16] = twice[orderAt + 12];  // the order names one row twice
  spoilt.push_back({"a row twice in the order", twice});
  std::string beyond = rest;
  beyond[gameAt] = char(0x7f);  // a row's game past the games
  spoilt.push_back({"a game index past the games", beyond});
  std::string inside = rest;
  inside[beginAt + 4] = char(inside[beginAt + 4] + 1);  // a game said to begin inside another's field
  spoilt.push_back({"a game beginning inside a field", inside});
  std::string noEnd = rest;
  noEnd.erase(rest.find('\0'), 1);  // a game with a field too few
  spoilt.push_back({"a field lost", noEnd});
  for (const Spoilt& s : spoilt) EXPECT_FALSE(loads(sealed(s.rest))) << s.what;
}

// Starts as the program makes them: the read-ahead, then the list's read.
struct Start {
  std::optional<MetadataAhead> ahead;
  std::optional<GameLibrary> made;  // ahead, for these archives
  GameLibrary library;
};

Start StartWith(const ScratchDir& dir, const std::vector<std::string>& archives) {
  Start s;
  StartMetadataReadAhead(dir.path(), "");
  s.ahead = TakeMetadataReadAhead(dir.path(), "");
  WaitForKeptGameList();
  if (!s.ahead) return s;
  s.made = LibraryAheadFor(*s.ahead, archives);
  if (s.made) return s;
  std::optional<MetadataRead> read = std::move(s.ahead->gameList);
  s.library = GameLibrary(archives, ReadMetadata(s.ahead->files, dir.path(), ArchiveIndex(archives), std::move(read)));
  return s;
}

void SetModified(const std::string& path, std::int64_t ns) {
  const timespec times[2] = {{0, UTIME_OMIT}, {time_t(ns / kSecond), long(ns % kSecond)}};
  ASSERT_EQ(::utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
}

TEST(KeptGameList, ACopyOfAFileChangedSinceIsNotUsed) {
  ScratchDir dir;
  const std::string list = dir / "gamelist.xml";
  // Changes that keep the size (the same title length) within the same second.
  struct Change {
    const char* what;
    void (*make)(const std::string& list, const FileStamp& was);
  };
  const Change changes[] = {
      {"rewritten in place, one nanosecond later",
       [](const std::string& list, const FileStamp& was) {
         WriteFile(list, "<gameList><game><path>./aof.zip</path><name>Fresh</name></game></gameList>");
         SetModified(list, was.modifiedNs + 1);
       }},
      {"replaced by another file, its time set back",
       [](const std::string& list, const FileStamp& was) {
         WriteFile(list + ".new", "<gameList><game><path>./aof.zip</path><name>Fresh</name></game></gameList>");
         std::rename((list + ".new").c_str(), list.c_str());
         SetModified(list, was.modifiedNs);
       }},
      {"grown, its time set back",
       [](const std::string& list, const FileStamp& was) {
         WriteFile(list, "<gameList><game><path>./aof.zip</path><name>Fresh</name></game> </gameList>");
         SetModified(list, was.modifiedNs);
       }},
  };
  for (const Change& change : changes) {
    WriteFile(list, "<gameList><game><path>./aof.zip</path><name>First</name></game></gameList>");
    const KeptKey key = KeyNow(dir);
    // The kept copy says "Kept": a start that shows it took the copy.
    std::unordered_map<std::string, GameFacts> games;
    games["aof.zip"].title = "Kept";
    KeptRows rows{{"aof.zip"}, {0}, {0}};
    ASSERT_TRUE(KeepGameList(KeptFile(), key, LongAfter(key), KeptGameListText(key, games, &rows)));
    {
      const Start unchanged = StartWith(dir, {"aof.zip"});
      ASSERT_TRUE(unchanged.made) << change.what;
      EXPECT_EQ(unchanged.made->Title(0), "Kept") << change.what;
    }
    change.make(list, key.gameList);
    const Start changed = StartWith(dir, {"aof.zip"});
    ASSERT_TRUE(changed.ahead) << change.what;
    const GameLibrary& shown = changed.made ? *changed.made : changed.library;
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown.Title(0), "Fresh") << change.what;
  }
}

// The folder's files are taken from the copy only while the folder is the
// one they were found in: a DAT added since is found.
TEST(KeptGameList, AFolderChangedSinceIsLookedThroughAgain) {
  ScratchDir dir;
  WriteFile(dir / "gamelist.xml", kList);
  KeptKey key = KeyNow(dir);
  // As a start long after the folder's last change found it (an entry added
  // now then gives it a later time, whatever the clock's tick).
  SetModified(dir.path(), pf::WallClockNs() - 10 * kSecond);
  key.folder = StampOf(pf::OpenedFolderEntry(dir.path()));
  ASSERT_TRUE(KeepGameList(KeptFile(), key, LongAfter(key), CopyText(dir, key, kArchives)));
  {
    const Start unchanged = StartWith(dir, kArchives);
    ASSERT_TRUE(unchanged.made);
    EXPECT_EQ(unchanged.ahead->files.dat, "");
  }
  WriteFile(dir / "names.dat", "<datafile><game name=\"aof\"><description>From the DAT</description></game></datafile>");
  const Start added = StartWith(dir, kArchives);
  ASSERT_TRUE(added.ahead);
  EXPECT_EQ(added.ahead->files.dat, dir / "names.dat");
  EXPECT_FALSE(added.made) << "a library made without the DAT";
}

TEST(KeptGameList, AListOfOtherArchivesIsMatchedAfresh) {
  ScratchDir dir;
  WriteFile(dir / "gamelist.xml", kList);
  const KeptKey key = KeyNow(dir);
  ASSERT_TRUE(KeepGameList(KeptFile(), key, LongAfter(key), CopyText(dir, key, kArchives)));
  // An archive more than the rows were made for: the kept games, matched here.
  std::vector<std::string> more = kArchives;
  more.insert(more.begin(), "absent.zip");
  const Start s = StartWith(dir, more);
  ASSERT_TRUE(s.ahead);
  EXPECT_FALSE(s.made);
  ExpectSameLibrary(s.library, Fresh(dir, more));
}

// The whole way, as the program goes it: a first start reads the file, a
// later one (with the folder's listing kept) keeps the rows, and the one after
// takes the library as it was; a damaged copy is read past and made anew;
// rows of a list the folder no longer has are made anew.
TEST(KeptGameList, StartsKeepTheRowsAndMendADamagedCopy) {
  ScratchDir dir;
  WriteFile(dir / "gamelist.xml", kList);
  for (const std::string& a : kArchives) WriteFile(dir / a, "");
  // Only what has stood still long enough is kept.
  const pf::EntryInfo folder = pf::OpenedFolderEntry(dir.path());
  const pf::EntryInfo file = pf::ExactEntry(dir / "gamelist.xml");
  const std::int64_t settled =
      std::max({folder.modifiedNs, folder.changedNs, file.modifiedNs, file.changedNs}) + kKeptSettleNs;
  while (pf::WallClockNs() < settled + 10'000'000) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const GameLibrary fresh = Fresh(dir, kArchives);

  Start first = StartWith(dir, kArchives);  // no listing kept yet: matched by the list
  EXPECT_FALSE(first.made);
  ExpectSameLibrary(first.library, fresh);
  std::shared_ptr<const KeptGameList> kept = KeptGameList::Load(KeptFile(), dir.path(), "");
  ASSERT_TRUE(kept);
  EXPECT_FALSE(kept->HasRows());

  const std::string normal = listing::NormalFolder(dir.path());
  ASSERT_TRUE(pf::StoreListing(pf::ListingCacheFile(), normal, "*.zip", pf::OpenedFolderEntry(normal),
                               pf::WallClockNs(), kArchives));
  Start second = StartWith(dir, kArchives);  // matched on the worker, the rows kept
  ASSERT_TRUE(second.made);
  ExpectSameLibrary(*second.made, fresh);
  kept = KeptGameList::Load(KeptFile(), dir.path(), "");
  ASSERT_TRUE(kept);
  EXPECT_TRUE(kept->HasRows());
  ASSERT_TRUE(kept->For().folder);  // the next start need not look through the folder

  Start third = StartWith(dir, kArchives);
  ASSERT_TRUE(third.made);
  ExpectSameLibrary(*third.made, fresh);
  EXPECT_TRUE(third.made->Games().empty()) << "the kept library, facts read when asked";

  const std::string good = test::ReadFile(KeptFile());
  std::string bad = good;
  bad[bad.size() / 2] = char(bad[bad.size() / 2] ^ 1);
  WriteFile(KeptFile(), bad);
  Start mended = StartWith(dir, kArchives);
  ASSERT_TRUE(mended.made);
  ExpectSameLibrary(*mended.made, fresh);
  EXPECT_FALSE(mended.made->Games().empty()) << "read from the file, not the damaged copy";
  EXPECT_TRUE(KeptGameList::Load(KeptFile(), dir.path(), ""));

  // An archive added: once the folder's kept listing names it, the rows are
  // made anew on the worker, and no start after takes rows that do not fit.
  WriteFile(dir / "absent.zip", "");
  std::vector<std::string> more = kArchives;
  more.insert(more.begin(), "absent.zip");
  const pf::EntryInfo now = pf::OpenedFolderEntry(normal);
  ASSERT_TRUE(pf::StoreListing(pf::ListingCacheFile(), normal, "*.zip", now,
                               std::max(now.modifiedNs, now.changedNs) + 10 * kSecond, more));
  for (int start = 0; start < 2; ++start) {
    const Start s = StartWith(dir, more);
    ASSERT_TRUE(s.made) << "start " << start;
    ExpectSameLibrary(*s.made, Fresh(dir, more));
  }
  kept = KeptGameList::Load(KeptFile(), dir.path(), "");
  ASSERT_TRUE(kept);
  EXPECT_EQ(KeptGameList::Library(kept).Archives(), more);
}

} // namespace
} // namespace zt::library
