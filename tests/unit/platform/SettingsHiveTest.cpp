/*
 * Tests the settings store, a REGEDIT4 text file that stands in for a registry. The HiveTest cases
 * go through HiveRead, HiveWrite and HiveWriteValues on a real file below a scratch
 * XDG_CONFIG_HOME, and often look at the raw file as well as the value read back. They cover
 * escaping, damaged files, links, modes, concurrent writers and how much is read from disk. The
 * HiveText cases work on strings in memory: Parse fills a Hive, FindText and SetText use it, and
 * Format turns it back into text.
 */
#include "platform/SettingsHive.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/HiveText.h"
#include "platform/Paths.h"
#include "unit/platform/ScratchDir.h"

namespace fs = std::filesystem;
using namespace zt::platform;
using zt::test::ReadFile;
using zt::test::ScratchDir;
using zt::test::WriteFile;

namespace {

// Used both as the key argument and, in square brackets, as the section line in hand-written
// files, where its backslashes stand single and unescaped.
const std::string kKey = "HKEY_CURRENT_USER\\Software\\K.V.B.\\Zentrox Manager";

// Each test gets its own settings folder.
class HiveTest : public ::testing::Test {
 protected:
  // Runs before each test body, so the variable is in place before the hive is first touched. If
  // the path is not inside the scratch folder, the fatal assertion keeps the test body from
  // running and the user's real settings stay untouched.
  void SetUp() override {
    ::setenv("XDG_CONFIG_HOME", (config / "cfg").c_str(), 1);
    ASSERT_EQ(HivePath(), config / "cfg/zentrox-manager/registry.reg");
  }
  std::string Dir() const { return config / "cfg/zentrox-manager"; }
  std::string Hive() const { return HivePath(); }
  ScratchDir config;
};

TEST_F(HiveTest, MissingValueIsNulloptAndTheFirstReadCreatesTheKey) {
  EXPECT_FALSE(fs::exists(Dir()));
  EXPECT_EQ(HiveRead(kKey, "CurRom"), std::nullopt);
  ASSERT_TRUE(fs::exists(Hive()));
  // The read itself found nothing, yet it leaves a complete file with the heading and an empty
  // section for the key that was asked for.
  EXPECT_EQ(ReadFile(Hive()), "REGEDIT4\n\n[" + kKey + "]\n\n");
  struct stat st {};
  ::stat(Hive().c_str(), &st);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Quotes and backslashes each gain a backslash inside a quoted value. A text with a control
// character is written as hex(1) bytes with a closing zero, so a, line feed, b becomes
// 61,0a,62,00.
TEST_F(HiveTest, WritesTheDocumentedTextForm) {
  ASSERT_TRUE(HiveWrite(kKey, "ZTzip", "/games/zt/ZT.zip"));
  ASSERT_TRUE(HiveWrite(kKey, "Quoted", "say \"hi\" C:\\x\\"));
  ASSERT_TRUE(HiveWrite(kKey, "Ctl", "a\nb"));
  EXPECT_EQ(ReadFile(Hive()),
            "REGEDIT4\n\n[" + kKey +
                "]\n"
                "\"ZTzip\"=\"/games/zt/ZT.zip\"\n"
                "\"Quoted\"=\"say \\\"hi\\\" C:\\\\x\\\\\"\n"
                "\"Ctl\"=hex(1):61,0a,62,00\n\n");
}

class HiveRoundTrip : public HiveTest, public ::testing::WithParamInterface<std::string> {};

// The second write puts out the whole file again with V already in it, so V has to survive being
// carried along and not just its own write.
TEST_P(HiveRoundTrip, ValueComesBackByteExact) {
  const std::string value = GetParam();
  ASSERT_TRUE(HiveWrite(kKey, "V", value));
  ASSERT_TRUE(HiveWrite(kKey, "After", "x"));  // a later rewrite keeps it exact too
  EXPECT_EQ(HiveRead(kKey, "V"), value);
  EXPECT_EQ(HiveRead(kKey, "After"), "x");
}

// The texts with a zero byte give their length, as the string would otherwise end at that byte:
// "nul", the zero and "inside" make 10. Others look like hive syntax themselves, such as a key
// line or a hex(1) value, and must still come back as plain text.
INSTANTIATE_TEST_SUITE_P(Texts, HiveRoundTrip,
                         ::testing::Values(std::string(), std::string("/roms/"), std::string("C:\\snaps\\"),
                                           std::string("\"quoted\""), std::string("\\\\server\\\""),
                                           std::string("  blanks  "), std::string("tab\there"),
                                           std::string("line\nbreak\r\n"), std::string("\x01\x1f\x7f"),
                                           std::string("nul\0inside", 10), std::string("\0", 1),
                                           std::string("caf\xC3\xA9 \xFF\x80\xA0"), std::string("[not a key]"),
                                           std::string("\"Name\"=\"x\""), std::string("hex(1):41,00"),
                                           std::string(5000, 'D')));

// The second write finds the entry made by the first and changes its value to 2, but the name in
// the file stays CurRom. The raw text is searched with case, so a second entry spelled currom
// would show up.
TEST_F(HiveTest, NamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
  ASSERT_TRUE(HiveWrite(kKey, "CurRom", "1"));
  ASSERT_TRUE(HiveWrite(kKey, "currom", "2"));
  EXPECT_EQ(HiveRead(kKey, "CURROM"), "2");
  EXPECT_EQ(HiveRead("hkey_current_user\\software\\k.v.b.\\zentrox manager", "CurRom"), "2");
  const std::string text = ReadFile(Hive());
  EXPECT_NE(text.find("\"CurRom\"=\"2\""), std::string::npos) << text;
  EXPECT_EQ(text.find("currom"), std::string::npos) << text;
}

TEST_F(HiveTest, OtherKeysValuesAndCommentsSurviveARewrite) {
  fs::create_directories(Dir());
  // Long runs over two lines joined by a backslash: 41,42 and 43,00 together read as ABC, with the
  // closing zero dropped.
  const std::string other =
      "[HKEY_CURRENT_USER\\Software\\Other]\r\n"
      "\"Keep\"=\"me\"\r\n"
      "\"Num\"=dword:00000010\r\n"
      "\"Long\"=hex(1):41,42,\\\r\n"
      "  43,00\r\n";
  // CRLF line ends, a comment, a number value and a second key are all things a rewrite of one
  // text value must carry through.
  WriteFile(Hive(), "REGEDIT4\r\n\r\n; a comment\r\n[" + kKey + "]\r\n\"X\"=dword:00000020\r\n\"Y\"=\"7\"\r\n\r\n" + other);
  EXPECT_EQ(HiveRead("HKEY_CURRENT_USER\\Software\\Other", "Long"), "ABC");
  EXPECT_EQ(HiveRead(kKey, "X"), std::nullopt);  // not a text value
  ASSERT_TRUE(HiveWrite(kKey, "Skin", "Blue"));
  EXPECT_EQ(HiveRead(kKey, "Y"), "7");
  EXPECT_EQ(HiveRead(kKey, "Skin"), "Blue");
  EXPECT_EQ(HiveRead("HKEY_CURRENT_USER\\Software\\Other", "Keep"), "me");
  EXPECT_EQ(HiveRead("HKEY_CURRENT_USER\\Software\\Other", "Long"), "ABC");
  const std::string text = ReadFile(Hive());
  EXPECT_NE(text.find("\"Num\"=dword:00000010"), std::string::npos) << text;
  EXPECT_NE(text.find("; a comment"), std::string::npos) << text;
  // Writing the text value replaces the value of another type.
  ASSERT_TRUE(HiveWrite(kKey, "x", "32"));
  EXPECT_EQ(HiveRead(kKey, "X"), "32");
  EXPECT_EQ(ReadFile(Hive()).find("dword:00000020"), std::string::npos);
}

TEST_F(HiveTest, CorruptHiveGivesDefaultsAndIsKeptAsBad) {
  fs::create_directories(Dir());
  // The length is given because the bytes contain a zero. The 18 bytes are the 17 written out plus
  // the literal's own closing zero.
  const std::string garbage = std::string("\x89PNG not a hive\0\x01", 18);
  WriteFile(Hive(), garbage);
  EXPECT_EQ(HiveRead(kKey, "CurRom"), std::nullopt);
  EXPECT_EQ(ReadFile(Hive()), garbage);  // a read changes nothing
  EXPECT_FALSE(fs::exists(Hive() + ".bad"));
  // Only a write moves the damaged bytes aside: they end up whole under .bad, and a new hive with
  // the value takes their place.
  ASSERT_TRUE(HiveWrite(kKey, "CurRom", "3"));
  EXPECT_EQ(ReadFile(Hive() + ".bad"), garbage);
  EXPECT_EQ(HiveRead(kKey, "CurRom"), "3");
}

TEST(HiveText, RejectsWhatIsNotARegedit4Text) {
  const std::string head = "REGEDIT4\n\n[K]\n";
  // Each text breaks one rule: a missing or different heading, a value before any key, an unclosed
  // quote or bracket, text after a value, a bad or empty hex byte, or a line that is no entry.
  for (const std::string& bad : {std::string(""), std::string("Windows Registry Editor Version 5.00\n\n[K]\n"),
                                 std::string("REGEDIT4\n\"V\"=\"value before any key\"\n"), head + "\"V\"=\"open\n",
                                 head + "\"V\"=\"x\" trailing\n", head + "\"V\"=hex(1):4g,00\n",
                                 head + "\"V\"=hex(1):41,,00\n", head + "just words\n", head + "\"V\"\n",
                                 std::string("REGEDIT4\n[unclosed\n")}) {
    hive::Hive h;
    EXPECT_FALSE(hive::Parse(bad, h)) << bad;
  }
  hive::Hive h;
  // A UTF-8 byte order mark before the heading is accepted. The substr(9) drops "REGEDIT4" and its
  // line feed from head, so the heading appears once.
  EXPECT_TRUE(hive::Parse("\xEF\xBB\xBFREGEDIT4\n" + head.substr(9) + "@=\"default\"\n\"E\"=hex(1):\n", h));
  ASSERT_NE(hive::FindText(h, "K", "E"), nullptr);
  EXPECT_EQ(*hive::FindText(h, "K", "E"), "");
  // Format writes no byte order mark, and the hex value without bytes comes out as an ordinary
  // empty string.
  EXPECT_EQ(hive::Format(h), "REGEDIT4\n\n[K]\n@=\"default\"\n\"E\"=\"\"\n\n");
}

TEST_F(HiveTest, UnwritableHiveReportsFailureAndLosesNothing) {
  fs::create_directories(Hive());  // a folder where the file should be
  EXPECT_FALSE(HiveWrite(kKey, "V", "x"));
  EXPECT_TRUE(fs::is_directory(Hive()));
  EXPECT_FALSE(HiveWrite(kKey, "bad\nname", "x"));
}

TEST_F(HiveTest, NoTemporaryFilesStayBehind) {
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(HiveWrite(kKey, "N" + std::to_string(i), std::to_string(i)));
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(Dir())) names.push_back(e.path().filename().string());
  // A directory is listed in no fixed order, so the names are sorted before the comparison. The
  // lock file is expected to remain after the writes.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"registry.reg", "registry.reg.lock"}));
}

// Results of the writes are not looked at here; ExpectAll finds a lost one later, since each value
// repeats its own prefix and number, such as A7 holding "A=7".
void WriteMany(const std::string& prefix, int count) {
  for (int i = 0; i < count; ++i) HiveWrite(kKey, prefix + std::to_string(i), prefix + "=" + std::to_string(i));
}

void ExpectAll(const std::string& prefix, int count) {
  for (int i = 0; i < count; ++i)
    ASSERT_EQ(HiveRead(kKey, prefix + std::to_string(i)), prefix + "=" + std::to_string(i)) << prefix << i;
}

// Every write changes one value in a file shared by both threads. If two writers started from the
// same old content, the later one would wipe out the other's value, so all 400 must be there at
// the end.
TEST_F(HiveTest, TwoThreadsWritingAtOnceLoseNothing) {
  std::thread a(WriteMany, "A", 200);
  std::thread b(WriteMany, "B", 200);
  a.join();
  b.join();
  ExpectAll("A", 200);
  ExpectAll("B", 200);
}

TEST_F(HiveTest, TwoProcessesWritingAtOnceLoseNothing) {
  // The child shares the scratch folder with the parent. It leaves through _exit, which runs no
  // destructors or exit handlers, so it neither deletes that folder nor goes on with the test run.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    WriteMany("C", 200);
    ::_exit(0);
  }
  WriteMany("P", 200);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  ExpectAll("C", 200);
  ExpectAll("P", 200);
}

} // namespace

