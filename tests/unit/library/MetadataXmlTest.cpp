// gamelist.xml and DAT files as front ends, ROM managers and MAME write
// them: what is kept of the archives present, entities, and damaged files
// reported with their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <tuple>

#include "library/GameLibrary.h"
#include "library/MetadataRead.h"
#include "platform/Paths.h"
#include "unit/platform/ScratchDir.h"

namespace zt::library {
namespace {

using test::ScratchDir;
using test::WriteFile;

// Most of the damaged lists below name ./a.zip, so an empty result there comes from the damage and
// not from a lack of matching archives.
const ArchiveIndex kOnlyA({"a.zip"});

// A list with the awkward parts together: an entity declared in its own DTD, character references,
// a CDATA section, a <folder>, and paths that are relative, absolute, in another case, in a
// subfolder or in another folder. Two archives are named twice, mslug.zip and garou.zip, and in
// each pair only one path lies directly in the ROM folder.
const char* const kEsDeList = R"xml(<?xml version="1.0"?>
<!DOCTYPE gameList [<!ENTITY snk "SNK Corporation">]>
<gameList>
	<game>
		<path>./mslug.zip</path>
		<name>Metal Slug - Super Vehicle-001</name>
		<desc>Marco &amp; Tarma &lt;fight&gt; the Morden army.</desc>
		<rating>0.8</rating>
		<releasedate>19960524T000000</releasedate>
		<developer>Nazca</developer>
		<publisher>&snk;</publisher>
		<genre>Shooter / Run and Gun</genre>
		<players>1-2</players>
		<favorite>true</favorite>
		<playcount>3</playcount>
		<lastplayed>20270103T101500</lastplayed>
	</game>
	<game id="2581" source="ScreenScraper.fr">
		<path>./kof98.zip</path>
		<name>The King of Fighters &apos;98 &#8212; <![CDATA[Dream Match & More]]> &#x2605;</name>
		<publisher>SNK</publisher>
		<favorite>false</favorite>
	</game>
	<game><path>./absent.zip</path><name>Not in the folder</name></game>
	<folder><path>./hacks</path><name>Hacks</name></folder>
	<game><path>./hacks/mslug.zip</path><name>A hack in a subfolder</name></game>
	<game><path>/roms/neogeo/BLAZSTAR.ZIP</path><name>Blazing Star</name></game>
	<game><path>/elsewhere/garou.zip</path><name>Garou elsewhere</name></game>
	<game><path>./garou.zip</path></game>
</gameList>
)xml";

TEST(GameListXml, KeepsTheArchivesPresentWithTheirFacts) {
  ScratchDir dir;
  WriteFile(dir / "gamelist.xml", kEsDeList);
  const ArchiveIndex present({"mslug.zip", "kof98.zip", "blazstar.zip", "garou.zip"});
  // The second argument is the ROM folder that absolute paths are compared with. It differs from
  // the folder the list is read from, and its slash at the end must not matter.
  const MetadataRead read = ReadGameList(dir / "gamelist.xml", "/roms/neogeo/", &present);
  ASSERT_FALSE(read.problem) << read.problem->Text();
  // Of the seven <game> entries, three drop out: absent.zip, the one in ./hacks and the one in
  // /elsewhere. The <folder> is no game.
  ASSERT_EQ(read.games.size(), 4u);

  // The entry in ./hacks has the same file name and comes later in the list. If paths were cut
  // down to their last part, its title would replace this one.
  const GameFacts& mslug = read.games.at("mslug.zip");
  EXPECT_EQ(mslug.title, "Metal Slug - Super Vehicle-001");
  // The first four digits of the release date 19960524T000000.
  EXPECT_EQ(mslug.year, "1996");
  // With both a developer and a publisher given, the maker is the developer.
  EXPECT_EQ(mslug.maker, "Nazca");
  EXPECT_EQ(mslug.publisher, "SNK Corporation");  // an entity of the document's own DTD
  EXPECT_EQ(mslug.genre, "Shooter / Run and Gun");
  EXPECT_EQ(mslug.players, "1-2");
  EXPECT_TRUE(mslug.favourite);
  EXPECT_EQ(mslug.playCount, 3);
  // The time in the list names no zone, so its value in seconds may depend on where the test runs;
  // only its presence is checked.
  EXPECT_GT(mslug.lastPlayed, 0);

  const GameFacts& kof = read.games.at("kof98.zip");
  // The title is put together from plain text, an entity, two character references and a CDATA
  // section, whose bare ampersand is kept as it is. None of the pieces may replace those before
  // it.
  EXPECT_EQ(kof.title, "The King of Fighters '98 \u2014 Dream Match & More \u2605");
  EXPECT_EQ(kof.maker, "SNK");  // no developer: the publisher stands in
  EXPECT_FALSE(kof.favourite);

  // An absolute path into the ROM folder finds the archive whatever its case.
  EXPECT_EQ(read.games.at("blazstar.zip").title, "Blazing Star");
  // A game without a name gives no title; a path elsewhere or in a subfolder is not this folder's.
  EXPECT_EQ(read.games.at("garou.zip").title, "");
  EXPECT_EQ(read.games.count("absent.zip"), 0u);
}

// A DAT with an external DTD and a header that has a name and description of its own, outside any
// game. It holds a parent set, its clone and a game without an archive.
const char* const kLogiqxDat = R"xml(<?xml version="1.0"?>
<!DOCTYPE datafile PUBLIC "-//Logiqx//DTD ROM Management Datafile//EN" "http://www.logiqx.com/Dats/datafile.dtd">
<datafile>
	<header>
		<name>SNK - Neo Geo</name>
		<description>SNK - Neo Geo (20261212)</description>
		<version>20261212</version>
		<author>a ROM manager</author>
	</header>
	<game name="mslug2" romof="neogeo">
		<description>Metal Slug 2 - Super Vehicle-001/II (NGM-2410 ~ NGH-2410)</description>
		<year>1998</year>
		<manufacturer>SNK</manufacturer>
		<rom name="241-p1.p1" size="2097152" crc="2a53c5da" sha1="5a6aba482cac588a6c2c51179c95b487c6e11899"/>
		<rom name="sp-s2.sp1" merge="sp-s2.sp1" size="131072" crc="9036d879"/>
	</game>
	<game name="mslug2t" cloneof="mslug2" romof="mslug2">
		<description>Metal Slug 2 Turbo (NGM-9410) (hack)</description>
		<year>2015</year>
		<manufacturer>hack</manufacturer>
		<rom name="241-p1t.p1" size="2097152" crc="df5d6fbc"/>
		<rom name="241-s1.s1" merge="241-s1.s1" size="131072" crc="2a59ca3d"/>
	</game>
	<game name="notpresent"><description>Not in the folder</description></game>
</datafile>
)xml";

