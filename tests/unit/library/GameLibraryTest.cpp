// Titles, their order and the look-up by archive name, from the metadata
// files of a ROM folder.
#include <gtest/gtest.h>

#include "library/GameLibrary.h"
#include "library/TitleOrder.h"
#include "unit/platform/ScratchDir.h"

namespace zt::library {
namespace {

using test::ScratchDir;
using test::WriteFile;

// Order() holds archive indexes in list order, so each i is a place in the archives given, not a
// row of the list.
std::vector<std::string> Shown(const GameLibrary& lib) {
  std::vector<std::string> titles;
  for (std::size_t i : lib.Order()) titles.push_back(lib.Title(i));
  return titles;
}

// Goes the whole way from folder to library. The index and the library are built from the same
// archives, so the facts found are matched to the very names the library shows.
GameLibrary Read(const ScratchDir& dir, const std::vector<std::string>& archives, const std::string& dat = "") {
  const ArchiveIndex present(archives);
  return GameLibrary(archives, ReadMetadata(FindMetadataFiles(dir.path(), dat), dir.path(), present));
}

TEST(TitleOrder, AsTheListSortsNames) {
  // order[k] is the place in titles of the k-th title shown: for b, A, c the result 1, 0, 2 reads
  // A, b, c.
  struct Case {
    std::vector<std::string> titles;
    std::vector<std::size_t> order;
  };
  // Bytes decide once case is set aside: a space (0x20) comes before "-" (0x2d), and that before
  // "b". The first byte of the accented title is 0xc3, which as a signed char would be negative
  // and sort before "abc".
  const Case cases[] = {
      {{"b", "A", "c"}, {1, 0, 2}},
      {{"Metal Slug X", "metal slug", "Metal Slug 2"}, {1, 2, 0}},  // a shorter title before any it begins
      {{"Zed", "\xc3\x89lan", "abc"}, {2, 0, 1}},                     // UTF-8 bytes after ASCII, unsigned
      {{"Same", "same", "SAME"}, {0, 1, 2}},                          // equal but for case: as given
      {{"a b", "a-b", "ab"}, {0, 1, 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(TitleOrder(c.titles), c.order) << c.titles[0];
  EXPECT_TRUE(TitleBefore("ABC", "abd"));
  // Titles equal but for case are not before one another. A sort needs this strictness, and it
  // leaves their given order to break the tie.
  EXPECT_FALSE(TitleBefore("abc", "ABC"));
}

TEST(GameLibrary, WithoutMetadataTheTitlesAndOrderAreTheArchives) {
  ScratchDir dir;
  // In name order "a-b.zip" comes before "a_b.zip"; as titles "a b" would come first.
  const GameLibrary lib = Read(dir, {"a-b.zip", "a_b.zip", "Big_Fight__2.zip"});
  EXPECT_FALSE(lib.HasFullNames());
  // Each underscore becomes one space, so the two in a row stay two; the hyphen is kept.
  EXPECT_EQ(Shown(lib), (std::vector<std::string>{"a-b", "a b", "Big Fight  2"}));
  EXPECT_TRUE(lib.Problems().empty());
  // An archive without metadata has a null pointer, not empty facts, so callers must check before
  // reading a field.
  EXPECT_EQ(lib.Facts(0), nullptr);
}

TEST(GameLibrary, FullNamesSortTheListByTitle) {
  ScratchDir dir;
  // The file is found although its name is written in another case.
  WriteFile(dir / "GameList.XML", R"(<gameList>
    <game><path>./mslug.zip</path><name>Metal Slug</name></game>
    <game><path>./aof.zip</path><name>Art of Fighting</name></game>
    <game><path>./zupapa.zip</path><name>zupapa!</name></game>
  </gameList>)");
  const GameLibrary lib = Read(dir, {"aof.zip", "blazstar.zip", "mslug.zip", "zupapa.zip"});
  EXPECT_TRUE(lib.HasFullNames());
  // A game without a name keeps the title of its archive, sorted among the others.
  EXPECT_EQ(Shown(lib), (std::vector<std::string>{"Art of Fighting", "blazstar", "Metal Slug", "zupapa!"}));
}

TEST(GameLibrary, GameListNamesComeBeforeTheDatsWhichFillIn) {
  ScratchDir dir;
  WriteFile(dir / "gamelist.xml",
            "<gameList><game><path>./mslug.zip</path><name>Metal Slug (my name)</name></game></gameList>");
  WriteFile(dir / "neogeo.dat", R"(<datafile>
    <game name="mslug"><description>Metal Slug - Super Vehicle-001</description><year>1996</year>
      <manufacturer>Nazca</manufacturer><rom name="201-p1.p1" size="2097152" crc="08d8daa5"/></game>
    <game name="kof98"><description>The King of Fighters '98</description><year>1998</year></game>
  </datafile>)");
  const GameLibrary lib = Read(dir, {"kof98.zip", "mslug.zip"});
  // The message is evaluated only when the check fails, so Problems()[0] is not reached on an
  // empty list.
  ASSERT_TRUE(lib.Problems().empty()) << lib.Problems()[0].Text();
  const std::size_t mslug = *lib.Find("mslug.zip");
  EXPECT_EQ(lib.Title(mslug), "Metal Slug (my name)");
  // The game list has no year or maker for this game, so both come from the DAT, while the title
  // above stays.
  EXPECT_EQ(lib.Facts(mslug)->year, "1996");
  EXPECT_EQ(lib.Facts(mslug)->maker, "Nazca");
  EXPECT_EQ(lib.Facts(mslug)->roms.size(), 1u);
  EXPECT_EQ(lib.Title(*lib.Find("kof98.zip")), "The King of Fighters '98");
}

TEST(GameLibrary, TheDatTheSettingsNameBeatsTheFolders) {
  ScratchDir dir;
  WriteFile(dir / "one.dat", "<datafile><game name=\"a\"><description>From the folder</description></game></datafile>");
  WriteFile(dir / "named.xml", "<mame><machine name=\"a\"><description>Named</description></machine></mame>");
  // named.xml already lies in the folder here, yet one.dat is the one taken.
  EXPECT_EQ(Read(dir, {"a.zip"}).Title(0), "From the folder");
  EXPECT_EQ(Read(dir, {"a.zip"}, dir / "named.xml").Title(0), "Named");
  // Two DATs in the folder and none named: no one can tell which is meant.
  WriteFile(dir / "two.dat", "<datafile/>");
  // one.dat still has a title for this archive, but neither DAT is read, so the archive's own name
  // is shown.
  EXPECT_EQ(Read(dir, {"a.zip"}).Title(0), "a");
}

TEST(GameLibrary, ADamagedFileFallsBackToArchiveTitles) {
  ScratchDir dir;
  WriteFile(dir / "gamelist.xml", "<gameList><game><path>./b.zip</path><name>Zzz</name></game>\n<game>");
  const GameLibrary lib = Read(dir, {"a.zip", "b.zip"});
  ASSERT_EQ(lib.Problems().size(), 1u);
  EXPECT_NE(lib.Problems()[0].Text().find("gamelist.xml, line 2"), std::string::npos) << lib.Problems()[0].Text();
  EXPECT_EQ(Shown(lib), (std::vector<std::string>{"a", "b"}));
}

TEST(GameLibrary, AGameListReadAheadMatchesArchivesWithoutRegardToCase) {
  ScratchDir dir;
  WriteFile(dir / "neogeo.dat", "<datafile><game name=\"aof\"><year>1992</year></game></datafile>");
  MetadataRead ahead;
  ahead.games["MSLUG.ZIP"].title = "Metal Slug";
  ahead.games["aof.zip"].title = "Art of Fighting";
  ahead.games["gone.zip"].title = "Not in the folder";
  for (const bool withDat : {false, true}) {
    // No gamelist.xml is written in this folder, so the names can only come from the games read
    // ahead.
    MetadataFiles files{dir / "gamelist.xml", withDat ? dir / "neogeo.dat" : ""};
    const std::vector<std::string> archives{"aof.zip", "blazstar.zip", "mslug.zip"};
    const GameLibrary lib(archives, ReadMetadata(files, dir.path(), ArchiveIndex(archives), ahead));
    EXPECT_EQ(Shown(lib), (std::vector<std::string>{"Art of Fighting", "blazstar", "Metal Slug"})) << withDat;
    // Index 0 is aof.zip, the one game in the DAT. Its entry has only a year, so the title read
    // ahead stands.
    EXPECT_EQ(lib.Facts(0)->year, withDat ? "1992" : "") << "the DAT fills in";
  }
}

TEST(GameLibrary, FindsArchivesByNameExactlyFirst) {
  ScratchDir dir;
  const GameLibrary lib = Read(dir, {"Mslug.zip", "mslug.zip", "other.zip"});
  // Both spellings are present, so a look-up that ignored case from the start could give either
  // index.
  EXPECT_EQ(lib.Find("mslug.zip"), 1u);
  EXPECT_EQ(lib.Find("Mslug.zip"), 0u);
  // No archive is spelt this way, so the match without regard to case decides.
  EXPECT_EQ(lib.Find("OTHER.ZIP"), 2u);
  EXPECT_EQ(lib.Find("gone.zip"), std::nullopt);
}

} // namespace
} // namespace zt::library