// Bytes this process has read from files so far.
long long BytesRead() {
  // The file holds pairs of a name and a number, which the loop reads together until it meets
  // rchar. That counter covers bytes asked for through read calls even when they come from the
  // page cache. The result is -1 if the field is not found.
  std::ifstream io("/proc/self/io");
  std::string field;
  long long value = 0;
  while (io >> field >> value)
    if (field == "rchar:") return value;
  return -1;
}

TEST_F(HiveTest, ALargeFileIsReadOnceForManyValues) {
  fs::create_directories(Dir());
  std::string big = "REGEDIT4\n\n[" + kKey + "]\n\"CurRom\"=\"7\"\n";
  for (int i = 0; big.size() < 2'000'000; ++i) big += "\"Pad" + std::to_string(i) + "\"=\"" + std::string(200, 'p') + "\"\n";
  WriteFile(Hive(), big);
  struct timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};  // written long ago
  ASSERT_EQ(::utimensat(AT_FDCWD, Hive().c_str(), old, 0), 0);
  ASSERT_EQ(HiveRead(kKey, "CurRom"), "7");
  const long long before = BytesRead();
  ASSERT_GE(before, 0);
  // Reading the file of 2,000,000 bytes afresh for each of the 50 values would cost about 100 MB.
  // The limit below is half the file, so even one more full read breaks it, and the write of three
  // values counts against it too.
  for (int i = 0; i < 50; ++i) ASSERT_EQ(HiveRead(kKey, "Pad" + std::to_string(i)), std::string(200, 'p'));
  ASSERT_TRUE(HiveWriteValues(kKey, {{"CurRom", "8"}, {"X", "1"}, {"Y", "2"}}));
  EXPECT_LT(BytesRead() - before, 1'000'000);
  EXPECT_EQ(HiveRead(kKey, "CurRom"), "8");
  EXPECT_EQ(HiveRead(kKey, "Y"), "2");
}

