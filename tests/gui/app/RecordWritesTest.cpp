// The play record written on a worker: the launches in their order, a later
// use waiting for the write under way, the record's problem told on the GUI
// thread, and the end of the program waiting for the last write.
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/RecordWrites.h"
#include "tests/support/AppFixture.h"

namespace {

namespace lib = zt::library;

TEST(RecordWrites, LaunchesWrittenOneAfterAnotherAreAllThereForTheNextUseAndAfterTheEnd) {
  zt::test::TestApp();
  const std::string path = zt::test::TempPath("record-writes") + "/data/play-record.sqlite";
  std::filesystem::remove(path);
  int told = 0;
  {
    RecordWrites writes(path, [&] { ++told; });
    writes.Write({"mslug.zip", 1800000000, 600, {"/s/ShOT1.BmP"}});
    writes.Write({"mslug.zip", 1800001000, 60, {}});
    // Read at once: the use waits for the write under way.
    const auto stats = writes.Record().Stats();
    ASSERT_EQ(stats.count("mslug.zip"), 1u);
    EXPECT_EQ(stats.at("mslug.zip").plays, 2);
    EXPECT_EQ(stats.at("mslug.zip").seconds, 660);
    // Only the last write tells its end, on this thread.
    ASSERT_TRUE(QTest::qWaitFor([&] { return told > 0; }, 5000));
    QTest::qWait(20);
    EXPECT_EQ(told, 1);
    writes.Write({"aof.zip", 1800002000, 5, {"/s/ShOT2.BmP"}});
  }
  // Gone with a write under way: it was finished first.
  lib::PlayRecord again(path);
  EXPECT_EQ(again.Stats().at("aof.zip").plays, 1);
  EXPECT_EQ(again.GameOfShot("/s/ShOT2.BmP"), "aof.zip");
  EXPECT_EQ(told, 1) << "a write's end was told after the writer was gone";
}

TEST(RecordWrites, ARecordThatCannotBeWrittenHasItsProblemToldOnTheGuiThread) {
  zt::test::TestApp();
  // The record's folder would have to be made inside a file.
  const std::string file = zt::test::TempPath("record-writes-blocked") + "/a file";
  std::ofstream(file) << "not a folder";
  std::string problem;
  QThread* toldOn = nullptr;
  RecordWrites writes(file + "/play-record.sqlite", [&] {
    toldOn = QThread::currentThread();
    problem = writes.Record().TakeProblem().value_or("");
  });
  writes.Write({"mslug.zip", 1800000000, 600, {}});
  ASSERT_TRUE(QTest::qWaitFor([&] { return toldOn != nullptr; }, 5000));
  EXPECT_EQ(toldOn, QCoreApplication::instance()->thread());
  EXPECT_NE(problem.find(file), std::string::npos) << problem;
}

} // namespace
