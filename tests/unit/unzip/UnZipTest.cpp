// Extraction of archives made by other writers: contents, flat names, modes,
// events, overwriting, cancel and the worker threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <map>
#include <stdexcept>
#include <thread>

#include "UnZipFixtures.h"

using namespace unziptest;

namespace {

// The members that the archives made from the common set should yield. Tests compare both the
// names and the length of this list with an extraction, so each name must stand here once, without
// a folder part, and be one that SourceBytes knows.
const std::vector<std::string> kSetMembers = {"p1.bin", "c1.bin", "v1.bin", "empty.bin", "tool.sh", "s1.bin"};

// Events must describe a sound extraction: percents rise from 0 to 100 and
// end at 100, members come in archive order, each file whole when announced.
void ExpectSoundEvents(const Recorded& r, const fs::path& dest) {
  // The check guards front() and back() below, which may not be called on an empty vector. A
  // failed ASSERT leaves only this helper; the calling test goes on after it.
  ASSERT_FALSE(r.percents.empty());
  // Equal neighbours count as sorted, so a report may repeat: 0, 40, 40, 100 passes, while 0, 40,
  // 39, 100 fails.
  EXPECT_TRUE(std::is_sorted(r.percents.begin(), r.percents.end()));
  EXPECT_GE(r.percents.front(), 0);
  EXPECT_EQ(r.percents.back(), 100);
  EXPECT_EQ(int(r.ends.size()), r.count);
  for (std::size_t i = 0; i < r.ends.size(); ++i) {
    if (i > 0) {
      // The comparison is strict: an index may be left out, as in 0, 2, 5, but none may come twice
      // or out of turn.
      EXPECT_LT(r.ends[i - 1].first, r.ends[i].first);
    }
    const fs::path file = r.ends[i].second;
    EXPECT_EQ(file.parent_path(), dest) << file;
    // The size noted when the member was announced is held against the size now. This needs names
    // that no later member replaces: with duplicates the final file would belong to another member
    // and the sizes could differ although each write was whole.
    EXPECT_EQ(r.sizesAtEnd[i], fs::file_size(file)) << file << " was not whole when announced";
  }
}

struct WriterCase {
  const char* zip;
  bool unixModes; // the archive carries the source files' Unix modes
};

// Each instance gets one archive and one thread count, so a failure names both.
class WritersTest : public ::testing::TestWithParam<std::tuple<WriterCase, int>> {};

TEST_P(WritersTest, ExtractsEveryMemberFlatAndWhole) {
  const auto [c, threads] = GetParam();
  const fs::path dest = NewFolder("writers");
  const Recorded r = Extract(Fixture(c.zip), dest, threads);
  // An exception leaves the count at its initial -1 and the folder in an unknown state, so the
  // test stops here and shows the error text instead of a row of follow-on failures.
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.count, int(kSetMembers.size()));
  EXPECT_EQ(Entries(dest), std::set<std::string>(kSetMembers.begin(), kSetMembers.end()));
  for (const std::string& name : kSetMembers) EXPECT_EQ(ReadBytes(dest / name), SourceBytes(name)) << name;
  ExpectSoundEvents(r, dest);
  // Neither 0755 nor 0640 equals the 0644 that is expected of archives without modes, so a mode
  // that got lost on the way cannot pass here.
  if (c.unixModes) {
    EXPECT_EQ(Mode(dest / "tool.sh"), 0755u);
    EXPECT_EQ(Mode(dest / "p1.bin"), 0640u);
  } else {
    // Without stored modes even the script gets 0644: nothing is made executable because of its
    // name or content.
    for (const std::string& name : kSetMembers) EXPECT_EQ(Mode(dest / name), 0644u) << name;
  }
}

