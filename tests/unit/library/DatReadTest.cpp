// A DAT read stopped part-way, and the read on a worker thread: what it
// hands over, what a stop leaves out, and the titles kept meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stop_token>
#include <thread>

#include "library/DatReadInBackground.h"
#include "library/GameLibrary.h"
#include "library/MetadataRead.h"
#include "library/XmlFile.h"
#include "tests/support/BytesRead.h"
#include "tests/support/MameList.h"
#include "unit/platform/ScratchDir.h"

namespace zt::library {
namespace {

using test::MameList;
using test::ScratchDir;
using test::WriteFile;

// Waits (without an event loop: there is none) until `done` or 20 s.
template <typename F>
bool WaitFor(F done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done() && std::chrono::steady_clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return done();
}

std::vector<std::string> EveryNth(int games, int step) {
  std::vector<std::string> archives;
  for (int n = 0; n < games; n += step) archives.push_back("g" + std::to_string(n) + ".zip");
  return archives;
}

// A stop asked for from within the read ends it at the next element of
// every part: a large file read in parts and a small one read whole, neither
// read to its end nor read again as one part.
TEST(DatRead, AStopEndsTheReadAtTheNextElement) {
  struct Case {
    const char* name;
    int games;
  };
  const Case cases[] = {{"in parts", 40000}, {"whole", 2000}};
  const XmlKind kind{{"mame"}, "a DAT", {"machine"}};
  for (const Case& c : cases) {
    ScratchDir dir;
    WriteFile(dir / "list.xml", MameList(c.games, "Game"));
    std::stop_source stop;
    std::atomic<int> seen{0};
    std::vector<std::size_t> told;
    const std::optional<ReadProblem> problem = ReadXmlFile(
        dir / "list.xml", kind, [&](std::size_t parts) { told.push_back(parts); },
        [&](std::size_t, QXmlStreamReader& r) {
          if (++seen == 100) stop.request_stop();
          r.skipCurrentElement();
        },
        stop.get_token());
    ASSERT_TRUE(problem) << c.name;
    EXPECT_EQ(problem->what, "the read was stopped") << c.name;
    EXPECT_LE(seen, 100 + 8) << c.name << ": each worker reads one element at most after the stop";
    EXPECT_EQ(told.size(), 1u) << c.name << ": a stopped read is not read again as one part";
  }
}

TEST(DatRead, AStoppedReadTellsNothingButThatItStopped) {
  ScratchDir dir;
  WriteFile(dir / "list.xml", MameList(40000, "Game"));
  const ArchiveIndex present(EveryNth(40000, 100));
  std::stop_source stop;
  stop.request_stop();
  const MetadataRead stopped = ReadDat(dir / "list.xml", present, stop.get_token());
  EXPECT_TRUE(stopped.stopped);
  EXPECT_TRUE(stopped.games.empty());
  EXPECT_FALSE(stopped.problem);
  Metadata meta;
  meta.games["g0.zip"].title = "From the game list";
  EXPECT_FALSE(AddDat(meta, dir / "list.xml", present, stop.get_token()));
  EXPECT_EQ(meta.games.size(), 1u) << "a stopped read added to the metadata";

  const MetadataRead read = ReadDat(dir / "list.xml", present);
  EXPECT_FALSE(read.stopped);
  EXPECT_EQ(read.games.size(), 400u);
  EXPECT_EQ(read.games.at("g39900.zip").title, "Game 39900");
}

// On the worker: the DAT's names joined to the gamelist.xml's (which come
// first), the title order built, all handed over once.
TEST(DatRead, TheWorkerHandsOverTheLibraryWithTheNames) {
  ScratchDir dir;
  WriteFile(dir / "list.xml", MameList(3000, "Game"));
  const std::vector<std::string> archives{"g10.zip", "g2.zip", "g2999.zip", "other.zip"};
  Metadata base;
  base.games["g2.zip"].title = "A name from the game list";
  std::atomic<int> calls{0};
  std::thread::id on;
  std::optional<GameLibrary> got;
  DatReadInBackground read(dir / "list.xml", archives, ArchiveIndex(archives), base, [&](GameLibrary&& library) {
    on = std::this_thread::get_id();
    got = std::move(library);
    ++calls;
  });
  ASSERT_TRUE(WaitFor([&] { return read.Finished(); }));
  ASSERT_EQ(calls, 1);
  EXPECT_NE(on, std::this_thread::get_id());
  ASSERT_EQ(got->size(), 4u);
  std::vector<std::string> shown;
  for (std::size_t i : got->Order()) shown.push_back(got->Title(i));
  EXPECT_EQ(shown, (std::vector<std::string>{"A name from the game list", "Game 10", "Game 2999", "other"}));
  EXPECT_EQ(got->Facts(0)->year, "1994") << "the DAT fills in what the game list leaves out";
  EXPECT_EQ(got->Facts(1)->maker, "SNK");
  EXPECT_TRUE(got->Problems().empty());
}

TEST(DatRead, ADamagedDatComesWithItsPlaceAndNoNames) {
  ScratchDir dir;
  WriteFile(dir / "bad.dat", "<?xml version=\"1.0\"?>\n<datafile>\n  <game name=\"g1\"><description>One</game>\n</datafile>\n");
  const std::vector<std::string> archives{"g1.zip"};
  std::optional<GameLibrary> got;
  DatReadInBackground read(dir / "bad.dat", archives, ArchiveIndex(archives), {},
                           [&](GameLibrary&& library) { got = std::move(library); });
  ASSERT_TRUE(WaitFor([&] { return read.Finished(); }));
  ASSERT_TRUE(got);
  EXPECT_EQ(got->Title(0), "g1");
  ASSERT_EQ(got->Problems().size(), 1u);
  EXPECT_EQ(got->Problems()[0].file, dir / "bad.dat");
  EXPECT_EQ(got->Problems()[0].line, 3);
  EXPECT_GT(got->Problems()[0].column, 0);
}

// Stopped, or gone, while it reads: nothing is handed over, and the worker
// leaves the file unread past the point where it was stopped.
TEST(DatRead, AStoppedOrDroppedReadHandsNothingOver) {
  ScratchDir dir;
  const std::string list = MameList(60000, "Game");
  WriteFile(dir / "list.xml", list);
  const std::vector<std::string> archives = EveryNth(60000, 50);
  std::uint64_t before = test::BytesRead();
  EXPECT_EQ(ReadDat(dir / "list.xml", ArchiveIndex(archives)).games.size(), archives.size());
  ASSERT_GE(test::BytesRead() - before, list.size()) << "a whole read does not show in the count of bytes read";
  std::atomic<int> calls{0};
  before = test::BytesRead();
  {
    DatReadInBackground read(dir / "list.xml", archives, ArchiveIndex(archives), {},
                             [&](GameLibrary&&) { ++calls; });
    read.Stop();
    ASSERT_TRUE(WaitFor([&] { return read.Finished(); }));
  }
  EXPECT_LT(test::BytesRead() - before, list.size() / 2) << "the worker read on after it was stopped";
  before = test::BytesRead();
  { DatReadInBackground read(dir / "list.xml", archives, ArchiveIndex(archives), {}, [&](GameLibrary&&) { ++calls; }); }
  EXPECT_LT(test::BytesRead() - before, list.size() / 2) << "the worker read on after it was dropped";
  EXPECT_EQ(calls, 0);
}

// While a DAT is read again, each archive keeps the facts it showed where
// the gamelist.xml gives none; a set's files are not kept.
TEST(DatRead, TheTitlesShownStayWhileTheDatIsReadAgain) {
  Metadata before;
  before.games["a.zip"].title = "Alpha from the DAT";
  before.games["a.zip"].year = "1994";
  before.games["a.zip"].roms.push_back({"a.p1", 1, 2, true, true, ""});
  before.games["a.zip"].listsRoms = true;
  before.games["b.zip"].title = "Beta from the DAT";
  const GameLibrary shown({"a.zip", "b.zip", "c.zip"}, before);

  Metadata now;
  now.games["b.zip"].title = "Beta from the game list";
  now.games["d.zip"].title = "Delta, new";
  KeepShownFacts(now, shown);
  const GameLibrary interim({"a.zip", "b.zip", "c.zip", "d.zip"}, now);
  EXPECT_EQ(interim.Title(0), "Alpha from the DAT");
  EXPECT_EQ(interim.Facts(0)->year, "1994");
  EXPECT_TRUE(interim.Facts(0)->roms.empty());
  EXPECT_EQ(interim.Title(1), "Beta from the game list");
  EXPECT_EQ(interim.Title(2), "c");
  EXPECT_EQ(interim.Title(3), "Delta, new");
}

} // namespace
} // namespace zt::library
