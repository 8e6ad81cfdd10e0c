// The play record: what a launch records, that nothing is made by reading, a
// kill between and during launches, and damaged or unopenable databases.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>

#include "library/PlayRecord.h"
#include "unit/platform/ScratchDir.h"

namespace zt::library {
namespace {

using test::ReadFile;
using test::ScratchDir;
using test::WriteFile;

Launch Played(const std::string& archive, std::int64_t started, std::int64_t seconds,
              std::vector<std::string> shots = {}) {
  return {archive, started, seconds, std::move(shots)};
}

TEST(PlayRecord, LaunchesShotsAndFavouritesAreKeptAcrossOpenings) {
  ScratchDir dir;
  const std::string path = dir / "data/zentrox-manager/play-record.sqlite";
  {
    PlayRecord record(path);
    EXPECT_TRUE(record.Stats().empty());
    EXPECT_FALSE(std::filesystem::exists(path)) << "reading made the record";
    ASSERT_TRUE(record.RecordLaunch(Played("mslug.zip", 1800000000, 600, {"/s/ShOT1.BmP", "/s/ShOT2.BmP"})));
    ASSERT_TRUE(record.RecordLaunch(Played("kof98.zip", 1800001000, 90)));
    ASSERT_TRUE(record.RecordLaunch(Played("mslug.zip", 1800002000, 60, {"/s/ShOT3.BmP"})));
    ASSERT_TRUE(record.SetFavourite("kof98.zip", true));
    ASSERT_TRUE(record.SetFavourite("kof98.zip", true));
    ASSERT_TRUE(record.SetFavourite("odd\xff name.zip", true));
    ASSERT_TRUE(record.SetFavourite("odd\xff name.zip", false));
    EXPECT_FALSE(record.TakeProblem());
  }
  PlayRecord again(path);
  const auto stats = again.Stats();
  ASSERT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats.at("mslug.zip").plays, 2);
  EXPECT_EQ(stats.at("mslug.zip").lastStarted, 1800002000);
  EXPECT_EQ(stats.at("mslug.zip").seconds, 660);
  EXPECT_EQ(stats.at("kof98.zip").plays, 1);
  EXPECT_EQ(again.Favourites(), (std::set<std::string>{"kof98.zip"}));
  EXPECT_EQ(again.GameOfShot("/s/ShOT3.BmP"), "mslug.zip");
  EXPECT_EQ(again.GameOfShot("/s/ShOT9.BmP"), std::nullopt);
  // A screenshot number used again belongs to the launch that wrote it last.
  ASSERT_TRUE(again.RecordLaunch(Played("kof98.zip", 1800003000, 5, {"/s/ShOT1.BmP"})));
  EXPECT_EQ(again.GameOfShot("/s/ShOT1.BmP"), "kof98.zip");
  EXPECT_FALSE(again.TakeProblem());
}

TEST(PlayRecord, NamesAreBytes) {
  ScratchDir dir;
  PlayRecord record(dir / "r.sqlite");
  const std::string odd = std::string("caf\xe9_\xff\x01.zip");
  ASSERT_TRUE(record.RecordLaunch(Played(odd, 1, 2)));
  ASSERT_TRUE(record.RecordLaunch(Played("CAF\xe9_\xff\x01.zip", 1, 2)));  // another name
  const auto stats = record.Stats();
  EXPECT_EQ(stats.size(), 2u);
  EXPECT_EQ(stats.at(odd).plays, 1);
}

int CountRows(const std::string& path, const char* table) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* st = nullptr;
  int n = -1;
  char check[64] = "";
  if (sqlite3_prepare_v2(db, (std::string("SELECT count(*) FROM ") + table).c_str(), -1, &st, nullptr) == SQLITE_OK &&
      sqlite3_step(st) == SQLITE_ROW)
    n = sqlite3_column_int(st, 0);
  sqlite3_finalize(st);
  if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr) == SQLITE_OK && sqlite3_step(st) == SQLITE_ROW)
    std::snprintf(check, sizeof check, "%s", reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
  sqlite3_finalize(st);
  sqlite3_close(db);
  EXPECT_STREQ(check, "ok");
  return n;
}