// Combine pairs every archive with both thread counts: 16 archives times 2 gives 32 tests. A new
// archive needs only a WriterCase here, provided that it holds the common set.
INSTANTIATE_TEST_SUITE_P(
    Archives, WritersTest,
    ::testing::Combine(::testing::Values(WriterCase{"infozip.zip", true}, WriterCase{"sevenzip.zip", true},
                                         WriterCase{"sevenzip_store.zip", true}, WriterCase{"bsdtar.zip", true},
                                         WriterCase{"bsdtar_store.zip", true}, WriterCase{"python.zip", true},
                                         WriterCase{"python_stream.zip", false}, WriterCase{"python_zip64.zip", false},
                                         WriterCase{"python_zip64_end.zip", false},
                                         WriterCase{"comment.zip", true}, WriterCase{"trickycomment.zip", true},
                                         WriterCase{"sfx.zip", true},
                                         // Central directory cut off: found by local headers, no modes.
                                         WriterCase{"cut_infozip.zip", false},
                                         WriterCase{"cut_python_mid.zip", false},
                                         WriterCase{"cut_stream.zip", false}, WriterCase{"cut_bsdtar.zip", false}),
                       ::testing::Values(1, 4)),
    [](const auto& info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so the dot has to
      // go, and each name must be unique, which the thread count ensures: infozip.zip with 4
      // threads becomes infozip_zip_t4.
      std::string name = std::get<0>(info.param).zip;
      std::replace(name.begin(), name.end(), '.', '_');
      return name + "_t" + std::to_string(std::get<1>(info.param));
    });

TEST(UnZip, Zip64FromAPipeAndBzip2) {
  const fs::path dest = NewFolder("zip64");
  Recorded r = Extract(Fixture("infozip_zip64.zip"), dest, 2);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.count, 1);
  // Info-ZIP names a member "-" when its data came from standard input, so the file is looked up
  // under that name and compared with the source that was piped in.
  EXPECT_EQ(ReadBytes(dest / "-"), SourceBytes("c1.bin"));

  const fs::path dest2 = NewFolder("bzip2");
  r = Extract(Fixture("bzip2.zip"), dest2, 2);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(ReadBytes(dest2 / "p1.bin"), SourceBytes("p1.bin"));
}

// Members larger than the small ones are inflated whole while the workers'
// budget has room and streamed through bounded blocks when it has none:
// every byte as it was either way, whatever the thread count.
TEST(UnZip, LargeMembersAreWholeStreamedOrInflatedWhole) {
  // A budget of 0 has no room for any member and so forces streaming; 64 << 20 is 64 MiB. Both go
  // through the same checks with one and with four threads, since the way a member is inflated
  // must not show in the result.
  for (const std::uint64_t budget : {std::uint64_t(0), std::uint64_t(64) << 20}) {
    for (int threads : {1, 4}) {
      const fs::path dest = NewFolder("large");
      const Recorded r = Extract(Fixture("large.zip"), dest, threads, [&](TVCLUnZip& u) { u.setWholeMemory(budget); });
      ASSERT_EQ(r.error, "") << threads;
      EXPECT_EQ(r.count, 3);
      EXPECT_EQ(ReadBytes(dest / "big.bin"), SourceBytes("big.bin")) << budget << " " << threads;
      // 8 << 20 is 8388608 zero bytes. The length is given explicitly because a literal would end
      // at its first NUL, and ReadBytes returns "" for a missing file, which cannot equal this.
      EXPECT_EQ(ReadBytes(dest / "zeros.bin"), std::string(8 << 20, '\0'));
      EXPECT_EQ(ReadBytes(dest / "small.bin").size(), 600u);
      ExpectSoundEvents(r, dest);
    }
  }
}

