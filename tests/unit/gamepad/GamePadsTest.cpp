// The pad worker with SDL's virtual pad: plugged in while running, buttons
// and the stick become actions on the owner's thread, pulled out again; at
// rest it sleeps with no time limit.
#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <algorithm>
#include <thread>
#include <vector>
#include "gamepad/GamePads.h"
#include "gamepad/VirtualPad.h"

namespace {

using zt::gamepad::GamePads;
using zt::gamepad::VirtualPad;
using Action = GamePads::Action;

QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "gamepad-test";
  static char* argv[] = {name, nullptr};
  static auto* app = new QCoreApplication(argc, argv);
  return *app;
}

class PadWorker : public ::testing::Test {
 protected:
  void SetUp() override { App(); }
  // Collects the actions, checking each arrives on this thread.
  void Record(GamePads& pads) {
    QObject::connect(&pads, &GamePads::Pressed, &pads, [this](Action a) {
      EXPECT_EQ(QThread::currentThread(), App().thread());
      actions.push_back(a);
    });
  }
  bool WaitForActions(size_t count, int timeoutMs = 5000) {
    return QTest::qWaitFor([&] { return actions.size() >= count; }, timeoutMs);
  }
  std::vector<Action> actions;
};

TEST_F(PadWorker, StartsWithNoPadConnected) {
  GamePads pads;
  EXPECT_TRUE(pads.WaitStarted()) << pads.Error().toStdString();
  EXPECT_TRUE(pads.Error().isEmpty()) << pads.Error().toStdString();
  EXPECT_EQ(pads.Connected(), 0);
}

// Idle turns of the event loop; each one that finds nothing to do blocks
// briefly, as the loop does at rest.
void IdleTurns(int turns) {
  for (int i = 0; i < turns; ++i) {
    QEventLoop loop;
    QTimer::singleShot(1, &loop, &QEventLoop::quit);
    loop.exec();
  }
}

// One worker at a time: SDL is one per process.
TEST_F(PadWorker, SdlStartsOnlyWhenAskedWhenToldSo) {
  GamePads pads(nullptr, GamePads::Start::WhenAsked);
  IdleTurns(3);
  EXPECT_FALSE(pads.Begun());
  pads.BeginWhenIdle();
  EXPECT_FALSE(pads.Begun());  // not before the loop is idle again
  IdleTurns(1);
  EXPECT_TRUE(pads.Begun());
  EXPECT_TRUE(pads.WaitStarted()) << pads.Error().toStdString();
}

TEST_F(PadWorker, AWorkerNeverAskedToStartEndsCleanly) {
  GamePads pads(nullptr, GamePads::Start::WhenAsked);
  IdleTurns(1);
  EXPECT_FALSE(pads.Begun());
}

TEST_F(PadWorker, APadPluggedInWhileRunningIsPickedUpAndItsButtonsAct) {
  GamePads pads;
  ASSERT_TRUE(pads.Error().isEmpty()) << pads.Error().toStdString();
  Record(pads);
  std::vector<int> connected;  // kept on this thread, as the actions are
  QObject::connect(&pads, &GamePads::ConnectedChanged, &pads, [&](int count) { connected.push_back(count); });
  {
    VirtualPad pad(pads);
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    ASSERT_TRUE(QTest::qWaitFor([&] { return pads.Connected() == 1; }, 5000));
    struct Case { SDL_GameControllerButton button; Action want; };
    const Case cases[] = {{SDL_CONTROLLER_BUTTON_A, Action::Launch},
                          {SDL_CONTROLLER_BUTTON_B, Action::Back},
                          {SDL_CONTROLLER_BUTTON_START, Action::Menu},
                          {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, Action::PageUp},
                          {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Action::PageDown},
                          {SDL_CONTROLLER_BUTTON_DPAD_DOWN, Action::Down},
                          {SDL_CONTROLLER_BUTTON_DPAD_UP, Action::Up}};
    for (const Case& c : cases) {
      const size_t before = actions.size();
      pad.Button(c.button, true);
      ASSERT_TRUE(WaitForActions(before + 1)) << c.button;
      pad.Button(c.button, false);
      EXPECT_EQ(actions[before], c.want) << c.button;
    }
    ASSERT_EQ(actions.size(), std::size(cases));
  }
  ASSERT_TRUE(QTest::qWaitFor([&] { return connected.size() >= 2 && connected.back() == 0; }, 5000));
  EXPECT_EQ(connected.front(), 1);
  EXPECT_EQ(pads.Connected(), 0);
}

TEST_F(PadWorker, AHeldDirectionRepeatsUntilLetGo) {
  GamePads pads;
  Record(pads);
  VirtualPad pad(pads);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pads.Connected() == 1; }, 5000));
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);  // the stick pushed down
  ASSERT_TRUE(WaitForActions(4));
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  for (Action a : actions) EXPECT_EQ(a, Action::Down);
  // Once let go the moves stop: the stick pushed up gives a fresh Up, and
  // no Down arrives after the release was seen.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !actions.empty() && actions.back() == Action::Up; }, 5000));
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  const auto firstUp = std::find(actions.begin(), actions.end(), Action::Up);
  EXPECT_EQ(std::count(firstUp, actions.end(), Action::Down), 0);
}

TEST_F(PadWorker, StartsByItselfOnceTheEventLoopHasNothingToDo) {
  GamePads pads;
  QEventLoop loop;
  QTimer check;
  QObject::connect(&check, &QTimer::timeout, &loop, [&] {
    if (pads.SleepLimitMs() == -1) loop.quit();
  });
  check.start(10);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_EQ(pads.SleepLimitMs(), -1) << "SDL started and the worker asleep";
  EXPECT_TRUE(pads.Error().isEmpty()) << pads.Error().toStdString();
}

TEST_F(PadWorker, AtRestSleepsUntilSomethingHappensWithOrWithoutAPad) {
  GamePads pads;
  ASSERT_TRUE(pads.WaitStarted()) << pads.Error().toStdString();
  Record(pads);
  const auto sleepsUnlimited = [&] { return pads.SleepLimitMs() == -1; };
  EXPECT_TRUE(QTest::qWaitFor(sleepsUnlimited, 5000)) << "no pad: " << pads.SleepLimitMs();

  VirtualPad pad(pads);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pads.Connected() == 1; }, 5000));
  EXPECT_TRUE(QTest::qWaitFor(sleepsUnlimited, 5000)) << "a pad at rest: " << pads.SleepLimitMs();

  // A held direction repeats, so the sleep has a limit until it is let go.
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, true);
  ASSERT_TRUE(WaitForActions(1));
  const auto sleepsLimited = [&] { return pads.SleepLimitMs() >= 0; };
  EXPECT_TRUE(QTest::qWaitFor(sleepsLimited, 5000)) << pads.SleepLimitMs();
  pad.Button(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false);
  ASSERT_TRUE(QTest::qWaitFor([&] { return pad.Seen(SDL_CONTROLLER_BUTTON_DPAD_DOWN, false); }, 5000));
  EXPECT_TRUE(QTest::qWaitFor(sleepsUnlimited, 5000)) << "let go: " << pads.SleepLimitMs();
}

} // namespace