TEST_F(HiveTest, AnUnparsableFileIsParsedOnceWhileItStaysAsItIs) {
  fs::create_directories(Dir());
  // Parses far into the file before it fails.
  std::string bad = "REGEDIT4\n\n[" + kKey + "]\n";
  for (int i = 0; bad.size() < 2'000'000; ++i) bad += "\"Pad" + std::to_string(i) + "\"=\"" + std::string(200, 'p') + "\"\n";
  // This last line makes the parse fail only after some two million bytes, which is the costly
  // case when it is repeated for each read.
  bad += "not a line of a hive\n";
  WriteFile(Hive(), bad);
  struct timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, Hive().c_str(), old, 0), 0);
  EXPECT_EQ(HiveRead(kKey, "Pad1"), std::nullopt);
  const long long before = BytesRead();
  for (int i = 0; i < 50; ++i) EXPECT_EQ(HiveRead(kKey, "Pad" + std::to_string(i)), std::nullopt);
  EXPECT_LT(BytesRead() - before, 1'000'000);
  // The first write still keeps it whole as .bad; a changed file is read again.
  ASSERT_TRUE(HiveWrite(kKey, "CurRom", "3"));
  EXPECT_EQ(ReadFile(Hive() + ".bad"), bad);
  EXPECT_EQ(HiveRead(kKey, "CurRom"), "3");
  // The new content is unparsable as well, but the 3 read just before must not be handed out
  // again.
  WriteFile(Hive(), "garbage");
  EXPECT_EQ(HiveRead(kKey, "CurRom"), std::nullopt);
}