// The case of each new name is resolved once against the folder's listing:
// an entry that matches without regard to ASCII case (the first in byte
// order of several) is the one replaced, a member that follows one of its
// own archive in another case replaces it, and other bytes of a name are
// kept as they are (É and é are two names).
TEST(UnZip, NamesDifferingByCaseResolveAgainstTheFolderAndEachOther) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, const char*>> existing;  // name, bytes
    std::map<std::string, std::string> after;                   // every entry, its bytes
    std::vector<std::string> announced;                         // the files the events name
  };
  // UTF-8 bytes: c3 a9 is é and c3 89 is É. ETE and ETEb differ only in ASCII letters and so match
  // each other, while ete differs from both in bytes that are not ASCII. A hex escape runs on
  // while hex digits follow; the t, T and dot after these end it, but a letter such as b would be
  // swallowed.
  const std::string ete = "\xc3\xa9t\xc3\xa9.bin", ETE = "\xc3\x89T\xc3\x89.bin", ETEb = "\xc3\x89T\xc3\x89.BIN";
  // The archive gives five announcements. In an empty folder the second member goes to the name
  // the first one made, and the fifth replaces the third. In the last case GAME.ROM is chosen
  // because G (0x47) sorts before g (0x67), and game.rom keeps its old bytes.
  const std::vector<Case> cases = {
      {"empty folder", {}, {{"Game.ROM", "second"}, {ete, "mixed"}, {ETE, "upper"}},
       {"Game.ROM", "Game.ROM", ete, ETE, ete}},
      {"existing in other cases", {{"game.rom", "old"}, {"\xc3\x89T\xc3\x89.BIN", "old"}},
       {{"game.rom", "second"}, {ete, "mixed"}, {ETEb, "upper"}},
       {"game.rom", "game.rom", ete, ETEb, ete}},
      {"two existing that match", {{"game.rom", "old lower"}, {"GAME.ROM", "old upper"}},
       {{"GAME.ROM", "second"}, {"game.rom", "old lower"}, {ete, "mixed"}, {ETE, "upper"}},
       {"GAME.ROM", "GAME.ROM", ete, ETE, ete}},
  };
  for (const Case& c : cases) {
    for (int threads : {1, 4}) {
      const fs::path dest = NewFolder("cases");
      // The temporary stream is destroyed at the end of the statement, which flushes and closes
      // the file, so the old content is on disk before the extraction starts.
      for (const auto& [name, bytes] : c.existing) std::ofstream(dest / name, std::ios::binary) << bytes;
      const Recorded r = Extract(Fixture("cases.zip"), dest, threads);
      ASSERT_EQ(r.error, "") << c.name;
      std::map<std::string, std::string> after;
      for (const std::string& name : Entries(dest)) after[name] = ReadBytes(dest / name);
      EXPECT_EQ(after, c.after) << c.name << ", " << threads << " threads";
      std::vector<std::string> announced;
      // Only the last part is compared, because the folder differs in each round. The announced
      // name must be that of the entry really written, not the spelling in the archive.
      for (const auto& e : r.ends) announced.push_back(fs::path(e.second).filename().string());
      EXPECT_EQ(announced, c.announced) << c.name;
    }
  }
}

TEST(UnZip, StoredFoldersAreNotRecreated) {
  const fs::path dest = NewFolder("tree");
  const Recorded r = Extract(Fixture("infozip_tree.zip"), dest, 0);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.count, 2);
  // Entries lists folders too, so a folder created from a stored path would show up as an extra
  // name and fail this comparison.
  EXPECT_EQ(Entries(dest), (std::set<std::string>{"deep.bin", "top.txt"}));
  EXPECT_EQ(ReadBytes(dest / "deep.bin"), SourceBytes("s1.bin"));
  EXPECT_TRUE(fs::is_regular_file(dest / "top.txt"));
}

TEST(UnZip, OnlyTheLastNameComponentIsUsed) {
  const fs::path outer = NewFolder("names");
  // The destination lies one level below a folder of the test's own, so a member that climbs out
  // with ".." would land in outer, where the listing below reveals it.
  const fs::path dest = outer / "in";
  fs::create_directory(dest);
  const Recorded r = Extract(Fixture("names.zip"), dest, 3);
  ASSERT_EQ(r.error, "");
  const std::map<std::string, std::string> expected = {{"a.bin", "A"}, {"b.bin", "B"}, {"evil.bin", "EVIL"},
                                                       {"c.bin", "C"}, {"d.bin", "D"},  {"E.BIN", "E"}};
  // The count covers written members only; the skipped ones neither add to it nor turn the
  // extraction into an error.
  EXPECT_EQ(r.count, int(expected.size()));
  std::set<std::string> names;
  for (const auto& [name, data] : expected) {
    names.insert(name);
    EXPECT_EQ(ReadBytes(dest / name), data) << name;
  }
  // ".", "..", "dir/..", "x/.", "trailing/" and the name with a NUL byte are skipped.
  EXPECT_EQ(Entries(dest), names);
  EXPECT_EQ(Entries(outer), std::set<std::string>{"in"});
  EXPECT_FALSE(fs::exists("/abs/path/c.bin"));
  ExpectSoundEvents(r, dest);
}

TEST(UnZip, AMemberWithAnEmptyNameIsSkipped) {
  const fs::path dest = NewFolder("emptyname");
  const Recorded r = Extract(Fixture("emptyname.zip"), dest, 1);
  ASSERT_EQ(r.error, "");
  // Skipping the only result this archive could give is still a success: no error, and a count of
  // 0 rather than the -1 that an exception would leave.
  EXPECT_EQ(r.count, 0);
  EXPECT_TRUE(Entries(dest).empty());
}

