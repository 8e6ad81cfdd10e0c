// Dispatching messages inside a running handler must never delete an object
// whose method is still on the stack: a deleteLater() waits for the loop.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>

#include "framework/Application.h"

namespace {

// An object whose Work() dispatches messages part way through, as a long
// operation does; it reports whether it was still alive after each dispatch.
class Busy final : public QObject {
 public:
  explicit Busy(bool& destroyed) : destroyed_(destroyed) {}
  ~Busy() override { destroyed_ = true; }

  /// Runs `beforeDispatch`, then dispatches pending messages `dispatches`
  /// times; `alive` tells whether this object outlived every dispatch.
  void Work(const std::function<void(Busy&)>& beforeDispatch, int dispatches, bool& alive) {
    bool& destroyed = destroyed_;  // read after a dispatch without touching `this`
    beforeDispatch(*this);
    alive = true;
    for (int i = 0; i < dispatches; ++i) {
      fw::ProcessMessages();
      if (destroyed) alive = false;
    }
  }

 private:
  bool& destroyed_;
};

class ProcessMessagesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "framework_process_messages_test";
    static char* argv[] = {name, nullptr};
    app_ = new fw::TApplication(argc, argv);
  }
  static void TearDownTestSuite() {
    delete app_;
    app_ = nullptr;
  }

  // Runs `body` from the application's loop, as every handler runs, and
  // returns once control is back in that loop with nothing left to do.
  static void FromTheLoop(const std::function<void()>& body) {
    QEventLoop loop;
    QTimer::singleShot(0, [&] {
      body();
      QTimer::singleShot(0, &loop, &QEventLoop::quit);
    });
    loop.exec();
  }

  static fw::TApplication* app_;
};

fw::TApplication* ProcessMessagesTest::app_ = nullptr;

struct DeleteCase {
  const char* name;
  std::function<void(Busy&)> beforeDispatch;
};

TEST_F(ProcessMessagesTest, AnObjectDeletedLaterOutlivesItsRunningMethod) {
  const std::vector<DeleteCase> cases = {
      {"the object asks for its own deletion", [](Busy& b) { b.deleteLater(); }},
      {"a message dispatched inside asks for it",
       [](Busy& b) {
         QTimer::singleShot(0, [p = QPointer<Busy>(&b)] {
           if (p) p->deleteLater();
         });
       }},
  };
  for (const DeleteCase& c : cases) {
    for (int dispatches : {1, 3}) {
      bool destroyed = false;
      auto* busy = new Busy(destroyed);
      bool alive = false;
      FromTheLoop([&] { busy->Work(c.beforeDispatch, dispatches, alive); });
      EXPECT_TRUE(alive) << c.name << ", " << dispatches << " dispatches: deleted while its method ran";
      // Back in the loop the deletion happens: nothing is kept alive for good.
      EXPECT_TRUE(destroyed) << c.name << ", " << dispatches << " dispatches: never deleted";
      if (!destroyed) delete busy;
    }
  }
}

// What the dispatch is for stays: posted messages and timers run inside it.
TEST_F(ProcessMessagesTest, PostedMessagesRunInsideTheDispatch) {
  bool fired = false;
  FromTheLoop([&] {
    QTimer::singleShot(0, [&] { fired = true; });
    fw::ProcessMessages();
    EXPECT_TRUE(fired);
  });
}

} // namespace
