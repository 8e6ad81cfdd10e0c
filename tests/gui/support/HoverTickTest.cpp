// The active labels share one hover tick: one pointer query per tick, and
// every label's colour follows the pointer within a tick.
#include <gtest/gtest.h>
#include <QApplication>
#include <QTest>
#include <QWidget>
#include <memory>
#include <vector>

#include "support/C_ActLab.h"
#include "support/HoverTick.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "hover-tick-test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TEST(HoverTick, SeventeenLabelsAskForThePointerOncePerTickAndEachFollowsIt) {
  App();
  QWidget window;
  window.resize(400, 400);
  std::vector<TKvbActiveLabel*> labels;
  for (int i = 0; i < 17; ++i) {
    auto* label = new TKvbActiveLabel(&window);
    label->setGeometry(10, 10 + i * 20, 100, 15);
    label->SetActiveColor(QColor(255, 255, 0));
    label->SetNotActiveColor(QColor(255, 0, 0));
    label->ShowNotActive();
    labels.push_back(label);
  }
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  HoverTick& tick = HoverTick::Of();
  int queries = 0;
  QPoint pointer = labels[3]->mapToGlobal(QPoint(5, 5));
  tick.SetPointerSource([&] {
    ++queries;
    return pointer;
  });
  const int start = tick.Ticks();
  ASSERT_TRUE(QTest::qWaitFor([&] { return labels[3]->FontColor() == QColor(255, 255, 0); }, 2000));
  for (int i = 0; i < 17; ++i)
    if (i != 3) EXPECT_EQ(labels[i]->FontColor(), QColor(255, 0, 0)) << i;

  // The pointer moves to another label: both change on the next tick.
  pointer = labels[9]->mapToGlobal(QPoint(100, 15));  // the edges count as over
  const int before = tick.Ticks();
  ASSERT_TRUE(QTest::qWaitFor([&] { return tick.Ticks() > before; }, 2000));
  EXPECT_EQ(labels[9]->FontColor(), QColor(255, 255, 0));
  EXPECT_EQ(labels[3]->FontColor(), QColor(255, 0, 0));
  EXPECT_EQ(queries, tick.Ticks() - start) << "one pointer query per tick, not one per label";
  tick.SetPointerSource([] { return QCursor::pos(); });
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