TEST(UnZip, UnixModesKeptWithoutSpecialBits) {
  const fs::path dest = NewFolder("modes");
  const Recorded r = Extract(Fixture("modes.zip"), dest, 2);
  ASSERT_EQ(r.error, "");
  // The set-user-ID, set-group-ID and sticky bits lie above 0777, so no value in this table may
  // carry them; the ordinary permission bits next to them must survive.
  const std::map<std::string, unsigned> expected = {
      {"run.exe", 0755},   {"suid.exe", 0755},   {"sgid.exe", 0750},  {"sticky.bin", 0777},
      {"private.bin", 0600}, {"typeless.bin", 0600}, {"nomode.bin", 0644}, {"dos.bin", 0644},  {"dosro.bin", 0644},
      {"ntfs.bin", 0644},  {"link.bin", 0644}};
  EXPECT_EQ(r.count, int(expected.size()));
  for (const auto& [name, mode] : expected) {
    // symlink_status looks at the entry itself. A plain status would follow a link and report its
    // target, so a link to a regular file would pass unnoticed.
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dest / name))) << name;
    EXPECT_EQ(Mode(dest / name), mode) << name;
  }
  EXPECT_FALSE(fs::exists(dest / "adir")); // a folder entry without trailing slash
  EXPECT_EQ(ReadBytes(dest / "run.exe"), "run.exe");
}

TEST(UnZip, ALinkMemberBecomesAPlainFileHoldingItsTarget) {
  const fs::path dest = NewFolder("linkmember");
  const Recorded r = Extract(Fixture("infozip_link.zip"), dest, 1);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.count, 2);
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dest / "link.bin")));
  // A ZIP archive stores a symbolic link's target path as the member's data. Those bytes become
  // the file's content, and no link is made from them.
  EXPECT_EQ(ReadBytes(dest / "link.bin"), "tree/top.txt");
  EXPECT_EQ(Mode(dest / "link.bin"), 0644u);
}

TEST(UnZip, ExistingLinksAreReplacedNotFollowed) {
  const fs::path outer = NewFolder("links");
  const fs::path dest = outer / "dest";
  fs::create_directory(dest);
  {
    std::ofstream(outer / "victim") << "keep";
  }
  // Three kinds of link take the place of members: to a file, to nothing and to a folder.
  // Following them would overwrite victim, create nowhere or touch victimdir, and the checks at
  // the end look for each of these.
  fs::create_symlink(outer / "victim", dest / "s1.bin");
  fs::create_symlink(outer / "nowhere", dest / "p1.bin"); // dangling
  fs::create_directory(outer / "victimdir");
  fs::create_directory_symlink(outer / "victimdir", dest / "c1.bin");
  // Both rounds use the same folder: the first meets the links, the second the regular files that
  // the first put in their place.
  for (int threads : {1, 4}) {
    const Recorded r = Extract(Fixture("infozip.zip"), dest, threads);
    ASSERT_EQ(r.error, "");
    for (const char* name : {"s1.bin", "p1.bin", "c1.bin"}) {
      EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dest / name))) << name;
      EXPECT_EQ(ReadBytes(dest / name), SourceBytes(name)) << name;
    }
  }
  EXPECT_EQ(ReadBytes(outer / "victim"), "keep");
  EXPECT_FALSE(fs::exists(outer / "nowhere"));
  EXPECT_TRUE(fs::is_empty(outer / "victimdir"));
}

TEST(UnZip, ExistingFilesAreReplacedEvenReadOnlyOrInOtherCase) {
  const fs::path dest = NewFolder("overwrite");
  {
    std::ofstream(dest / "c1.bin") << "old";
    std::ofstream(dest / "TOOL.SH") << "old tool";
  }
  // On a Unix file system, opening this file for writing needs write permission on the file, while
  // replacing its directory entry needs it on the folder. So an ordinary user can still replace a
  // read-only file, but not write into it.
  fs::permissions(dest / "c1.bin", fs::perms::owner_read);
  const Recorded r = Extract(Fixture("infozip.zip"), dest, 2);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(ReadBytes(dest / "c1.bin"), SourceBytes("c1.bin"));
  // The file system's names are case-blind: the existing entry is the one replaced.
  EXPECT_EQ(ReadBytes(dest / "TOOL.SH"), SourceBytes("tool.sh"));
  EXPECT_FALSE(fs::exists(fs::symlink_status(dest / "tool.sh")));
  // Still six entries: c1.bin was replaced under its own name, and TOOL.SH stands in for tool.sh
  // instead of lying beside it.
  EXPECT_EQ(Entries(dest).size(), kSetMembers.size());
}

