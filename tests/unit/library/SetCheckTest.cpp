// The set check against zips that Info-ZIP made: missing files, wrong sizes
// and CRCs, extra files, and the files a clone or a game shares with the set
// it comes from.
#include <gtest/gtest.h>

#include "library/SetCheck.h"
#include "unit/library/LibraryFixtures.h"

namespace zt::library {
namespace {

using test::Crc32;
using test::MakeZip;
using test::ScratchDir;

// Each test writes small zips into a scratch folder, describes the same games as DAT entries, and
// compares what SetChecker reports with the expected summary. Rom takes size and CRC from the
// given bytes, so an entry agrees with its zip unless a case puts other bytes there. Game bundles
// such entries, Folder keeps them by name, and its Check offers them to the checker through a
// callback, so they must be entered before Check is called.
RomFile Rom(const std::string& name, const std::string& bytes, const std::string& merge = "") {
  return {name, bytes.size(), Crc32(bytes), true, true, merge};
}

// Eight zero-padded digits and the terminator fill the nine bytes: 0x1a gives 0000001a.
std::string Hex(std::uint32_t v) {
  char t[9];
  std::snprintf(t, sizeof t, "%08x", v);
  return t;
}

const std::string kP1(3000, 'p'), kS1(1200, 's'), kBios(512, 'b'), kClone(2500, 'c');

struct Folder {
  ScratchDir dir;
  std::map<std::string, GameFacts> games;  // by DAT name

  // `name` must be in games, or at() throws. The callback answers two separate questions: the
  // entry of a DAT name, or null, and the path of its zip, or an empty string. One can exist
  // without the other, as with a parent whose zip was not written. The entry pointer leads into
  // the map, so games must not lose entries during a check.
  SetCheck Check(const std::string& name, std::vector<std::string> alsoLookIn = {}) {
    SetChecker checker(
        [&](const std::string& datName, const GameFacts** facts) {
          const auto it = games.find(datName);
          *facts = it == games.end() ? nullptr : &it->second;
          const std::string path = dir / (datName + ".zip");
          return std::filesystem::exists(path) ? path : std::string();
        },
        std::move(alsoLookIn));
    return checker.Check(dir / (name + ".zip"), games.at(name));
  }
};

GameFacts Game(std::vector<RomFile> roms, const std::string& cloneOf = "", const std::string& romOf = "") {
  GameFacts g;
  g.roms = std::move(roms);
  g.listsRoms = true;
  g.cloneOf = cloneOf;
  // With no romOf given, the parent's name serves for both: cloneOf mslug2 gives romOf mslug2.
  g.romOf = romOf.empty() ? cloneOf : romOf;
  return g;
}

TEST(SetCheck, OwnFilesTable) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> members;
    std::string summary;
    std::vector<std::string> missing, bad, extra;
  };
  // As long as kP1, so the size matches and only the CRC tells them apart.
  const std::string wrongCrc(3000, 'q');
  const Case cases[] = {
      {"all there", {{"201-p1.p1", kP1}, {"201-s1.s1", kS1}}, "ok", {}, {}, {}},
      {"names in another case", {{"201-P1.P1", kP1}, {"201-S1.s1", kS1}}, "ok", {}, {}, {}},
      {"one missing", {{"201-p1.p1", kP1}}, "1 missing", {"201-s1.s1"}, {}, {}},
      {"both missing, one extra", {{"readme.txt", "hi"}}, "2 missing, 1 extra", {"201-p1.p1", "201-s1.s1"}, {},
       {"readme.txt"}},
      {"wrong size", {{"201-p1.p1", kP1 + "x"}, {"201-s1.s1", kS1}}, "1 bad", {}, {"201-p1.p1: size 3001, not 3000"},
       {}},
      {"wrong CRC", {{"201-p1.p1", wrongCrc}, {"201-s1.s1", kS1}}, "1 bad", {},
       {"201-p1.p1: CRC " + Hex(Crc32(wrongCrc)) + ", not " + Hex(Crc32(kP1))},
       {}},
  };
  for (const Case& c : cases) {
    Folder f;
    ASSERT_TRUE(MakeZip(f.dir / "mslug.zip", c.members)) << c.name;
    f.games["mslug"] = Game({Rom("201-p1.p1", kP1), Rom("201-s1.s1", kS1)});
    const SetCheck check = f.Check("mslug");
    EXPECT_TRUE(check.known) << c.name;
    EXPECT_EQ(check.Summary(), c.summary) << c.name;
    EXPECT_EQ(check.missing, c.missing) << c.name;
    EXPECT_EQ(check.bad, c.bad) << c.name;
    EXPECT_EQ(check.extra, c.extra) << c.name;
  }
}

