// What a DAT said, kept between runs: the same games back while the DAT and
// the list are unchanged, nothing when either changed, when the copy is cut
// short, or when the read was damaged or stopped.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>
#include <tuple>

#include "library/DatKeptCopy.h"
#include "library/DatReadInBackground.h"
#include "platform/Paths.h"
#include "tests/support/BytesRead.h"
#include "tests/support/MameList.h"
#include "unit/platform/ScratchDir.h"

namespace zt::library {
namespace {

using Clock = std::chrono::steady_clock;
using test::MameList;
using test::ScratchDir;
using test::WriteFile;

const char* const kLogiqx = R"xml(<?xml version="1.0"?>
<datafile>
	<header><name>Neo-Geo</name></header>
	<game name="mslug2"><description>Metal Slug 2 &amp; more</description><year>1998</year><manufacturer>SNK</manufacturer>
		<rom name="241-p1.p1" size="2097152" crc="2a53c5da"/>
		<rom name="241-c1.c1" size="4194304"/>
		<rom name="missing.bin" status="nodump"/>
	</game>
	<game name="mslug2t" cloneof="mslug2" romof="mslug2"><description>Metal Slug 2 Turbo</description>
		<rom name="941-p1.p1" size="2097152" crc="df5d6fbf"/>
		<rom name="241-c1.c1" merge="241-c1.c1" size="4194304" crc="394b5e0d"/>
	</game>
	<game name="nofiles"><description>No files</description></game>
</datafile>
)xml";

std::string KeptFile() {
  return platform::CacheDir() + "/dat-names";
}

// Waits until the file at `dat` is settled enough to be kept (a few seconds
// after its last change).
DatStamp Settled(const std::string& dat) {
  const Clock::time_point until = Clock::now() + std::chrono::seconds(10);
  while (!StampOfDat(dat) && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  const std::optional<DatStamp> stamp = StampOfDat(dat);
  EXPECT_TRUE(stamp) << dat;
  return stamp.value_or(DatStamp{});
}

void ExpectSameGames(const MetadataRead& a, const MetadataRead& b) {
  ASSERT_EQ(a.games.size(), b.games.size());
  for (const auto& [archive, f] : a.games) {
    ASSERT_TRUE(b.games.count(archive)) << archive;
    const GameFacts& g = b.games.at(archive);
    EXPECT_EQ(std::tie(f.title, f.year, f.maker, f.datName, f.cloneOf, f.romOf, f.listsRoms),
              std::tie(g.title, g.year, g.maker, g.datName, g.cloneOf, g.romOf, g.listsRoms))
        << archive;
    ASSERT_EQ(f.roms.size(), g.roms.size()) << archive;
    for (std::size_t r = 0; r < f.roms.size(); ++r)
      EXPECT_EQ(std::tie(f.roms[r].name, f.roms[r].size, f.roms[r].crc, f.roms[r].hasSize, f.roms[r].hasCrc,
                         f.roms[r].merge),
                std::tie(g.roms[r].name, g.roms[r].size, g.roms[r].crc, g.roms[r].hasSize, g.roms[r].hasCrc,
                         g.roms[r].merge))
          << archive << " " << r;
  }
}

TEST(DatKeptCopy, GivesTheSameGamesBackAndNothingStale) {
  ScratchDir dir;
  const std::string dat = dir / "neogeo.dat";
  WriteFile(dat, kLogiqx);
  EXPECT_FALSE(StampOfDat(dat)) << "a file changed this moment is kept only once settled";
  EXPECT_FALSE(StampOfDat(dir / "gone.dat"));
  EXPECT_FALSE(StampOfDat(dir.path())) << "a folder is no DAT";
  const DatStamp stamp = Settled(dat);
  const std::vector<std::string> archives{"MSLUG2.zip", "mslug2t.zip", "nofiles.zip", "other.zip"};
  const MetadataRead read = ReadDat(dat, ArchiveIndex(archives));
  ASSERT_FALSE(read.problem);
  ASSERT_EQ(read.games.size(), 3u);
  KeepDat(dat, stamp, archives, read);
  const std::optional<MetadataRead> kept = LoadKeptDat(dat, stamp, archives);
  ASSERT_TRUE(kept);
  ExpectSameGames(read, *kept);

  // Anything changed: nothing kept is given.
  DatStamp grown = stamp;
  grown.size += 1;
  DatStamp touched = stamp;
  touched.changedNs += 1;
  std::vector<std::string> added = archives;
  added.push_back("zzz.zip");
  std::vector<std::string> renamed = archives;
  renamed[0] = "mslug2.zip";
  struct Case {
    const char* what;
    std::string dat;
    DatStamp stamp;
    std::vector<std::string> archives;
  };
  const Case changes[] = {{"another DAT", dir / "other.dat", stamp, archives},
                          {"the DAT grew", dat, grown, archives},
                          {"the DAT's status changed", dat, touched, archives},
                          {"an archive added", dat, stamp, added},
                          {"an archive renamed in case", dat, stamp, renamed},
                          {"no archives", dat, stamp, {}}};
  for (const Case& c : changes) EXPECT_FALSE(LoadKeptDat(c.dat, c.stamp, c.archives)) << c.what;
  EXPECT_TRUE(LoadKeptDat(dat, stamp, archives)) << "the copy is still there";

  // Cut short anywhere, or any byte changed: passed over, never half a
  // list nor a wrong name.
  std::string bytes = test::ReadFile(KeptFile());
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    WriteFile(KeptFile(), bytes.substr(0, cut));
    EXPECT_FALSE(LoadKeptDat(dat, stamp, archives)) << "cut at " << cut;
  }
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string damaged = bytes;
    damaged[at] = char(damaged[at] ^ 0x20);
    WriteFile(KeptFile(), damaged);
    EXPECT_FALSE(LoadKeptDat(dat, stamp, archives)) << "byte " << at << " changed";
  }
  WriteFile(KeptFile(), bytes + "x");
  EXPECT_FALSE(LoadKeptDat(dat, stamp, archives)) << "a byte added";
  // A damaged or stopped read is not kept, and leaves what was kept alone.
  WriteFile(KeptFile(), bytes);
  MetadataRead damaged;
  damaged.problem = ReadProblem{dat, 3, 4, "mismatch"};
  KeepDat(dat, stamp, {"x.zip"}, damaged);
  MetadataRead stopped;
  stopped.stopped = true;
  KeepDat(dat, stamp, {"x.zip"}, stopped);
  EXPECT_EQ(test::ReadFile(KeptFile()), bytes);
}