TEST(UnZip, NeverModeKeepsExistingFiles) {
  const fs::path dest = NewFolder("never");
  {
    std::ofstream(dest / "s1.bin") << "mine";
  }
  const Recorded r = Extract(Fixture("infozip.zip"), dest, 2,
                             [](TVCLUnZip& u) { u.setOverwriteMode(TUZOverwriteMode::Never); });
  ASSERT_EQ(r.error, "");
  // A member whose file was kept is not counted: six members less the existing s1.bin give 5.
  EXPECT_EQ(r.count, int(kSetMembers.size()) - 1);
  EXPECT_EQ(ReadBytes(dest / "s1.bin"), "mine");
  EXPECT_FALSE(HasTempFiles(dest));
}

TEST(UnZip, LaterMembersOfTheSameNameWin) {
  for (int threads : {1, 3}) {
    const fs::path dest = NewFolder("dupes");
    const Recorded r = Extract(Fixture("dupes.zip"), dest, threads);
    ASSERT_EQ(r.error, "");
    // All three members are extracted, counted and announced, although a single file remains. With
    // three threads the last one may be inflated first, so its place in the archive, not the time
    // it finishes, must decide who wins.
    EXPECT_EQ(r.count, 3);
    EXPECT_EQ(Entries(dest), std::set<std::string>{"x.bin"});
    EXPECT_EQ(ReadBytes(dest / "x.bin"), "third");
    // An ASSERT, because the next lines index the vector and would read past its end if an
    // announcement were missing.
    ASSERT_EQ(r.ends.size(), 3u);
    EXPECT_EQ(r.ends[0].first, 0);
    EXPECT_EQ(r.ends[2].first, 2);
  }
}

TEST(UnZip, ThreadCountsGiveTheSameResult) {
  for (int threads : {1, 3, 16, 0}) {
    const fs::path dest = NewFolder("many");
    const Recorded r = Extract(Fixture("many.zip"), dest, threads);
    ASSERT_EQ(r.error, "") << threads;
    ASSERT_EQ(r.count, 60);
    for (int i = 0; i < 60; ++i) {
      char name[32];
      // Two digits with a leading zero, as in file07.bin. The number is also the member's index in
      // the archive, which the checks on the events below rely on.
      std::snprintf(name, sizeof name, "file%02d.bin", i);
      EXPECT_EQ(ReadBytes(dest / name), SourceBytes(name)) << name;
      EXPECT_EQ(r.ends[std::size_t(i)].first, i);
      EXPECT_EQ(r.ends[std::size_t(i)].second, (dest / name).string());
    }
    ExpectSoundEvents(r, dest);
  }
}

// The percent shown when a member is announced covers at least the bytes of
// every member announced so far.
TEST(UnZip, PercentCountsTheBytesWritten) {
  const fs::path dest = NewFolder("percent");
  std::vector<int> percentAtEnd;
  // Holds the latest percent reported. It starts at -1, below any valid bound, so a member
  // announced before the first report fails the comparison at the end.
  int last = -1;
  const Recorded r = Extract(Fixture("many.zip"), dest, 4, [&](TVCLUnZip& u) {
    QObject::connect(&u, &TVCLUnZip::OnTotalPercentDone, [&](QObject*, int p) { last = p; });
    QObject::connect(&u, &TVCLUnZip::OnEndUnZip, [&](QObject*, int, const std::string&) {
      percentAtEnd.push_back(last);
    });
  });
  ASSERT_EQ(r.error, "");
  std::uintmax_t total = 0;
  // The total can be taken from the files afterwards because no two members share a name; a
  // replaced file would be counted twice at its final size.
  for (const auto& e : r.ends) total += fs::file_size(e.second);
  std::uintmax_t sofar = 0;
  for (std::size_t i = 0; i < r.ends.size(); ++i) {
    sofar += fs::file_size(r.ends[i].second);
    // Multiplying before dividing keeps the fraction, and the result is rounded down: with 60
    // members of equal size, the 15th gives 15 * 100 / 60 = 25. The report may be ahead of this,
    // since other workers may have written more, but never behind.
    EXPECT_GE(percentAtEnd[i], int(sofar * 100 / total)) << "member " << i;
  }
}

