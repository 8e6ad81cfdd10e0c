// Message dispatch inside the extract call, with the application object: the
// dispatch step the component is given is the framework's, as the main
// window gives it.
#include <gtest/gtest.h>

#include <QTimer>

#include "UnZipFixtures.h"
#include "framework/Application.h"

using namespace unziptest;

namespace {

class DispatchTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "unzip_dispatch_test";
    static char* argv[] = {name, nullptr};
    app_ = new fw::TApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }
  static fw::TApplication* app_;
};

fw::TApplication* DispatchTest::app_ = nullptr;

void WithDispatch(TVCLUnZip& u) { u.setDispatchStep(&fw::ProcessMessages); }

// Without a dispatch step nothing is dispatched, whatever DoProcessMessages says.
TEST_F(DispatchTest, WithoutADispatchStepNothingRunsInside) {
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  const Recorded r = Extract(Fixture("many.zip"), NewFolder("nostep"), 2);
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(fired);
  fw::ProcessMessages();
  EXPECT_TRUE(fired);
}

TEST_F(DispatchTest, PendingMessagesAreDispatchedDuringTheExtraction) {
  for (int threads : {1, 4}) {
    bool fired = false;
    QTimer::singleShot(0, [&] { fired = true; });
    const Recorded r = Extract(Fixture("many.zip"), NewFolder("dispatch"), threads, WithDispatch);
    EXPECT_EQ(r.error, "");
    // Nothing dispatches after the call returns: the timer ran inside it.
    EXPECT_TRUE(fired) << threads;
  }
}

TEST_F(DispatchTest, WithoutDispatchNothingRunsInside) {
  bool fired = false;
  QTimer::singleShot(0, [&] { fired = true; });
  const Recorded r = Extract(Fixture("many.zip"), NewFolder("nodispatch"), 2,
                             [](TVCLUnZip& u) {
                               WithDispatch(u);
                               u.setDoProcessMessages(false);
                             });
  EXPECT_EQ(r.error, "");
  EXPECT_FALSE(fired);
  fw::ProcessMessages();
  EXPECT_TRUE(fired);
}

// The stop step's way: a cancel asked for by something that runs during a
// dispatch ends the extraction with the component's error.
TEST_F(DispatchTest, ACancelFromADispatchedMessageAborts) {
  for (int threads : {1, 4}) {
    TVCLUnZip* running = nullptr;
    QTimer::singleShot(0, [&] {
      ASSERT_NE(running, nullptr);
      EXPECT_TRUE(running->Busy());
      running->CancelTheOperation();
    });
    const fs::path dest = NewFolder("dispatchcancel");
    const Recorded r = Extract(Fixture("many.zip"), dest, threads, [&](TVCLUnZip& u) {
      WithDispatch(u);
      running = &u;
    });
    EXPECT_TRUE(r.errorIsComponents);
    EXPECT_EQ(r.error, "User Aborted Operation");
    EXPECT_FALSE(HasTempFiles(dest));
  }
}

} // namespace