// MAME's form of a DAT: <machine> in place of <game>, a DTD inside the document, and many tags the
// reader has no use for. Several of these, such as <chip>, <disk> and <sample>, carry a name
// attribute too, and must not be taken for the machine or its files.
const char* const kMameListXml = R"xml(<?xml version="1.0"?>
<!DOCTYPE mame [
<!ELEMENT mame (machine+)>
	<!ATTLIST mame build CDATA #IMPLIED>
	<!ATTLIST mame debug (yes|no) "no">
<!ELEMENT machine (description, year?, manufacturer?, rom*, chip*, driver?)>
	<!ATTLIST machine name CDATA #REQUIRED>
	<!ATTLIST machine cloneof CDATA #IMPLIED>
	<!ATTLIST machine romof CDATA #IMPLIED>
<!ELEMENT description (#PCDATA)>
<!ELEMENT year (#PCDATA)>
<!ELEMENT manufacturer (#PCDATA)>
<!ELEMENT rom EMPTY>
	<!ATTLIST rom name CDATA #REQUIRED>
	<!ATTLIST rom size CDATA #IMPLIED>
	<!ATTLIST rom crc CDATA #IMPLIED>
	<!ATTLIST rom status (baddump|nodump|good) "good">
]>

<mame build="0.251 (mame0251)" debug="no" mameconfig="10">
	<machine name="neogeo" sourcefile="neogeo/neogeo.cpp" isbios="yes">
		<description>Neo-Geo MV-6F</description>
		<year>1990</year>
		<manufacturer>SNK</manufacturer>
		<biosset name="euro" description="Europe MVS (Ver. 2)" default="yes"/>
		<rom name="sp-s2.sp1" bios="euro" size="131072" crc="9036d879" sha1="4f5ed7105b7128794654ce82b51723e16e389543" region="mainbios" offset="0"/>
		<chip type="cpu" tag="maincpu" name="Motorola MC68000" clock="12000000"/>
	</machine>
	<machine name="kof98" sourcefile="neogeo/neogeo.cpp" romof="neogeo">
		<description>The King of Fighters &apos;98 - The Slugfest / King of Fighters &apos;98 - dream match never ends (NGM-2420)</description>
		<year>1998</year>
		<manufacturer>SNK</manufacturer>
		<rom name="sp-s2.sp1" merge="sp-s2.sp1" bios="euro" size="131072" crc="9036d879" region="mainbios" offset="0"/>
		<rom name="242-pn1.p1" size="1048576" crc="61ac868a" region="cslot1:maincpu" offset="0"/>
		<rom name="242-m1.m1" size="131072" status="nodump" region="cslot1:audiocpu" offset="0"/>
		<disk name="kof98" sha1="0123456789abcdef0123456789abcdef01234567"/>
		<device_ref name="ng_memcard"/>
		<sample name="unused"/>
		<chip type="cpu" tag="maincpu" name="Motorola MC68000" clock="12000000"/>
		<display tag="screen" type="raster" rotate="0" width="320" height="224" refresh="59.185606"/>
		<input players="2" coins="2"><control type="joy" player="1" buttons="4" ways="8"/></input>
		<driver status="good" emulation="good" savestate="supported"/>
	</machine>
	<machine name="kof98k" cloneof="kof98" romof="kof98"><description>The King of Fighters &apos;98 (Korean board)</description>
		<year>1998</year><manufacturer>SNK</manufacturer></machine>
</mame>
)xml";

TEST(DatXml, LogiqxGamesWithTheirFiles) {
  ScratchDir dir;
  WriteFile(dir / "neogeo.dat", kLogiqxDat);
  // The DAT writes mslug2 and the folder has MSLUG2.zip: they match whatever the case, and the
  // facts are filed under the name on disk, while datName keeps the DAT's spelling. other.zip is
  // in no entry and gets no facts.
  const MetadataRead read = ReadDat(dir / "neogeo.dat", ArchiveIndex({"MSLUG2.zip", "mslug2t.zip", "other.zip"}));
  ASSERT_FALSE(read.problem) << read.problem->Text();
  ASSERT_EQ(read.games.size(), 2u);
  const GameFacts& parent = read.games.at("MSLUG2.zip");
  EXPECT_EQ(parent.title, "Metal Slug 2 - Super Vehicle-001/II (NGM-2410 ~ NGH-2410)");
  EXPECT_EQ(parent.year, "1998");
  EXPECT_EQ(parent.maker, "SNK");
  EXPECT_EQ(parent.datName, "mslug2");
  EXPECT_EQ(parent.romOf, "neogeo");
  EXPECT_TRUE(parent.listsRoms);
  // The files keep the order of the DAT. Sizes are read as decimal and CRCs as hexadecimal text,
  // so crc="2a53c5da" becomes the number 0x2a53c5da.
  ASSERT_EQ(parent.roms.size(), 2u);
  EXPECT_EQ(parent.roms[0].name, "241-p1.p1");
  EXPECT_EQ(parent.roms[0].size, 2097152u);
  EXPECT_EQ(parent.roms[0].crc, 0x2a53c5dau);
  EXPECT_EQ(parent.roms[1].merge, "sp-s2.sp1");
  const GameFacts& clone = read.games.at("mslug2t.zip");
  EXPECT_EQ(clone.cloneOf, "mslug2");
  EXPECT_EQ(clone.romOf, "mslug2");
}

TEST(DatXml, MameListXmlMachines) {
  ScratchDir dir;
  WriteFile(dir / "mame.xml", kMameListXml);
  const MetadataRead read = ReadDat(dir / "mame.xml", ArchiveIndex({"kof98.zip", "kof98k.zip"}));
  ASSERT_FALSE(read.problem) << read.problem->Text();
  ASSERT_EQ(read.games.size(), 2u);  // the BIOS machine has no archive here
  const GameFacts& kof = read.games.at("kof98.zip");
  EXPECT_EQ(kof.title,
            "The King of Fighters '98 - The Slugfest / King of Fighters '98 - dream match never ends (NGM-2420)");
  ASSERT_EQ(kof.roms.size(), 2u);  // the file never dumped is in no set
  // This is the second of three <rom> tags; the third, 242-m1.m1, has the status "nodump" and is
  // left out.
  EXPECT_EQ(kof.roms[1].name, "242-pn1.p1");
  EXPECT_EQ(kof.roms[1].crc, 0x61ac868au);
  const GameFacts& clone = read.games.at("kof98k.zip");
  EXPECT_EQ(clone.cloneOf, "kof98");
  // This machine has no <rom> tag, yet listsRoms is true. An empty list here means that the DAT
  // names no files for it, not that nothing is known about its files.
  EXPECT_TRUE(clone.listsRoms);
  EXPECT_TRUE(clone.roms.empty());
}

// One damaged list and the report expected for it; the name only serves to tell the cases apart in
// failure messages.
struct Damaged {
  const char* name;
  const char* text;
  std::int64_t line;   // -1: some line, as far as the reader had decoded
  const char* what;    // a part of the reason
};

TEST(MetadataXml, DamagedFilesNameWhatAndWhere) {
  // The cases that are not well-formed expect a piece of the parser's message. The last one is
  // well-formed, but it is refused for its root element, so its reason is checked in full.
  const Damaged cases[] = {
      {"a tag left open", "<gameList>\n<game><path>./a.zip</path>\n<name>A</game>\n</gameList>\n", 3,
       "tag mismatch"},
      {"an entity nobody declared", "<gameList><game><path>./a.zip</path>\n<name>A&nbsp;B</name></game></gameList>",
       2, "nbsp"},
      {"cut off", "<gameList><game><path>./a.zip</path><name>A</na", 1, "Premature end"},
      {"empty", "", 1, "Premature end"},
      {"content after the root", "<gameList></gameList>\n<game/>\n", 2, "Extra content"},
      {"not UTF-8 where it says so", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<gameList><game><name>\xff\xfe</name>",
       -1, "encoded"},
      {"another kind of file", "<?xml version=\"1.0\"?>\n<datafile><game name=\"a\"/></datafile>", 2,
       "the root element is <datafile>, not the <gameList> of a game list"},
  };
  for (const Damaged& c : cases) {
    ScratchDir dir;
    WriteFile(dir / "gamelist.xml", c.text);
    const MetadataRead read = ReadGameList(dir / "gamelist.xml", dir.path(), &kOnlyA);
    // The lines below read the problem, so the test must stop here when there is none.
    ASSERT_TRUE(read.problem) << c.name;
    // In the first case the path of a.zip was already read when the fault came. What was found
    // before a fault is dropped as well, never returned as half a list.
    EXPECT_TRUE(read.games.empty()) << c.name;  // the list falls back to the archives' names
    EXPECT_EQ(read.problem->file, dir / "gamelist.xml") << c.name;
    // For the case marked -1 the exact line is not compared, but the check after this block still
    // asks for a real one, above 0.
    if (c.line > 0) {
      EXPECT_EQ(read.problem->line, c.line) << c.name << ": " << read.problem->Text();
    }
    EXPECT_GT(read.problem->line, 0) << c.name;
    EXPECT_NE(read.problem->Text().find(c.what), std::string::npos) << c.name << ": " << read.problem->Text();
    EXPECT_NE(read.problem->Text().find("gamelist.xml, line "), std::string::npos) << read.problem->Text();
  }
}

TEST(MetadataXml, DamagedDatAndMissingFile) {
  ScratchDir dir;
  // This is a proper game list, only handed to the wrong reader, so the refusal has to come from
  // the root element and not from the XML.
  WriteFile(dir / "a.dat", "<gameList><game><path>./a.zip</path></game></gameList>");
  MetadataRead read = ReadDat(dir / "a.dat", ArchiveIndex({"a.zip"}));
  ASSERT_TRUE(read.problem);
  EXPECT_NE(read.problem->Text().find("not the <datafile> or <mame> of a DAT"), std::string::npos)
      << read.problem->Text();

  std::string cut = kMameListXml;
  cut.resize(cut.find("<display"));
  WriteFile(dir / "cut.xml", cut);
  read = ReadDat(dir / "cut.xml", ArchiveIndex({"kof98.zip"}));
  ASSERT_TRUE(read.problem);
  EXPECT_TRUE(read.games.empty());
  EXPECT_EQ(read.problem->line, 40) << read.problem->Text();

  // The file was never made. The message then has the path and the system's reason, without a line
  // or column.
  read = ReadDat(dir / "none.dat", ArchiveIndex({"a.zip"}));
  ASSERT_TRUE(read.problem);
  EXPECT_EQ(read.problem->Text(), dir / "none.dat" + ": cannot be opened: No such file or directory");
}

// A DAT of `games` machines, machine n titled "Game n" with `extra` inside
// machine `at`.
std::string LargeDat(int games, int at, const std::string& extra) {
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE mame [\n<!ELEMENT mame (machine+)>\n]>\n<mame build=\"x\">\n";
  for (int n = 0; n < games; ++n) {
    // The extra text goes inside the description, right after the title, so that it can add to the
    // title or break the XML at a known place.
    text += "\t<machine name=\"g" + std::to_string(n) + "\" sourcefile=\"neogeo.cpp\">\n\t\t<description>Game " +
            std::to_string(n) + (n == at ? extra : "") + "</description>\n\t\t<year>1994</year>\n";
    for (int r = 0; r < 3; ++r)
      text += "\t\t<rom name=\"" + std::to_string(r) + ".p1\" size=\"1024\" crc=\"0000abcd\"/>\n";
    text += "\t</machine>\n";
  }
  return text + "</mame>\n";
}

TEST(MetadataXml, ALargeFileReadInPartsGivesWhatOneReaderGives) {
  // About 9 MB: read in parts wherever more than one processor is usable.
  constexpr int kGames = 30000;
  std::vector<std::string> archives;
  // Every seventh machine has an archive, from g0 to g29995, which makes 4286. The reader thus has
  // to pass over most of the file and still find each one.
  for (int n = 0; n < kGames; n += 7) archives.push_back("g" + std::to_string(n) + ".zip");
  const ArchiveIndex present(archives);
  struct Case {
    const char* name;
    std::string extra;  // in the description of machine 20000
    std::string title;  // what it reads as
  };
  // The made-up tag looks just like the start of a real machine, with its line break and tab.
  // Taking it for a place to divide the file would cut through the CDATA section or the comment.
  // CDATA is text and joins the title; a comment adds nothing to it.
  const Case cases[] = {
      {"plain", "", "Game 20000"},
      {"a machine's tag in a CDATA section", "<![CDATA[\n\t<machine name=\"fake\">]]>",
       "Game 20000\n\t<machine name=\"fake\">"},
      {"a machine's tag in a comment", "<!--\n\t<machine name=\"fake\">\n-->", "Game 20000"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // Machine 20006 gets the extra text. It is 7 times 2858, so it has an archive and its title
    // can be looked up.
    WriteFile(dir / "big.xml", LargeDat(kGames, 20006, c.extra));
    const MetadataRead read = ReadDat(dir / "big.xml", present);
    ASSERT_FALSE(read.problem) << c.name << ": " << read.problem->Text();
    // A machine lost where two parts meet would make this number too small.
    ASSERT_EQ(read.games.size(), archives.size()) << c.name;
    // The first ten characters of the case's title, "Game 20000", are cut off. What remains is
    // what the extra text should add, which is nothing in the plain case and the comment case.
    EXPECT_EQ(read.games.at("g20006.zip").title, "Game 20006" + c.title.substr(10)) << c.name;
    // The last machine with an archive, then the first, to show that both ends of the file are
    // read.
    EXPECT_EQ(read.games.at("g29995.zip").title, "Game 29995") << c.name;
    EXPECT_EQ(read.games.at("g0.zip").roms.size(), 3u) << c.name;
  }
}

TEST(MetadataXml, AFaultDeepInALargeFileHasItsExactPlace) {
  ScratchDir dir;
  // The description of machine 20000 now holds a </year> that closes nothing.
  std::string text = LargeDat(30000, 20000, "</year>");
  WriteFile(dir / "big.xml", text);
  // Only g1.zip is present. Its machine is sound and far from the fault, but a fault anywhere in
  // the file, even in a machine without an archive, leaves no games at all.
  const MetadataRead read = ReadDat(dir / "big.xml", ArchiveIndex({"g1.zip"}));
  ASSERT_TRUE(read.problem);
  EXPECT_TRUE(read.games.empty());
  // The expected line is counted from the text itself: the line breaks before the fault, plus one.
  // By the layout of LargeDat that is 5 + 7 * 20000 + 2 = 140007. The search finds the right spot
  // because elsewhere </year> is followed by a line break. A reader that counts only within its
  // own part of the file would give a smaller number.
  const std::int64_t line = 1 + std::count(text.begin(), text.begin() + text.find("</year></description>"), '\n');
  EXPECT_EQ(read.problem->line, line) << read.problem->Text();
  EXPECT_NE(read.problem->what.find("mismatch"), std::string::npos) << read.problem->Text();
}

TEST(MetadataReadAhead, GivesWhatItFoundAndNothingStale) {
  ScratchDir dir;
  WriteFile(dir / "gamelist.xml", kEsDeList);
  const ArchiveIndex present({"MSLUG.zip", "kof98.zip"});
  StartMetadataReadAhead(dir.path(), "");
  // Taking hands over the result and uses it up, so each check below has to start a new read-ahead
  // first.
  std::optional<MetadataAhead> ahead = TakeMetadataReadAhead(dir.path(), "");
  ASSERT_TRUE(ahead);
  EXPECT_EQ(ahead->files.gameList, dir / "gamelist.xml");
  EXPECT_EQ(ahead->files.dat, "");
  ASSERT_TRUE(ahead->gameList);
  // The read-ahead was started without the list of archives, so its games are matched with those
  // present only now. Of the list's entries mslug.zip and kof98.zip remain, the first under the
  // folder's spelling, MSLUG.zip.
  const MetadataRead kept = KeptFor(std::move(*ahead->gameList), present);
  EXPECT_EQ(kept.games.size(), 2u);
  EXPECT_EQ(kept.games.at("MSLUG.zip").title, "Metal Slug - Super Vehicle-001");  // by the name on disk
  EXPECT_EQ(kept.games.at("kof98.zip").maker, "SNK");
  // Used up: the next list read looks afresh.
  EXPECT_FALSE(TakeMetadataReadAhead(dir.path(), ""));

  // Another folder, or another DAT named: nothing.
  StartMetadataReadAhead(dir.path(), "");
  // The question must name the same folder and the same DAT as the start did; otherwise the result
  // belongs to something else and is refused.
  EXPECT_FALSE(TakeMetadataReadAhead(dir / "other", ""));
  StartMetadataReadAhead(dir.path(), "");
  EXPECT_FALSE(TakeMetadataReadAhead(dir.path(), dir / "named.dat"));
  // A change since it began: nothing, or what is there now.
  StartMetadataReadAhead(dir.path(), "");
  // The read-ahead may have seen the file before or after this write, so the test accepts both
  // outcomes: no result, or the new list without games. Only the old games would be wrong.
  WriteFile(dir / "gamelist.xml", "<gameList/>");
  if (std::optional<MetadataAhead> changed = TakeMetadataReadAhead(dir.path(), "")) {
    ASSERT_TRUE(changed->gameList);
    EXPECT_TRUE(changed->gameList->games.empty()) << "the list as it was";
  }
  StartMetadataReadAhead(dir.path(), "");
  // The same for a file that is added: a result that is given must already know the new DAT.
  WriteFile(dir / "new.dat", "<datafile/>");
  if (std::optional<MetadataAhead> added = TakeMetadataReadAhead(dir.path(), "")) {
    EXPECT_EQ(added->files.dat, dir / "new.dat") << "the folder as it was";
  }
}

TEST(MetadataXml, EntityExpansionIsBounded) {
  // A few lines that would expand to gigabytes are refused, not expanded.
  ScratchDir dir;
  // The first entity is plain text; the loop below builds the others on top of it.
  std::string text = "<?xml version=\"1.0\"?>\n<!DOCTYPE gameList [\n<!ENTITY a \"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\">\n";
  std::string prev = "a";
  // Ten entities, b to k, each made of ten references to the one before. b stands for 10 copies of
  // a, c for 100, and k for 10 to the power of 10, so the single &k; in the name below would need
  // well over ten thousand million bytes.
  for (char c = 'b'; c <= 'k'; ++c) {
    text += std::string("<!ENTITY ") + c + " \"";
    for (int i = 0; i < 10; ++i) text += "&" + prev + ";";
    text += "\">\n";
    prev = std::string(1, c);
  }
  text += "]>\n<gameList><game><path>./a.zip</path><name>&k;</name></game></gameList>\n";
  WriteFile(dir / "gamelist.xml", text);
  // The refusal is reported like any other damage, with a problem and no games. Its wording is not
  // checked.
  const MetadataRead read = ReadGameList(dir / "gamelist.xml", dir.path(), &kOnlyA);
  ASSERT_TRUE(read.problem);
  EXPECT_TRUE(read.games.empty());
}

} // namespace
} // namespace zt::library
