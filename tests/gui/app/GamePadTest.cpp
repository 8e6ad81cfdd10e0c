// The main window driven by SDL's virtual pad: moving with repeat, paging,
// the setup menu opened and closed, and nothing taken while disabled.
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include "gamepad/VirtualPad.h"
#include "support/C_ActLab.h"
#include "tests/gui/app/RomFolderFixture.h"
#include "tests/support/RunLoop.h"

using namespace zt::test;
using zt::gamepad::GamePads;
using zt::gamepad::VirtualPad;

namespace {

class PadAtWindow : public RomFolderTest {
 protected:
  void SetUp() override {
    RomFolderTest::SetUp();
    QCursor::setPos(0, 0);
    for (int i = 0; i < 40; ++i) AddRom("game" + std::to_string(100 + i) + ".zip");
  }
  // Shows the window active, with the pad seen by the program.
  void Start(VirtualPad& pad) {
    ASSERT_TRUE(pad.Attached()) << SDL_GetError();
    F_ZTMAN->show();
    F_ZTMAN->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
    ASSERT_NE(F_ZTMAN->Pads(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->Pads()->Connected() == 1; }, 5000));
  }
  // Presses and lets go of a button, returning once the program has had it.
  // The count is kept on this thread: the worker emits on its own, and the
  // program's queued handler runs before this later-connected one.
  static void Tap(VirtualPad& pad, SDL_GameControllerButton button) {
    int seen = 0;
    QObject here;
    QObject::connect(F_ZTMAN->Pads(), &GamePads::Pressed, &here, [&seen] { ++seen; });
    pad.Button(button, true);
    EXPECT_TRUE(QTest::qWaitFor([&] { return seen > 0; }, 5000)) << button;
    pad.Button(button, false);
    EXPECT_TRUE(QTest::qWaitFor([&] { return pad.Seen(button, false); }, 5000)) << button;
  }
};

TEST_F(PadAtWindow, SdlStartsOnlyOnceTheWindowHasBeenPainted) {
  ProgramWindows windows;
  ASSERT_NE(F_ZTMAN->Pads(), nullptr);
  const auto begun = [] { return F_ZTMAN->Pads()->Begun(); };
  EXPECT_FALSE(RunLoopUntil(begun, 50)) << "started before the window was shown";
  F_ZTMAN->show();
  EXPECT_TRUE(RunLoopUntil(begun, 5000));
}

TEST_F(PadAtWindow, MovesPagesAndRepeatsTheSelection) {
  ProgramWindows windows;
  ASSERT_NE(F_ZTMAN->Pads(), nullptr);
  VirtualPad pad(*F_ZTMAN->Pads());
  Start(pad);
  struct Step { SDL_GameControllerButton button; int want; };
  const Step steps[] = {{SDL_CONTROLLER_BUTTON_DPAD_DOWN, 1},     {SDL_CONTROLLER_BUTTON_DPAD_DOWN, 2},
                        {SDL_CONTROLLER_BUTTON_DPAD_UP, 1},       {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 14},
                        {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, 27}, {SDL_CONTROLLER_BUTTON_LEFTSHOULDER, 14}};
  for (const Step& s : steps) {
    Tap(pad, s.button);
    EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), s.want) << s.button;
  }
  // Held, the stick goes on moving, scrolling the list at the bottom slot.
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 30000);
  EXPECT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->Column().SelectedIndex() >= 19; }, 5000));
  pad.Axis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  EXPECT_EQ(TitleLabels[F_ZTMAN->Column().SelectedSlot()]->Caption(), "game" + std::to_string(100 + F_ZTMAN->Column().SelectedIndex()));
  EXPECT_EQ(LastThumbGame, TitleLabels[F_ZTMAN->Column().SelectedSlot()]->Caption());
  F_ZTMAN->hide();
}

TEST_F(PadAtWindow, StartOpensTheSetupMenuAndBackClosesIt) {
  ProgramWindows windows;
  ASSERT_NE(F_ZTMAN->Pads(), nullptr);
  VirtualPad pad(*F_ZTMAN->Pads());
  Start(pad);
  // The menu runs its own loop: the pad is pressed from inside it.
  bool menuSeen = false;
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    if (QApplication::activePopupWidget() == F_ZTMAN->PM_Setup && !menuSeen) {
      menuSeen = true;
      pad.Button(SDL_CONTROLLER_BUTTON_START, false);
      pad.Button(SDL_CONTROLLER_BUTTON_B, true);
    }
  });
  probe.start(10);
  pad.Button(SDL_CONTROLLER_BUTTON_START, true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return menuSeen && !F_ZTMAN->PM_Setup->isVisible(); }, 5000));
  pad.Button(SDL_CONTROLLER_BUTTON_B, false);
  probe.stop();
  EXPECT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  // The keys work again at once.
  QTest::keyClick(F_ZTMAN, Qt::Key_Down);
  EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 1);
  F_ZTMAN->hide();
}

TEST_F(PadAtWindow, BackClosesAnotherWindowOfTheProgram) {
  ProgramWindows windows;
  ASSERT_NE(F_ZTMAN->Pads(), nullptr);
  VirtualPad pad(*F_ZTMAN->Pads());
  Start(pad);
  F_ZTMAN->ShowSetup(F_ZTMAN);
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_Setup));
  Tap(pad, SDL_CONTROLLER_BUTTON_B);
  EXPECT_FALSE(F_Setup->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  Tap(pad, SDL_CONTROLLER_BUTTON_B);  // nothing else is open: the main window stays
  EXPECT_TRUE(F_ZTMAN->isVisible());
  F_ZTMAN->hide();
}

TEST_F(PadAtWindow, NothingIsTakenWhileTheWindowIsDisabledOrInactive) {
  ProgramWindows windows;
  ASSERT_NE(F_ZTMAN->Pads(), nullptr);
  VirtualPad pad(*F_ZTMAN->Pads());
  Start(pad);
  F_ZTMAN->setEnabled(false);  // as while the emulator runs
  for (auto button : {SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER,
                      SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_A})
    Tap(pad, button);
  EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 0);
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  F_ZTMAN->setEnabled(true);
  // Another window active: the selection stays too.
  F_ZTMAN->ShowSkinWin(F_ZTMAN);
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_Skin));
  Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 0);
  F_Skin->hide();
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  Tap(pad, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
  EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 1);
  F_ZTMAN->hide();
}

} // namespace
