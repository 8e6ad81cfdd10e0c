// The main window is disabled for a launch without a repaint of its controls.
#include <gtest/gtest.h>
#include <QApplication>
#include <QLabel>
#include <QTest>

#include "launch/WindowDisabled.h"
#include "support/C_ActLab.h"
#include "tests/support/AppFixture.h"

namespace {

// Counts the paint events of the widgets it watches.
class PaintCounter final : public QObject {
 public:
  int paints = 0;

 protected:
  // Returning false lets the event go on to the widget, so counting does not suppress the painting
  // it measures.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return false;
  }
};

// Handling one round of events can post new ones, such as a paint after a layout change, so a
// single pass might leave a repaint waiting and uncounted.
void Settle() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

TEST(WindowDisabled, DisablingAndEnablingRepaintsNoControl) {
  zt::test::TestApp();
  QWidget window;
  window.resize(300, 200);
  auto* label = new TKvbActiveLabel(&window);
  label->SetCaption("A Game");
  label->setGeometry(10, 10, 100, 20);
  auto* plain = new QLabel("text", &window);
  plain->setGeometry(10, 40, 100, 20);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  // The paints of the first showing must be over before the filters are installed, or they would
  // be counted as repaints caused by disabling.
  Settle();
  PaintCounter counter;
  label->installEventFilter(&counter);
  plain->installEventFilter(&counter);
  window.installEventFilter(&counter);

  {
    // The inner scope ends the guard's life, and its destructor is what enables the window again.
    WindowDisabled disabled(&window);
    Settle();
    EXPECT_FALSE(window.isEnabled());
    EXPECT_FALSE(label->isEnabled());
    EXPECT_EQ(counter.paints, 0) << "disabling repainted the controls";
    // Painting still works for what does change meanwhile.
    label->update();
    EXPECT_TRUE(QTest::qWaitFor([&] { return counter.paints > 0; }, 2000));
    // Cleared so that the count checked after the scope holds only paints caused by enabling.
    counter.paints = 0;
  }
  Settle();
  EXPECT_TRUE(window.isEnabled());
  EXPECT_TRUE(label->isEnabled());
  EXPECT_EQ(counter.paints, 0) << "enabling repainted the controls";
  EXPECT_TRUE(label->updatesEnabled());
  EXPECT_TRUE(window.updatesEnabled());
}

TEST(WindowDisabled, AControlWhoseUpdatesWereOffStaysSo) {
  zt::test::TestApp();
  QWidget window;
  auto* frozen = new QLabel("frozen", &window);
  // Turned off before the guard exists. The guard has to put back the state it found on each
  // control, not simply switch updates on everywhere.
  frozen->setUpdatesEnabled(false);
  { WindowDisabled disabled(&window); }
  EXPECT_FALSE(frozen->updatesEnabled());
  EXPECT_TRUE(window.updatesEnabled());
}

} // namespace
