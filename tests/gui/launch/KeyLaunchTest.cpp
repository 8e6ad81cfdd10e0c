// Enter launches the selected game through the whole pipeline, and the main
// window has the keyboard again afterwards.
#include <QTest>

#include <QSignalSpy>
#include "gamepad/VirtualPad.h"
#include "support/C_ActLab.h"
#include "tests/gui/launch/LaunchFixture.h"

namespace zt::test {
namespace {

TEST_F(LaunchTest, EnterLaunchesTheSelectedGameAndTheKeysComeBack) {
  PutFile(stage + "/rom/cr-p1.rom", "racer");
  // The second archive has to exist before StartWindows, so that the start finds two games: slot 0
  // is then "Big Fight 2" from the fixture and slot 1 "Cool Racer".
  MakeZip(romDir + "/Cool_Racer.zip", stage + "/rom", {"cr-p1.rom"});
  StartWindows();
  F_ZTMAN->show();
  F_ZTMAN->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  ASSERT_EQ(TitleLabels[1]->Caption(), "Cool Racer");

  // Down moves the selection from slot 0 to slot 1. Qt gives the keypad's Enter and the main
  // Return different key codes, so each gets its own launch in this test.
  QTest::keyClick(F_ZTMAN, Qt::Key_Down);
  QTest::keyClick(F_ZTMAN, Qt::Key_Enter, Qt::KeypadModifier);

  EXPECT_TRUE(dialogs->boxes.empty()) << dialogs->boxes.front().text;
  // The log is read without waiting, so the launch has to run to its end inside keyClick.
  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("result"), "0") << (runs[0].count("error") ? runs[0].at("error") : "");
  EXPECT_NE(FileText(Work() + "/ZtMan.BaT").find("echo  Cool Racer\r\n"), std::string::npos);
  EXPECT_TRUE(F_ZTMAN->isEnabled());
  EXPECT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  EXPECT_TRUE(F_ZTMAN->hasFocus());

  // Return does the same, on the selection the keys moved on to.
  QTest::keyClick(F_ZTMAN, Qt::Key_Up);
  QTest::keyClick(F_ZTMAN, Qt::Key_Return);
  ASSERT_EQ(Runs().size(), 2u);
  // Both launches use the same batch file path, so finding the other title shows that it was
  // written anew.
  EXPECT_NE(FileText(Work() + "/ZtMan.BaT").find("echo  Big Fight 2\r\n"), std::string::npos);
  F_ZTMAN->hide();
}

TEST_F(LaunchTest, PadButtonALaunchesTheSelectedGame) {
  PutFile(stage + "/rom/cr-p1.rom", "racer");
  MakeZip(romDir + "/Cool_Racer.zip", stage + "/rom", {"cr-p1.rom"});
  StartWindows();
  ASSERT_NE(F_ZTMAN->Pads(), nullptr);
  zt::gamepad::VirtualPad pad(*F_ZTMAN->Pads());
  ASSERT_TRUE(pad.Attached()) << SDL_GetError();
  F_ZTMAN->show();
  F_ZTMAN->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  ASSERT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->Pads()->Connected() == 1; }, 5000));
  F_ZTMAN->Column().SelectSlot(1, false);

  pad.Button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Runs().size() == 1; }, 10000));
  pad.Button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_NE(FileText(Work() + "/ZtMan.BaT").find("echo  Cool Racer\r\n"), std::string::npos);
  EXPECT_TRUE(QTest::qWaitFor([] { return F_ZTMAN->isEnabled(); }, 10000));
  EXPECT_TRUE(dialogs->boxes.empty()) << dialogs->boxes.front().text;
  F_ZTMAN->hide();
}

} // namespace
} // namespace zt::test