TEST(HiveText, ManyKeysAreFoundWithoutRegardToCaseAndRepeatsAddToTheFirst) {
  std::string text = "REGEDIT4\n\n";
  for (int i = 0; i < 3000; ++i) text += "[Key" + std::to_string(i) + "]\n\"V\"=\"" + std::to_string(i) + "\"\n\n";
  // Both lines name the existing Key17 in another case. W is added to it and V changes from 17 to
  // last, so the count stays at 3000 and the key keeps its place at index 17.
  text += "[KEY17]\n\"W\"=\"again\"\n\n[key17]\n\"V\"=\"last\"\n";
  hive::Hive h;
  ASSERT_TRUE(hive::Parse(text, h));
  EXPECT_EQ(h.keys.size(), 3000u);
  for (int i : {0, 1, 999, 2999}) {
    ASSERT_NE(hive::FindText(h, "kEy" + std::to_string(i), "v"), nullptr) << i;
    EXPECT_EQ(*hive::FindText(h, "kEy" + std::to_string(i), "v"), i == 17 ? "last" : std::to_string(i));
  }
  EXPECT_EQ(*hive::FindText(h, "Key17", "V"), "last");
  EXPECT_EQ(*hive::FindText(h, "Key17", "W"), "again");
  EXPECT_EQ(h.keys[17].name, "Key17");  // the first spelling
  EXPECT_FALSE(hive::HasKey(h, "Key3000"));
  // Keys made later are found too, also those appended by hand.
  hive::SetText(h, "New", "V", "n");
  // This goes around SetText and EnsureKey, so a lookup cannot rely only on what those two have
  // recorded about the keys.
  h.keys.push_back(hive::Key{"Pushed", {}});
  EXPECT_EQ(*hive::FindText(h, "NEW", "V"), "n");
  EXPECT_TRUE(hive::HasKey(h, "pushed"));
  // The addresses are compared to show that the existing key is returned and no second one is
  // made.
  EXPECT_EQ(&hive::EnsureKey(h, "PUSHED"), &h.keys.back());
  // A lookup must work on a copy as well, and on a const one.
  const hive::Hive copy = h;
  EXPECT_EQ(*hive::FindText(copy, "key2", "V"), "2");
}

