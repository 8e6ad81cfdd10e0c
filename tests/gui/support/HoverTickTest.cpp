// The active labels share one hover tick: one pointer query per tick, every
// label's colour follows the pointer within a tick, and the tick rests while
// nothing can have moved, until the window reports the pointer again.
#include <gtest/gtest.h>
#include <QApplication>
#include <QEnterEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <memory>
#include <vector>

#include "support/C_ActLab.h"
#include "support/HoverTick.h"

namespace {

const QColor kActive(255, 255, 0);
const QColor kResting(255, 0, 0);

QApplication& App() {
  static int argc = 1;
  static char name[] = "hover-tick-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

// A shown window with a column of labels and a pointer the test moves.
class Hover : public ::testing::Test {
 protected:
  void SetUp() override {
    window_.resize(400, 400);
    for (int i = 0; i < 17; ++i) {
      auto* label = new TKvbActiveLabel(&window_);
      label->setGeometry(10, 10 + i * 20, 100, 15);
      label->SetActiveColor(kActive);
      label->SetNotActiveColor(kResting);
      label->ShowNotActive();
      labels_.push_back(label);
    }
    window_.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window_));
    tick().SetPointerSource([this] {
      ++queries_;
      return pointer_;
    });
  }
  void TearDown() override {
    tick().SetPointerSource([] { return QCursor::pos(); });
  }

  static HoverTick& tick() { return HoverTick::Of(); }
  QWindow* handle() { return window_.windowHandle(); }

  // What the window system sends as the pointer moves over the window.
  void MoveOver(const QPoint& global) {
    pointer_ = global;
    QTest::mouseMove(handle(), handle()->mapFromGlobal(global));
  }
  void Enter(const QPoint& global) {
    pointer_ = global;
    const QPointF local = handle()->mapFromGlobal(global);
    QEnterEvent enter(local, local, global);
    QCoreApplication::sendEvent(handle(), &enter);
  }
  void Leave(const QPoint& global) {
    pointer_ = global;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(handle(), &leave);
  }
  bool Lit(int i) const { return labels_[i]->FontColor() == kActive; }
  bool WaitLit(int i, bool lit) {
    return QTest::qWaitFor([&] { return Lit(i) == lit; }, 5000);
  }
  bool WaitRest() {
    return QTest::qWaitFor([] { return !tick().Running(); }, 5000);
  }
  QPoint On(int i, QPoint local = {5, 5}) const { return labels_[i]->mapToGlobal(local); }

  QApplication& app_ = App();  // before any widget
  QWidget window_;
  std::vector<TKvbActiveLabel*> labels_;
  QPoint pointer_;
  int queries_ = 0;
};

TEST_F(Hover, SeventeenLabelsAskForThePointerOncePerTickAndEachFollowsIt) {
  Enter(On(3));
  const int start = tick().Ticks();
  ASSERT_TRUE(WaitLit(3, true));
  for (int i = 0; i < 17; ++i) {
    if (i == 3) continue;
    EXPECT_FALSE(Lit(i)) << i;
  }

  // The pointer moves to another label: both change on the next tick.
  const int before = tick().Ticks();
  MoveOver(On(9, {100, 15}));  // the edges count as over
  ASSERT_TRUE(QTest::qWaitFor([&] { return tick().Ticks() > before; }, 5000));
  EXPECT_TRUE(Lit(9));
  EXPECT_FALSE(Lit(3));
  EXPECT_EQ(queries_, tick().Ticks() - start) << "one pointer query per tick, not one per label";
}

TEST_F(Hover, RestsWhileThePointerIsStillAndWakesOnTheNextMove) {
  Enter(On(2));
  ASSERT_TRUE(WaitLit(2, true));
  ASSERT_TRUE(WaitRest()) << "the pointer is still over the window: nothing to look at";
  const int rested = tick().Ticks();

  // Only an event tells of the move; a move the window is not told of is
  // not looked for while over the window.
  pointer_ = On(5);
  QCoreApplication::processEvents();
  EXPECT_FALSE(tick().Running());
  EXPECT_EQ(tick().Ticks(), rested);

  MoveOver(On(5));
  EXPECT_TRUE(tick().Running()) << "the move wakes the tick at once";
  ASSERT_TRUE(WaitLit(5, true));
  EXPECT_FALSE(Lit(2));
  ASSERT_TRUE(WaitRest());
}

TEST_F(Hover, WakesWhenALabelMovesUnderTheStillPointer) {
  Enter(On(4));
  ASSERT_TRUE(WaitLit(4, true));
  ASSERT_TRUE(WaitRest());
  labels_[4]->move(200, 200);
  EXPECT_TRUE(tick().Running());
  ASSERT_TRUE(WaitLit(4, false));
  ASSERT_TRUE(WaitRest());
}

TEST_F(Hover, OutsideTheWindowsTicksOnlyWhileALabelIsLit) {
  // A label running past the window's right edge can be under the pointer
  // outside the window, where its moves come as no events.
  labels_[0]->setGeometry(350, 10, 100, 15);
  Enter(On(0, {5, 5}));
  ASSERT_TRUE(WaitLit(0, true));
  const int left = tick().Ticks();
  Leave(On(0, {70, 5}));  // outside the window, still over the label
  // The Leave asks for one look; a second comes of the label being lit.
  ASSERT_TRUE(QTest::qWaitFor([&] { return tick().Ticks() > left + 1; }, 5000));
  EXPECT_TRUE(Lit(0));
  EXPECT_TRUE(tick().Running()) << "a lit label outside the windows is looked at on";

  pointer_ = On(0, {200, 5});  // off the label, unseen by the window
  ASSERT_TRUE(WaitLit(0, false));
  ASSERT_TRUE(WaitRest()) << "outside the windows with no label lit: nothing to look at";

  Enter(On(1));
  EXPECT_TRUE(tick().Running());
  ASSERT_TRUE(WaitLit(1, true));
}

TEST(HoverTick, RunsWhileALabelLives) {
  App();
  HoverTick& tick = HoverTick::Of();
  {
    auto label = std::make_unique<TKvbActiveLabel>(nullptr);
    const int before = tick.Ticks();
    ASSERT_TRUE(QTest::qWaitFor([&] { return tick.Ticks() > before; }, 2000));
    EXPECT_TRUE(tick.Running());
  }
  EXPECT_FALSE(tick.Running()) << "no label left: the tick stops";
}

} // namespace
