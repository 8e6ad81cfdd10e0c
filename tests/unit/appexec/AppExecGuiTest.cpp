// The wait inside the program's application object: timers and posted events
// keep being dispatched while the launcher waits, and a request to quit
// during the wait still lets the wait end with the child.
#include <gtest/gtest.h>

#include <QEvent>
#include <QTimer>
#include <chrono>

#include "framework/Application.h"
#include "launch/appexec.h"
#include "TestSupport.h"

using namespace test_support;

namespace {

// Counts the events posted to it.
class Receiver final : public QObject {
 public:
  int received = 0;

 protected:
  bool event(QEvent* e) override {
    if (e->type() == QEvent::User) {
      ++received;
      return true;
    }
    return QObject::event(e);
  }
};

class AppExecGui : public ::testing::Test {
 protected:
  int argc_ = 1;
  char name_[8] = "test";
  char* argv_[2] = {name_, nullptr};
  fw::TApplication app_{argc_, argv_};
};

TEST_F(AppExecGui, EventsKeepBeingDispatchedWhileTheLauncherWaits) {
  // A timer posts an event every 20 ms; the receiver counts what is delivered.
  Receiver receiver;
  QTimer poster;
  poster.setInterval(20);
  QObject::connect(&poster, &QTimer::timeout, &receiver,
                   [&] { QCoreApplication::postEvent(&receiver, new QEvent(QEvent::User)); });
  poster.start();

  int32_t errNo = -1;
  int deliveredDuringWait = 0;
  QTimer::singleShot(0, &app_, [&] {
    const int before = receiver.received;
    TAppExec exec;
    exec.SetWait(true);
    exec.SetExeName(std::string(kProbe) + " sleep 1000 12");
    exec.RunExe();
    errNo = exec.ErrNo();
    deliveredDuringWait = receiver.received - before;
    app_.quit();
  });
  app_.exec();
  EXPECT_EQ(errNo, 12);
  EXPECT_GE(deliveredDuringWait, 10);
}

TEST_F(AppExecGui, TerminatingDuringTheWaitStillWaitsForTheChild) {
  TempFolder dir;
  const std::string done = dir / "done";
  bool childDoneWhenReturned = false;
  QTimer::singleShot(0, &app_, [&] {
    QTimer::singleShot(50, &app_, [&] { app_.Terminate(); });
    TAppExec exec;
    exec.SetWait(true);
    exec.SetExeName(std::string(kProbe) + " touch 400 " + done);
    exec.RunExe();
    childDoneWhenReturned = std::filesystem::exists(done);
  });
  app_.exec();
  EXPECT_TRUE(app_.Terminated());
  EXPECT_TRUE(childDoneWhenReturned);
}

} // namespace