TEST(SetCheck, ACloneFindsSharedFilesInItsOwnArchiveOrTheParents) {
  struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> clone, parent;  // parent empty: no parent archive
    std::string summary;
  };
  const Case cases[] = {
      {"split: shared file in the parent", {{"241-p1t.p1", kClone}}, {{"241-p1.p1", kP1}, {"241-s1.s1", kS1}}, "ok"},
      {"non-merged: all in the clone", {{"241-p1t.p1", kClone}, {"241-s1.s1", kS1}}, {}, "ok"},
      {"split without the parent", {{"241-p1t.p1", kClone}}, {}, "1 missing"},
      {"the parent's copy differs", {{"241-p1t.p1", kClone}}, {{"241-s1.s1", kS1 + "!"}}, "1 bad"},
  };
  for (const Case& c : cases) {
    Folder f;
    ASSERT_TRUE(MakeZip(f.dir / "mslug2t.zip", c.clone)) << c.name;
    // The parent's entry is added in every row; only its zip may be absent.
    if (!c.parent.empty()) {
      ASSERT_TRUE(MakeZip(f.dir / "mslug2.zip", c.parent)) << c.name;
    }
    f.games["mslug2"] = Game({Rom("241-p1.p1", kP1), Rom("241-s1.s1", kS1)});
    // Only 241-s1.s1 has a merge name. The parent's 241-p1.p1 is not listed here, so the clone
    // does not miss it.
    f.games["mslug2t"] = Game({Rom("241-p1t.p1", kClone), Rom("241-s1.s1", kS1, "241-s1.s1")}, "mslug2");
    EXPECT_EQ(f.Check("mslug2t").Summary(), c.summary) << c.name;
  }
}

TEST(SetCheck, BiosFilesComeFromTheBiosArchiveAlongTheSets) {
  Folder f;
  ASSERT_TRUE(MakeZip(f.dir / "kof98.zip", {{"242-pn1.p1", kP1}}));
  ASSERT_TRUE(MakeZip(f.dir / "kof98k.zip", {{"242-pk1.p1", kClone}}));
  ASSERT_TRUE(MakeZip(f.dir / "bios.zip", {{"sp-s2.sp1", kBios}}));
  f.games["kof98"] = Game({Rom("sp-s2.sp1", kBios, "sp-s2.sp1"), Rom("242-pn1.p1", kP1)}, "", "neogeo");
  f.games["kof98k"] =
      Game({Rom("sp-s2.sp1", kBios, "sp-s2.sp1"), Rom("242-pk1.p1", kClone), Rom("242-pn1.p1", kP1, "242-pn1.p1")},
           "kof98");
  EXPECT_EQ(f.Check("kof98").Summary(), "1 missing");  // no neogeo.zip and no BIOS given
  EXPECT_EQ(f.Check("kof98", {f.dir / "bios.zip"}).Summary(), "ok");
  EXPECT_EQ(f.Check("kof98k", {f.dir / "bios.zip"}).Summary(), "ok");  // clone -> parent -> BIOS
  // A circle of romof names ends.
  f.games["kof98"].romOf = "kof98k";
  // The names lead from kof98k to kof98 and back. 242-pn1.p1 is still found in kof98.zip; the one
  // missing is sp-s2.sp1, as no BIOS archive is given.
  EXPECT_EQ(f.Check("kof98k").Summary(), "1 missing");
}

TEST(SetCheck, UnknownAndUnreadable) {
  Folder f;
  test::WriteFile(f.dir / "broken.zip", "this is no zip archive at all, only text");
  f.games["broken"] = Game({Rom("a", "a")});
  const SetCheck broken = f.Check("broken");
  EXPECT_FALSE(broken.known);
  EXPECT_EQ(broken.Summary(), "unreadable");
  ASSERT_TRUE(MakeZip(f.dir / "plain.zip", {{"a", "a"}}));
  f.games["plain"] = GameFacts{};  // named in a gamelist.xml only: nothing to check
  // The zip holds a file, yet the summary is empty, not "1 extra".
  EXPECT_EQ(f.Check("plain").Summary(), "");
}

} // namespace
} // namespace zt::library