TEST(UnZip, AnArchiveWithoutMembersGivesNothing) {
  const fs::path dest = NewFolder("nomembers");
  const Recorded r = Extract(Fixture("nomembers.zip"), dest, 0);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.count, 0);
  EXPECT_TRUE(r.ends.empty());
  // Even with nothing to do, one report of 100 is expected, so a progress display still reaches
  // its end.
  EXPECT_EQ(r.percents, std::vector<int>{100});
  EXPECT_TRUE(Entries(dest).empty());
}

TEST(UnZip, NamesFoundWithoutRegardToCase) {
  const fs::path dest = NewFolder("CaseDest");
  fs::path upperZip = FixtureDir() / "UPPER.ZIP";
  // The fixture folder is shared and may hold a copy from an earlier run; without
  // overwrite_existing the copy would then throw.
  fs::copy_file(Fixture("python.zip"), upperZip, fs::copy_options::overwrite_existing);
  std::string destLower = dest.string();
  // Searching from the back changes the last match, not the same text further up the path. The 8
  // is the length of "CaseDest". The folder's name must contain the hint: if it did not, replace
  // would throw std::out_of_range.
  destLower.replace(destLower.rfind("CaseDest"), 8, "casedest");
  const Recorded r = Extract((FixtureDir() / "upper.zip").string(), destLower, 1);
  ASSERT_EQ(r.error, "");
  EXPECT_EQ(r.count, int(kSetMembers.size()));
  // Read through the folder's real spelling, which shows that the files went into the existing
  // folder and not into a new one named in lower case.
  EXPECT_EQ(ReadBytes(dest / "c1.bin"), SourceBytes("c1.bin"));
}

TEST(UnZip, SettingsOpenAndClose) {
  TVCLUnZip unzip;
  EXPECT_FALSE(unzip.Busy());
  unzip.setZipName("/x/game.zip");
  unzip.setDestDir("/x/work/");
  EXPECT_EQ(unzip.DestDir(), "/x/work");
  unzip.setDestDir("/");
  // The root is the exception to dropping the separator: without it the path would be empty.
  EXPECT_EQ(unzip.DestDir(), "/");
  unzip.ClosZip();
  EXPECT_EQ(unzip.ZipName(), "");
  EXPECT_EQ(unzip.DestDir(), "");
  // Cancelling with nothing running changes nothing for the next extraction.
  unzip.CancelTheOperation();
  const fs::path dest = NewFolder("settings");
  PipelineSettings(unzip);
  // ClosZip cleared both names, so they have to be set again before the object can be used for a
  // real extraction.
  unzip.setZipName(Fixture("python.zip"));
  unzip.setDestDir(dest.string() + "/");
  EXPECT_EQ(unzip.UnZip(), int(kSetMembers.size()));
  unzip.ClosZip();
}

TEST(UnZip, TrailingSeparatorOfTheDestinationIsDropped) {
  const fs::path dest = NewFolder("trailing");
  const Recorded r = Extract(Fixture("python.zip"), dest.string() + "/", 2);
  ASSERT_EQ(r.error, "");
  for (const auto& e : r.ends) EXPECT_EQ(e.second.find("//"), std::string::npos) << e.second;
}

