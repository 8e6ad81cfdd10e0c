// The option menu: its group rules through real menu triggers, the switches
// the launch passes, and the menu opening at the pressed point.
#include <QApplication>
#include <QTimer>

#include "launch/Options.h"
#include "tests/gui/launch/LaunchFixture.h"

namespace zt::test {
namespace {

// Clicks the items of the option menu and follows each click through three places: the check
// marks, the globals FrameSkipVal and ScanlinesVal, and the switch text that OptionSwitches builds
// from CurrentOptions. Stored settings have to be preset before StartWindows, because the start
// turns them into marks and values. From then on the clicks work in memory, and the store is
// written when the windows are destroyed. Two tests go past the menu's state: one reads the
// switches back from the batch file and the emulator's arguments, the other checks where the menu
// pops up.
class Options : public LaunchTest {
 protected:
  static void Click(fw::TMenuItem* item) { item->trigger(); }  // as a click in the open menu
  static std::vector<std::string> Checked() {
    std::vector<std::string> names;
    // The search goes down into submenus as well, and the cast drops actions that are not
    // TMenuItem. Sorting the names makes the result independent of the order in which the items
    // were created.
    for (QAction* action : F_ZTMAN->Options().PM_ZTO->findChildren<QAction*>())
      if (auto* item = qobject_cast<fw::TMenuItem*>(action); item && item->Checked()) names.push_back(item->Name());
    std::sort(names.begin(), names.end());
    return names;
  }
  static std::string Switches() { return OptionSwitches(F_ZTMAN->Options().CurrentOptions()); }
};

TEST_F(Options, AGroupItemEndsCheckedAloneInItsGroup) {
  PresetSetting("FrameSkipVal", "1");
  StartWindows();
  ASSERT_TRUE(F_ZTMAN->Options().MO_FS1->Checked());
  Click(F_ZTMAN->Options().MO_FS3);
  EXPECT_FALSE(F_ZTMAN->Options().MO_FS1->Checked());
  EXPECT_TRUE(F_ZTMAN->Options().MO_FS3->Checked());
  EXPECT_EQ(FrameSkipVal, 3);
  EXPECT_EQ(Switches(), " -f3");

  // Clicking the checked item again cannot empty the group.
  Click(F_ZTMAN->Options().MO_FS3);
  EXPECT_TRUE(F_ZTMAN->Options().MO_FS3->Checked());
  EXPECT_EQ(FrameSkipVal, 3);
  // Looks at the whole menu, so a stray mark elsewhere would show too. No scanline value was
  // preset, which leaves MO_SC0 as that group's marked item.
  EXPECT_EQ(Checked(), (std::vector<std::string>{"MO_FS3", "MO_SC0"}));
}

TEST_F(Options, DoublesEveryPixelBelongsToTheScanlineGroup) {
  PresetSetting("ScanlinesVal", "2");
  StartWindows();
  ASSERT_TRUE(F_ZTMAN->Options().MO_SC2->Checked());
  Click(F_ZTMAN->Options().MO_SC4);
  for (fw::TMenuItem* item : {F_ZTMAN->Options().MO_SC0, F_ZTMAN->Options().MO_SC1, F_ZTMAN->Options().MO_SC2, F_ZTMAN->Options().MO_SC3})
    EXPECT_FALSE(item->Checked()) << item->Name();
  EXPECT_TRUE(F_ZTMAN->Options().MO_SC4->Checked());
  EXPECT_EQ(ScanlinesVal, 4);
  // The figure after -s is not the stored value: 4 gives -s100, 3 gives -s50, 2 gives -s25, and 1
  // gives a bare -s.
  EXPECT_EQ(Switches(), " -s100");

  Click(F_ZTMAN->Options().MO_SC1);
  EXPECT_FALSE(F_ZTMAN->Options().MO_SC4->Checked());
  EXPECT_EQ(Switches(), " -s");
}

TEST_F(Options, ValueZeroGivesNoSwitch) {
  PresetSetting("FrameSkipVal", "2");
  PresetSetting("ScanlinesVal", "3");
  StartWindows();
  EXPECT_EQ(Switches(), " -f2 -s50");
  Click(F_ZTMAN->Options().MO_FS0);
  Click(F_ZTMAN->Options().MO_SC0);
  EXPECT_EQ(FrameSkipVal, 0);
  EXPECT_EQ(ScanlinesVal, 0);
  // Every switch brings its own leading blank, so with both groups at 0 and no toggle set not even
  // a blank is left.
  EXPECT_EQ(Switches(), "");
}

TEST_F(Options, AStoredValueOutsideTheGroupStaysUntilAGroupItemIsClicked) {
  PresetSetting("FrameSkipVal", "7");
  StartWindows();
  // No item stands for 7, so the group starts without a mark while FrameSkipVal keeps the number.
  for (fw::TMenuItem* item : F_ZTMAN->Options().FrameSkipItems()) EXPECT_FALSE(item->Checked()) << item->Name();
  Click(F_ZTMAN->Options().MO_vsync);
  EXPECT_EQ(FrameSkipVal, 7);
  // The 7 is held but not passed on: there is no -f7, only the toggle's switch.
  EXPECT_EQ(Switches(), " -v");
  Click(F_ZTMAN->Options().MO_FS2);
  EXPECT_EQ(FrameSkipVal, 2);
}

TEST_F(Options, AToggleFlipsOncePerClickAndTwiceRestoresIt) {
  StartWindows();
  for (fw::TMenuItem* item : {F_ZTMAN->Options().MO_vsync, F_ZTMAN->Options().MO_VGA, F_ZTMAN->Options().MO_STCA, F_ZTMAN->Options().MO_MX}) {
    // The comparison is with the state found, so the loop does not depend on how a toggle starts.
    const bool before = item->Checked();
    Click(item);
    EXPECT_NE(item->Checked(), before) << item->Name();
    Click(item);
    EXPECT_EQ(item->Checked(), before) << item->Name();
  }
  // The handler called directly (not through the menu) flips it once as well.
  F_ZTMAN->SetZTVars(F_ZTMAN->Options().MO_MX);
  EXPECT_TRUE(F_ZTMAN->Options().MO_MX->Checked());
  // Without a menu trigger, the handler alone has to set both the mark and the value of a group
  // item.
  F_ZTMAN->SetZTVars(F_ZTMAN->Options().MO_FS4);
  EXPECT_TRUE(F_ZTMAN->Options().MO_FS4->Checked());
  EXPECT_EQ(FrameSkipVal, 4);
}

TEST_F(Options, AllFourTogglesAndBothFoursGiveTheFullSwitchLine) {
  StartWindows();
  for (fw::TMenuItem* item :
       {F_ZTMAN->Options().MO_vsync, F_ZTMAN->Options().MO_VGA, F_ZTMAN->Options().MO_STCA, F_ZTMAN->Options().MO_MX, F_ZTMAN->Options().MO_FS4, F_ZTMAN->Options().MO_SC4})
    Click(item);
  EXPECT_EQ(Switches(), " -v -vga -noanalyse -modex -f4 -s100");
}

TEST_F(Options, TheLaunchPassesTheTickedSwitchesToTheEmulator) {
  StartWindows();
  Click(F_ZTMAN->Options().MO_vsync);
  Click(F_ZTMAN->Options().MO_FS2);
  Click(F_ZTMAN->Options().MO_SC2);
  Launch();
  ASSERT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  const std::string work = Work();
  const std::string batch = FileText(work + "/ZtMan.BaT");
  // Two blanks stand before -v: one ends the game folder argument, the other opens the switch
  // text.
  EXPECT_NE(batch.find("\r\n" + work + "/ZeNTrOx.eXe " + work + "/Jashugan  -v -f2 -s25\r\n\r\n"), std::string::npos)
      << batch;
  const std::vector<EmulatorRun> runs = Runs();
  ASSERT_EQ(runs.size(), 1u);
  EXPECT_EQ(runs[0].at("result"), "0");
  // Program, game folder and three switches make 5; the double blank in the batch line adds no
  // empty argument.
  EXPECT_EQ(runs[0].at("argc"), "5");
  EXPECT_EQ(runs[0].at("argv2"), "-v");
  EXPECT_EQ(runs[0].at("argv3"), "-f2");
  EXPECT_EQ(runs[0].at("argv4"), "-s25");
}

TEST_F(Options, AClickChangesNothingInTheStoreUntilExit) {
  StartWindows();
  Click(F_ZTMAN->Options().MO_MX);
  Click(F_ZTMAN->Options().MO_FS3);
  Click(F_ZTMAN->Options().MO_SC4);
  EXPECT_EQ(Setting("MO_MX"), "<missing>");
  EXPECT_EQ(Setting("FrameSkipVal"), "<missing>");
  // Destroying the windows is what writes the settings, so the store can be read for the new
  // values only after this line.
  windows.reset();
  EXPECT_EQ(Setting("MO_MX"), "1");
  EXPECT_EQ(Setting("FrameSkipVal"), "3");
  EXPECT_EQ(Setting("ScanlinesVal"), "4");

  // The next start checks the stored marks again.
  StartWindows();
  EXPECT_TRUE(F_ZTMAN->Options().MO_MX->Checked());
  EXPECT_TRUE(F_ZTMAN->Options().MO_FS3->Checked());
  EXPECT_TRUE(F_ZTMAN->Options().MO_SC4->Checked());
  EXPECT_EQ(Switches(), " -modex -f3 -s100");
}

TEST_F(Options, TheMenuOpensAtThePressedPoint) {
  StartWindows();
  F_ZTMAN->move(100, 50);
  F_ZTMAN->show();
  QPoint shownAt;
  bool shown = false;
  // PopZTO runs the menu's event loop, so the timer must be set before the call to fire while the
  // menu is open. Closing the menu here lets PopZTO return.
  QTimer::singleShot(0, [&] {
    shown = F_ZTMAN->Options().PM_ZTO->isVisible();
    shownAt = F_ZTMAN->Options().PM_ZTO->pos();
    F_ZTMAN->Options().PM_ZTO->close();
  });
  F_ZTMAN->PopZTO(F_ZTMAN->Canvas().Img_ZTO, Qt::RightButton, Qt::NoModifier, 10, 20);
  EXPECT_TRUE(shown);
  // The pressed point is turned into a screen position: with the window at 100, 50 a press at 10,
  // 20 opens the menu at 230, 196.
  EXPECT_EQ(shownAt, QPoint(F_ZTMAN->Left() + 120 + 10, F_ZTMAN->Top() + 126 + 20));
  F_ZTMAN->hide();
}

} // namespace
} // namespace zt::test