TEST_F(HiveTest, ReadsSeeEveryChangeOfTheFile) {
  fs::create_directories(Dir());
  struct timespec old[2] = {{1'000'000'000, 0}, {1'000'000'000, 0}};
  const std::string head = "REGEDIT4\n\n[" + kKey + "]\n\"CurRom\"=";
  WriteFile(Hive(), head + "\"1\"\n");
  ASSERT_EQ(::utimensat(AT_FDCWD, Hive().c_str(), old, 0), 0);
  ASSERT_EQ(HiveRead(kKey, "CurRom"), "1");
  // Changed in place, same size, the same times put back: the change time tells.
  WriteFile(Hive(), head + "\"2\"\n");
  ASSERT_EQ(::utimensat(AT_FDCWD, Hive().c_str(), old, 0), 0);
  EXPECT_EQ(HiveRead(kKey, "CurRom"), "2");
  // Changed in place at once, within one tick of the clock.
  WriteFile(Hive(), head + "\"3\"\n");
  EXPECT_EQ(HiveRead(kKey, "CurRom"), "3");
  WriteFile(Hive(), head + "\"4\"\n");
  EXPECT_EQ(HiveRead(kKey, "CurRom"), "4");
  // Replaced by another writer.
  WriteFile(Hive() + ".new", head + "\"55\"\n");
  // The rename puts a different file at the same path, unlike the writes in place above.
  fs::rename(Hive() + ".new", Hive());
  EXPECT_EQ(HiveRead(kKey, "CurRom"), "55");
  fs::remove(Hive());
  EXPECT_EQ(HiveRead(kKey, "CurRom"), std::nullopt);
  ASSERT_TRUE(HiveWrite(kKey, "CurRom", "6"));
  EXPECT_EQ(HiveRead(kKey, "CurRom"), "6");
}