// Runs the probe until it has said `after` launches are committed, then
// kills it at once (mid-way through the next one, or between two). The
// number it said.
int RunAndKill(const std::string& db, int after, int count) {
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(out[1], 1);
    close(out[0]);
    close(out[1]);
    const std::string probe = std::string(std::getenv("ZT_BIN_DIR")) + "/play_record_probe";
    const std::string n = std::to_string(count);
    execl(probe.c_str(), probe.c_str(), db.c_str(), n.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  close(out[1]);
  int said = 0;
  std::string line;
  char c;
  while (said < after && read(out[0], &c, 1) == 1) {
    if (c != '\n') {
      line += c;
      continue;
    }
    said = std::stoi(line);
    line.clear();
  }
  kill(pid, SIGKILL);
  int status = 0;
  waitpid(pid, &status, 0);
  // Lines written before the kill count as said.
  while (read(out[0], &c, 1) == 1)
    if (c == '\n') ++said;
  close(out[0]);
  return said;
}

TEST(PlayRecord, AKillLosesAtMostTheLaunchUnderWay) {
  ScratchDir dir;
  const std::string db = dir / "play-record.sqlite";
  std::mt19937 random(29);
  int said = 0;
  for (int round = 0; round < 12; ++round) {
    said += RunAndKill(db, 1 + int(random() % 40), 1000);
    const int plays = CountRows(db, "plays");
    // Every launch said is there; the one under way is there wholly or not at all.
    ASSERT_GE(plays, said) << "round " << round;
    ASSERT_LE(plays, said + 1) << "round " << round;
    ASSERT_EQ(CountRows(db, "shots"), 2 * plays) << "a launch was recorded in part";
    said = plays;
  }
  // The record opens as usual afterwards.
  PlayRecord record(db);
  int total = 0;
  for (const auto& [archive, s] : record.Stats()) total += s.plays;
  EXPECT_EQ(total, said);
  EXPECT_FALSE(record.TakeProblem());
}

// A real record of some launches, for damaging.
std::string MadeRecord(const ScratchDir& dir) {
  const std::string path = dir / "play-record.sqlite";
  PlayRecord record(path);
  for (int i = 0; i < 300; ++i) record.RecordLaunch(Played("game" + std::to_string(i) + ".zip", 1800000000 + i, i));
  return path;
}

TEST(PlayRecord, ADamagedRecordIsReportedOnceAndSetAside) {
  struct Case {
    const char* name;
    std::function<std::string(const ScratchDir&)> make;  // the damaged file's path
  };
  const Case cases[] = {
      {"not a database", [](const ScratchDir& d) {
         WriteFile(d / "play-record.sqlite", std::string(8192, 'x'));
         return d / "play-record.sqlite";
       }},
      {"a page overwritten", [](const ScratchDir& d) {
         const std::string path = MadeRecord(d);
         std::string bytes = ReadFile(path);
         for (std::size_t i = 4096; i < 2 * 4096 && i < bytes.size(); ++i) bytes[i] = char(0x5a);  // the plays table's root
         WriteFile(path, bytes);
         return path;
       }},
      {"cut short", [](const ScratchDir& d) {
         const std::string path = MadeRecord(d);
         std::filesystem::resize_file(path, 3 * 4096);
         return path;
       }},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    const std::string path = c.make(dir);
    const std::string before = ReadFile(path);
    PlayRecord record(path);
    EXPECT_FALSE(record.RecordLaunch(Played("mslug.zip", 1, 1))) << c.name;
    EXPECT_FALSE(record.kept()) << c.name;
    const std::optional<std::string> problem = record.TakeProblem();
    ASSERT_TRUE(problem) << c.name;
    EXPECT_NE(problem->find("The play record " + path + " is damaged"), std::string::npos) << *problem;
    EXPECT_NE(problem->find("set aside as " + path + ".damaged,"), std::string::npos) << *problem;
    EXPECT_FALSE(record.TakeProblem()) << c.name << ": reported twice";
    // Later calls change nothing and say nothing.
    EXPECT_FALSE(record.SetFavourite("mslug.zip", true));
    EXPECT_TRUE(record.Stats().empty());
    EXPECT_FALSE(record.TakeProblem());
    // Never deleted: the damaged bytes are kept as they were.
    EXPECT_FALSE(std::filesystem::exists(path)) << c.name;
    EXPECT_EQ(ReadFile(path + ".damaged"), before) << c.name;
    // The next start makes a new record and finds the first set-aside one taken.
    WriteFile(path, "again not a database, and long enough to have a header of its own........................");
    PlayRecord next(path);
    EXPECT_TRUE(next.Stats().empty());
    ASSERT_TRUE(next.TakeProblem());
    EXPECT_TRUE(std::filesystem::exists(path + ".damaged-2")) << c.name;
    EXPECT_EQ(ReadFile(path + ".damaged"), before) << c.name;
    PlayRecord fresh(path);
    EXPECT_TRUE(fresh.RecordLaunch(Played("mslug.zip", 1, 1))) << c.name;
  }
}

TEST(PlayRecord, AnUnopenableRecordIsReportedOnceAndLeftAlone) {
  ScratchDir dir;
  // The record's folder cannot be made: a file stands in its place.
  WriteFile(dir / "data", "a file");
  PlayRecord blocked(dir / "data/zentrox-manager/play-record.sqlite");
  EXPECT_FALSE(blocked.RecordLaunch(Played("a.zip", 1, 1)));
  const auto problem = blocked.TakeProblem();
  ASSERT_TRUE(problem);
  EXPECT_NE(problem->find(dir / "data/zentrox-manager/play-record.sqlite"), std::string::npos) << *problem;
  EXPECT_FALSE(blocked.TakeProblem());
  EXPECT_EQ(ReadFile(dir / "data"), "a file");

  // A folder of the record's name: not opened, not renamed.
  std::filesystem::create_directories(dir / "rec.sqlite");
  PlayRecord folder(dir / "rec.sqlite");
  EXPECT_FALSE(folder.RecordLaunch(Played("a.zip", 1, 1)));
  ASSERT_TRUE(folder.TakeProblem());
  EXPECT_TRUE(std::filesystem::is_directory(dir / "rec.sqlite"));
  EXPECT_FALSE(std::filesystem::exists(dir / "rec.sqlite.damaged"));
}

} // namespace
} // namespace zt::library