// The library made from the kept copy (facts read when asked) is the one a
// read makes: the same titles, order and facts of every game, a
// gamelist.xml's names first and the DAT's filling in.
TEST(DatKeptCopy, TheKeptLibraryIsTheReadOne) {
  ScratchDir dir;
  const std::string dat = dir / "neogeo.dat";
  WriteFile(dat, kLogiqx);
  const DatStamp stamp = Settled(dat);
  const std::vector<std::string> archives{"MSLUG2.zip", "aaa.zip", "mslug2t.zip", "nofiles.zip", "zzz.zip"};
  const MetadataRead read = ReadDat(dat, ArchiveIndex(archives));
  KeepDat(dat, stamp, archives, read);
  for (const bool withList : {false, true}) {
    Metadata listed;
    if (withList) {
      listed.games["mslug2t.zip"].title = "Turbo from the list";
      listed.games["mslug2t.zip"].genre = "Shooter";
      listed.games["zzz.zip"].title = "A list's own game";
    }
    Metadata joined = listed;
    AddDatRead(joined, read);
    const GameLibrary want(archives, std::move(joined));
    const std::shared_ptr<const KeptDatNames> kept = KeptDatNames::Load(dat, stamp, archives);
    ASSERT_TRUE(kept);
    const GameLibrary got = KeptDatLibrary(archives, std::move(listed), kept);
    ASSERT_EQ(got.size(), want.size());
    EXPECT_EQ(got.Order(), want.Order()) << withList;
    EXPECT_EQ(got.HasFullNames(), want.HasFullNames());
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got.Title(i), want.Title(i)) << i;
      ASSERT_EQ(got.Facts(i) != nullptr, want.Facts(i) != nullptr) << archives[i];
      if (!want.Facts(i)) continue;
      MetadataRead a, b;
      a.games[archives[i]] = *want.Facts(i);
      b.games[archives[i]] = *got.Facts(i);
      ExpectSameGames(a, b);
      EXPECT_EQ(got.Facts(i)->genre, want.Facts(i)->genre);
    }
  }
  EXPECT_FALSE(KeptDatNames::Load(dat, stamp, {"MSLUG2.zip", "mslug2t.zip"})) << "kept for another list";
}

// Through the worker: the first read keeps what it found, the next one takes
// it without reading the DAT again; a stopped read keeps nothing.
TEST(DatKeptCopy, AnUnchangedDatIsNotReadAgain) {
  ScratchDir dir;
  const std::string dat = dir / "list.xml";
  const std::string list = MameList(60000, "Game");
  WriteFile(dat, list);
  std::vector<std::string> archives;
  for (int n = 0; n < 60000; n += 300) archives.push_back("g" + std::to_string(n) + ".zip");
  std::remove(KeptFile().c_str());
  Settled(dat);
  // The library handed over and the bytes the process read meanwhile.
  const auto read = [&](bool stop) {
    std::optional<GameLibrary> got;
    const std::uint64_t before = test::BytesRead();
    {
      DatReadInBackground reading(dat, archives, {}, {}, [&](GameLibrary&& library) { got = std::move(library); });
      if (stop) reading.Stop();
      while (!reading.Finished()) std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    EXPECT_EQ(got.has_value(), !stop);
    return std::make_pair(test::BytesRead() - before, std::move(got));
  };
  read(true);
  EXPECT_FALSE(std::filesystem::exists(KeptFile())) << "a stopped read kept something";
  auto [first, parsed] = read(false);
  ASSERT_TRUE(std::filesystem::exists(KeptFile()));
  auto [second, kept] = read(false);
  ASSERT_TRUE(parsed && kept);
  ASSERT_EQ(kept->size(), parsed->size());
  for (std::size_t i = 0; i < kept->size(); ++i) EXPECT_EQ(kept->Title(i), parsed->Title(i)) << i;
  EXPECT_EQ(kept->Order(), parsed->Order());
  EXPECT_GE(first, list.size()) << "the first read did not read the DAT";
  EXPECT_LT(second, list.size() / 20) << "the DAT was read again although its names were kept";
}

} // namespace
} // namespace zt::library