TEST_F(HiveTest, ALinkedFileIsWrittenThroughToItsTarget) {
  struct Case {
    const char* what;
    std::string target;  // as the link holds it
    std::string real;    // where the file is
  };
  const std::string dots = config.path() + "/dotfiles";
  // The relative target counts from the folder the link lies in, cfg/zentrox-manager: two levels
  // up is the scratch folder, which holds dotfiles. In the chained case the hive points to
  // second-link, which in turn points to chained.reg.
  const Case cases[] = {
      {"absolute", dots + "/zentrox.reg", dots + "/zentrox.reg"},
      {"relative", "../../dotfiles/rel.reg", dots + "/rel.reg"},
      {"link to a link", dots + "/second-link", dots + "/chained.reg"},
      {"target not made yet", dots + "/later.reg", dots + "/later.reg"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removing the folder deletes the link in it and not what it points to, so dotfiles is cleared
    // separately to give each case a fresh start.
    fs::remove_all(Dir());
    fs::remove_all(dots);
    fs::create_directories(Dir());
    fs::create_directories(dots);
    if (std::string(c.what) == "link to a link") fs::create_symlink(c.real, dots + "/second-link");
    if (std::string(c.what) != "target not made yet")
      WriteFile(c.real, "REGEDIT4\n\n[" + kKey + "]\n\"Keep\"=\"me\"\n");
    fs::create_symlink(c.target, Hive());
    ASSERT_TRUE(HiveWrite(kKey, "CurRom", "9"));
    EXPECT_TRUE(fs::is_symlink(Hive()));
    // The link must still hold the same text as before. Renaming a new file onto the hive's path
    // would have replaced the link with a plain file.
    EXPECT_EQ(fs::read_symlink(Hive()), c.target);
    const std::string text = ReadFile(c.real);
    EXPECT_NE(text.find("\"CurRom\"=\"9\""), std::string::npos) << text;
    if (std::string(c.what) != "target not made yet") {
      EXPECT_NE(text.find("\"Keep\"=\"me\""), std::string::npos);
    }
    EXPECT_EQ(HiveRead(kKey, "CurRom"), "9");
    size_t files = 0;
    // The comparison adds 1 for each name that begins with a dot and 0 for the others.
    for (const auto& e : fs::directory_iterator(dots)) files += e.path().filename().string()[0] == '.';
    EXPECT_EQ(files, 0u) << "a temporary file stayed beside the target";
  }
}

// Uses stat, which follows links, so it reports the mode of the file that holds the data. A path
// that cannot be examined gives 0.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

TEST_F(HiveTest, ARewrittenFileKeepsItsModeThroughALinkOrNot) {
  const std::string dots = config.path() + "/dotfiles";
  fs::create_directories(Dir());
  fs::create_directories(dots);
  struct Case { bool link; unsigned mode; };
  for (const Case c : {Case{true, 0644}, Case{true, 0640}, Case{false, 0644}, Case{false, 0600}}) {
    const std::string real = c.link ? dots + "/zentrox.reg" : Hive();
    // The link or file of the previous case has to go first: create_symlink fails on a path that
    // exists, and a plain write would otherwise run through the old link.
    fs::remove(Hive());
    WriteFile(real, "REGEDIT4\n\n[" + kKey + "]\n\"Keep\"=\"me\"\n");
    ASSERT_EQ(::chmod(real.c_str(), c.mode), 0);
    if (c.link) fs::create_symlink(real, Hive());
    // The mode doubles as the value, written in decimal: 0644 is stored as 420. The check below
    // thus shows that the file was really rewritten and did not keep its mode just by being left
    // alone.
    ASSERT_TRUE(HiveWrite(kKey, "CurRom", std::to_string(c.mode)));
    EXPECT_EQ(ModeOf(real), c.mode) << (c.link ? "through a link" : "plain");
    EXPECT_EQ(fs::is_symlink(Hive()), c.link);
    EXPECT_NE(ReadFile(real).find("\"CurRom\"=\"" + std::to_string(c.mode) + "\""), std::string::npos);
  }
}

TEST_F(HiveTest, AFailedWriteSaysWhatFailedNamingTheFileOrFolder) {
  if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
  ASSERT_TRUE(HiveWrite(kKey, "CurRom", "1"));
  // Mode 0500 still allows the folder to be entered and listed, but no file can be created or
  // replaced in it.
  ASSERT_EQ(::chmod(Dir().c_str(), 0500), 0);
  std::string why;
  EXPECT_FALSE(HiveWriteValues(kKey, {{"CurRom", "2"}}, &why));
  EXPECT_NE(why.find(Dir()), std::string::npos) << why;
  EXPECT_NE(why.find("Permission denied"), std::string::npos) << why;
  EXPECT_EQ(HiveRead(kKey, "CurRom"), "1");
  // Write access is given back so that the next step can remove the file and put a folder in its
  // place.
  ASSERT_EQ(::chmod(Dir().c_str(), 0700), 0);
  // A folder where the file should be: named too.
  fs::remove(Hive());
  fs::create_directories(Hive());
  EXPECT_FALSE(HiveWriteValues(kKey, {{"CurRom", "2"}}, &why));
  EXPECT_NE(why.find(Hive()), std::string::npos) << why;
}

TEST_F(HiveTest, ABackslashBeforeCrCrLfKeepsTheNextLineAfterAWrite) {
  fs::create_directories(Dir());
  // The backslash is followed by CR CR LF, so it does not continue the line and DATA is an entry
  // of its own. If a rewrite dropped the extra CR and left the backslash at the line's end, the
  // next read would swallow the DATA line.
  WriteFile(Hive(), "REGEDIT4\r\n\r\n[" + kKey + "]\r\n\"Old\"=hex(2):43,3a,5c,\\\r\r\n\"DATA\"=\"vault\"\r\n");
  ASSERT_EQ(HiveRead(kKey, "DATA"), "vault");
  ASSERT_TRUE(HiveWrite(kKey, "CurRom", "1"));
  EXPECT_EQ(HiveRead(kKey, "DATA"), "vault");
  // The second write starts from the text the first one made, so damage that only shows after
  // another pass is caught too.
  ASSERT_TRUE(HiveWrite(kKey, "CurRom", "2"));
  EXPECT_EQ(HiveRead(kKey, "DATA"), "vault");
}

TEST(HiveText, WritingBackIsAStableRoundTrip) {
  const std::string head = "REGEDIT4\n\n[K]\n";
  // Backslashes at a line's end are the hard part, as entries can move. In the third case the
  // second [K] joins the first, so its last line no longer ends the file but comes before [L],
  // where a continuation would swallow what follows.
  const std::pair<const char*, std::string> files[] = {
      {"backslash before CR CR LF", "REGEDIT4\r\n\r\n[K]\r\n@=hex:41,\\\r\r\n\"V\"=\"1\"\r\n"},
      {"continuation at the end of the file", head + "\"V\"=\"1\"\n@=hex:41,\\"},
      {"two backslashes at the end of the file", "REGEDIT4\n\n[K]\n\"V\"=\"1\"\n[L]\n\"W\"=\"2\"\n[K]\n@=x\\\\"},
      {"two backslashes before a blank line", head + "@=x\\\\\n\n[L]\n\"W\"=\"2\"\n"},
      {"comment ending in CR", "REGEDIT4\r\n; note\r\r\n[K]\r\n; inside\\\r\r\n\"V\"=\"1\"\r\n"},
      {"hex text continued", head + "\"T\"=hex(1):41,\\\n  42,00\n\"V\"=\"1\"\n"},
  };
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what);
    hive::Hive read, again;
    ASSERT_TRUE(hive::Parse(bytes, read));
    const std::string written = hive::Format(read);
    ASSERT_TRUE(hive::Parse(written, again)) << written;
    // The second text is compared with the first written one and not with the input, because
    // Format may tidy the input once but must then change nothing more.
    EXPECT_EQ(hive::Format(again), written);
    for (const hive::Key& k : read.keys)
      for (const hive::Entry& e : k.entries) {
        // FindText looks an entry up by its name, so those without one are covered only by the
        // comparison of the texts.
        if (!e.named) continue;
        const std::string* a = hive::FindText(read, k.name, e.name);
        const std::string* b = hive::FindText(again, k.name, e.name);
        // Null on both sides is fine, as a value that is not text has to stay that way.
        EXPECT_EQ(a == nullptr, b == nullptr) << e.name;
        if (a && b) {
          EXPECT_EQ(*a, *b) << e.name;
        }
      }
    // A key line swallowed by the line before it would show up here as a missing key.
    EXPECT_EQ(read.keys.size(), again.keys.size()) << written;
  }
}