// A member whose name is new to its folder is put in place by its worker as
// soon as it is written, not in turn by the calling thread: while that
// thread is held in a handler, members appear under their names. The events
// still come in member order, each for a whole file.
TEST(UnZip, NewNamesGoInPlaceAsTheirWorkersFinish) {
  const fs::path dest = NewFolder("byworkers");
  bool appeared = false, announcedBefore = false;
  int ends = 0;
  const Recorded r = Extract(Fixture("many.zip"), dest, 4, [&](TVCLUnZip& u) {
    QObject::connect(&u, &TVCLUnZip::OnEndUnZip, [&](QObject*, int, const std::string&) { ++ends; });
    QObject::connect(&u, &TVCLUnZip::OnTotalPercentDone, [&](QObject*, int) {
      if (appeared) return;
      // Noted before the wait: had a member been announced already, a file seen under its name
      // would prove nothing about the workers.
      announcedBefore = ends > 0;
      // The wait ends as soon as a member appears. The limit of 20 seconds turns a hang into a
      // failed check if files are put in place only by the thread being held here.
      const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
      while (!appeared && std::chrono::steady_clock::now() < until) {
        // rfind with position 0 tests only the start of the name, so the condition holds for an
        // entry without the temporary prefix. A file still being written under a temporary name
        // does not count as having appeared.
        for (const std::string& name : Entries(dest)) appeared = appeared || name.rfind(".zt-unzip.", 0) != 0;
        if (!appeared) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  });
  ASSERT_EQ(r.error, "");
  EXPECT_TRUE(appeared) << "no member was put in place while the calling thread waited";
  EXPECT_FALSE(announcedBefore);
  EXPECT_EQ(r.count, 60);
  ExpectSoundEvents(r, dest);
}

class CancelTest : public ::testing::TestWithParam<int> {};

TEST_P(CancelTest, CancelFromAProgressHandlerAbortsAtTheNextDispatch) {
  const fs::path dest = NewFolder("cancel");
  const Recorded r = Extract(Fixture("many.zip"), dest, GetParam(), [](TVCLUnZip& u) {
    QObject::connect(&u, &TVCLUnZip::OnTotalPercentDone, [&u](QObject*, int) { u.CancelTheOperation(); });
  });
  EXPECT_TRUE(r.errorIsComponents);
  EXPECT_EQ(r.error, "User Aborted Operation");
  // The exception left the extraction before it could return a count, so the initial -1 stands.
  EXPECT_EQ(r.count, -1);
  EXPECT_EQ(r.percents.size(), 1u); // the abort came at the dispatch right after the first report
  EXPECT_FALSE(HasTempFiles(dest));
  // Whatever was announced is there and whole; nothing else is.
  EXPECT_EQ(Entries(dest).size(), r.ends.size());

  // The next extraction starts clean.
  const fs::path dest2 = NewFolder("aftercancel");
  const Recorded again = Extract(Fixture("many.zip"), dest2, GetParam());
  EXPECT_EQ(again.error, "");
  EXPECT_EQ(again.count, 60);
}

TEST_P(CancelTest, CancelFromAnEndHandler) {
  const fs::path dest = NewFolder("cancelend");
  const Recorded r = Extract(Fixture("infozip.zip"), dest, GetParam(), [](TVCLUnZip& u) {
    QObject::connect(&u, &TVCLUnZip::OnEndUnZip,
                     [&u](QObject*, int, const std::string&) { u.CancelTheOperation(); });
  });
  EXPECT_EQ(r.error, "User Aborted Operation");
  // The number is left open, but the member whose handler cancelled must itself have been
  // announced, and the next check wants it whole.
  ASSERT_GE(r.ends.size(), 1u);
  EXPECT_EQ(ReadBytes(r.ends[0].second), SourceBytes(fs::path(r.ends[0].second).filename().string()));
  EXPECT_FALSE(HasTempFiles(dest));
}

INSTANTIATE_TEST_SUITE_P(Threads, CancelTest, ::testing::Values(1, 4));

TEST(UnZip, AnErrorInAHandlerLeavesNoTemporaryFiles) {
  const fs::path dest = NewFolder("handlerthrows");
  const Recorded r = Extract(Fixture("many.zip"), dest, 4, [](TVCLUnZip& u) {
    QObject::connect(&u, &TVCLUnZip::OnEndUnZip, [](QObject*, int index, const std::string&) {
      // Thrown from the middle of the events, while other members may be written but not yet
      // announced; their temporary files must go as well.
      if (index == 3) throw std::runtime_error("handler failed");
    });
  });
  EXPECT_EQ(r.error, "handler failed");
  // The handler's own exception has to come through with its type and text, not wrapped in the
  // component's class.
  EXPECT_FALSE(r.errorIsComponents);
  EXPECT_FALSE(HasTempFiles(dest));
}

TEST(UnZip, ASecondExtractWhileBusyIsRefused) {
  const fs::path dest = NewFolder("reentry");
  std::string inner;
  const Recorded r = Extract(Fixture("python.zip"), dest, 2, [&](TVCLUnZip& u) {
    QObject::connect(&u, &TVCLUnZip::OnEndUnZip, [&](QObject*, int, const std::string&) {
      // Only the first announcement tries the nested call; afterwards inner is no longer empty and
      // the handler returns at once.
      if (!inner.empty()) return;
      try {
        u.UnZip();
        inner = "no error";
      } catch (const EVCLUnZip& e) {
        // Catching the refusal here keeps it out of the outer extraction, which has to finish
        // without an error.
        inner = e.what();
      }
    });
  });
  EXPECT_EQ(r.error, "");
  EXPECT_NE(inner.find("already running"), std::string::npos) << inner;
}

} // namespace
