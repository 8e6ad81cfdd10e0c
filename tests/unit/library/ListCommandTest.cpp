// `zentrox-manager --list` on the real program, without a display: the
// library of the ROM folder the settings name, as tab-separated lines.
#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include "library/LibraryList.h"
#include "library/PlayRecord.h"
#include "support/Kvbdelv1.h"
#include "unit/library/LibraryFixtures.h"

namespace zt::library {
namespace {

using test::Crc32;
using test::MakeZip;
using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

// The code stays -1 when the program does not start, does not finish in time or crashes, so a test
// that expects 0 or 1 fails in these cases.
struct Listed {
  int code = -1;
  std::string out, err;
};

// Runs the program to its end and then collects both streams. The display variables are taken out
// of its environment, so a listing that needed a display would fail here too. TZ is fixed because
// the expected times of last play are written in UTC.
Listed List() {
  QProcess p;
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  for (const char* display : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"}) env.remove(display);
  env.insert("TZ", "UTC");
  p.setProcessEnvironment(env);
  p.start(qEnvironmentVariable("ZT_BIN_DIR") + "/zentrox-manager", {"--list"});
  Listed run;
  // The program has ten seconds to start and a minute to finish. After the kill, the second wait
  // lets the process end before its QProcess is destroyed.
  if (!p.waitForStarted(10000) || !p.waitForFinished(60000)) {
    p.kill();
    p.waitForFinished();
    return run;
  }
  // After a crash exitCode means nothing, so it is not passed on.
  run.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
  run.out = p.readAllStandardOutput().toStdString();
  run.err = p.readAllStandardError().toStdString();
  return run;
}

// Eight digits and the closing zero fill the nine bytes. Small values are padded on the left:
// 0xabcd gives "0000abcd".
std::string Hex(std::uint32_t v) {
  char t[9];
  std::snprintf(t, sizeof t, "%08x", v);
  return t;
}

TEST(ListCommand, PrintsTheLibraryAsTabSeparatedLines) {
  ScratchDir roms;
  const std::string p1(4000, '1'), s1(900, '2');
  // This set has both files the DAT lists, with the same bytes its CRCs are taken from, so its
  // check says "ok". mslug.zip below lacks 201-s1.s1 and gets "1 missing".
  ASSERT_TRUE(MakeZip(roms / "kof98.zip", {{"242-p1.p1", p1}, {"242-s1.s1", s1}}));
  ASSERT_TRUE(MakeZip(roms / "mslug.zip", {{"201-p1.p1", p1}}));
  // Neither gamelist.xml nor the DAT knows this archive, so its title comes from the file name and
  // its set check stays blank.
  ASSERT_TRUE(MakeZip(roms / "Big_Fight.zip", {{"x", "x"}}));
  // The tab inside the name must come out as a space, or it would split the title into two
  // columns. This name also wins over the DAT's "Metal Slug", while the year, which is not given
  // here, comes from the DAT.
  WriteFile(roms / "gamelist.xml", R"(<gameList>
    <game><path>./mslug.zip</path><name>Metal Slug	Super Vehicle</name><developer>Nazca</developer>
      <favorite>true</favorite><playcount>2</playcount><lastplayed>20270102T080000</lastplayed></game>
  </gameList>)");
  WriteFile(roms / "neogeo.dat", "<datafile><game name=\"kof98\"><description>The King of Fighters '98</description>"
                                 "<year>1998</year><manufacturer>SNK</manufacturer>"
                                 "<rom name=\"242-p1.p1\" size=\"4000\" crc=\"" + Hex(Crc32(p1)) + "\"/>"
                                 "<rom name=\"242-s1.s1\" size=\"900\" crc=\"" + Hex(Crc32(s1)) + "\"/></game>"
                                 "<game name=\"mslug\"><description>Metal Slug</description><year>1996</year>"
                                 "<rom name=\"201-p1.p1\" size=\"4000\" crc=\"" + Hex(Crc32(p1)) + "\"/>"
                                 "<rom name=\"201-s1.s1\" size=\"900\" crc=\"" + Hex(Crc32(s1)) + "\"/></game></datafile>");
  RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, "RomDir", roms.path());
  {
    // The block closes the record before the program opens it. The two kof98.zip launches make
    // 1830 seconds, 30.5 minutes, printed as 31. mslug.zip adds one launch to the playcount of 2,
    // giving 3; its launch is older than the lastplayed of gamelist.xml, so the later time is
    // shown.
    PlayRecord record(PlayRecordPath());
    ASSERT_TRUE(record.RecordLaunch({"kof98.zip", 1798790400, 600, {}}));   // 2027-01-01 08:00 UTC
    ASSERT_TRUE(record.RecordLaunch({"kof98.zip", 1798963200, 1230, {}}));  // 2027-01-03 08:00 UTC
    ASSERT_TRUE(record.RecordLaunch({"mslug.zip", 1798704000, 60, {}}));
    ASSERT_TRUE(record.SetFavourite("Big_Fight.zip", true));
  }
  // Taken after RomDir is written and before the run, so any difference afterwards is the
  // program's doing.
  const std::string hive = ReadFile(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString() +
                                    "/zentrox-manager/registry.reg");
  const Listed run = List();
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out,
            "archive\ttitle\tyear\tmaker\tfavourite\tplays\tlast played\tminutes played\tset check\n"
            "Big_Fight.zip\tBig Fight\t\t\tyes\t0\t\t0\t\n"
            "mslug.zip\tMetal Slug Super Vehicle\t1996\tNazca\tyes\t3\t2027-01-02 08:00\t1\t1 missing\n"
            "kof98.zip\tThe King of Fighters '98\t1998\tSNK\tno\t2\t2027-01-03 08:00\t31\tok\n");
  EXPECT_EQ(ReadFile(qEnvironmentVariable("XDG_CONFIG_HOME").toStdString() + "/zentrox-manager/registry.reg"), hive)
      << "--list changed the settings";
}

TEST(ListCommand, ReportsDamageAndMakesNoRecord) {
  std::filesystem::remove(PlayRecordPath());  // the test's own data folder
  ScratchDir roms;
  // b.zip is made first, so the order of the output cannot come from the order of creation.
  ASSERT_TRUE(MakeZip(roms / "b.zip", {{"x", "x"}}));
  ASSERT_TRUE(MakeZip(roms / "a.zip", {{"x", "x"}}));
  // The </game> tag closes an open <name>. Column 42 in the expected message is the last character
  // of that tag: 35 characters stand before it and it has 7.
  WriteFile(roms / "gamelist.xml", "<gameList>\n<game><path>./a.zip</path><name>Zed</game>\n</gameList>\n");
  // The slash at the end must not show up doubled in the path of the message.
  RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, "RomDir", roms.path() + "/");
  const Listed run = List();
  ASSERT_EQ(run.code, 0) << run.err;
  EXPECT_EQ(run.err, "zentrox-manager: " + roms.path() + "/gamelist.xml, line 2, column 42: Opening and ending tag mismatch.\n");
  // Damage to the metadata is reported but does not fail the listing: the exit code is 0 and the
  // titles fall back to the archive names, so "Zed" is not used.
  EXPECT_EQ(run.out, std::string(kListColumns) + "\n" + "a.zip\ta\t\t\tno\t0\t\t0\t\nb.zip\tb\t\t\tno\t0\t\t0\t\n");
  EXPECT_FALSE(std::filesystem::exists(PlayRecordPath())) << "listing made a play record";

  // A missing ROM folder, unlike damaged metadata, is an error with exit code 1.
  RegWriteStr(HKEY_CURRENT_USER, ZtRegKey, "RomDir", roms / "gone");
  const Listed gone = List();
  EXPECT_EQ(gone.code, 1);
  EXPECT_EQ(gone.err, "zentrox-manager: the ROM folder " + roms / "gone" + " does not exist\n");
}

} // namespace
} // namespace zt::library
