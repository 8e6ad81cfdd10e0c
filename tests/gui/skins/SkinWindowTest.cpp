// The skin window: the list, the saved skin at start, the random options,
// the stored values and their order, the list's click and keys.
#include <QDir>
#include <QTest>
#include <set>
#include "platform/SettingsHive.h"
#include "skins/Skin_U.h"
#include "tests/gui/skins/SkinFixture.h"

using namespace zt::test;

namespace {

// Starts the program with different Skins folders and stored settings, then checks which skin was
// applied, both by the SkinName global and by the background's colour. Settings are preset before
// Start(), and what the window stores is read back after Stop() or a direct ExitProc(). Start()
// resets the globals while the stored settings stay, so one test can run several starts in a row.
// Each skin's normal picture has its own colour within a test that compares skins, which makes one
// background pixel enough to tell them apart.
constexpr QRgb kRed = 0xFFC01010, kBlue = 0xFF1030C0, kGreen = 0xFF10A040;

std::vector<std::string> Listed() {
  std::vector<std::string> names;
  for (int i = 0; i < F_Skin->lb->count(); ++i) names.push_back(F_Skin->lb->item(i)->text().toStdString());
  return names;
}

class SkinWindow : public SkinTest {};

TEST_F(SkinWindow, FormSettings) {
  Start();
  EXPECT_EQ(F_Skin->Caption(), "Select Skin");
  EXPECT_EQ(F_Skin->width(), 274);
  EXPECT_EQ(F_Skin->height(), 331);
  EXPECT_EQ(F_Skin->Color(), QColor(Qt::black));
  EXPECT_EQ(F_Skin->lb->geometry(), QRect(8, 8, 257, 233));
  EXPECT_EQ(F_Skin->CB_ROS->text(), "Select Random Skin on Start");
  EXPECT_EQ(F_Skin->CB_ROP->text(), "Select Random Skin on Play");
  EXPECT_TRUE(F_Skin->CB_ROS->font().bold());
  EXPECT_EQ(F_Skin->CB_ROP->palette().color(QPalette::WindowText), QColor(255, 255, 0));
  EXPECT_EQ(F_Skin->B_OK->text(), "&OK");
  EXPECT_FALSE(F_Skin->isVisible());
}

TEST_F(SkinWindow, FirstStartAppliesTheDefaultSkinCentred) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  Start();
  EXPECT_EQ(SkinName, "<none>");
  EXPECT_EQ(SkinAuthor, "<none>");
  EXPECT_EQ(Listed(), (std::vector<std::string>{"<none>", "Metal"}));
  EXPECT_EQ(F_Skin->SelectedIndex(), -1);
  const QSize screen = fw::ScreenSize();
  EXPECT_EQ(F_Skin->Left(), (screen.width() - F_Skin->OuterWidth()) / 2);
  EXPECT_EQ(F_Skin->Top(), (screen.height() - F_Skin->OuterHeight()) / 2);
  EXPECT_EQ(F_ZTMAN->Canvas().Imgh2->width(), 640);  // the built-in pictures
}

TEST_F(SkinWindow, SavedSkinIsFoundWithoutRegardToAsciiCase) {
  AddBitmapSkin("MySkin", kRed, kBlue, kGreen);
  AddBitmapSkin("Other", kGreen, kBlue, kRed);
  PresetSetting("Skin", "myskin");
  Start();
  EXPECT_EQ(SkinName, "MySkin");
  EXPECT_EQ(BackAt(200, 200), kRed);
  EXPECT_EQ(F_Skin->SelectedIndex(), 1);
  Stop();
  // The folder's own spelling replaces the one that was stored.
  EXPECT_EQ(Stored("Skin"), "MySkin");
}

TEST_F(SkinWindow, NamesDifferingInNonAsciiCaseDoNotMatch) {
  AddBitmapSkin("\xC3\xA9t\xC3\xA9", kRed, kBlue, kGreen);  // "été"
  // The UTF-8 bytes differ (C3 89 against C3 A9), and only ASCII letters are compared without
  // case, so no entry matches.
  PresetSetting("Skin", "\xC3\x89T\xC3\x89");               // "ÉTÉ"
  Start();
  EXPECT_EQ(SkinName, "<none>");
  Stop();
  // A saved name that matched nothing is overwritten at shutdown by the default that was applied
  // instead.
  EXPECT_EQ(Stored("Skin"), "<none>");
}

TEST_F(SkinWindow, SavedSkinWhoseFolderIsGoneGivesTheDefault) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  PresetSetting("Skin", "Vanished");
  Start();
  EXPECT_EQ(SkinName, "<none>");
  // The built-in picture's colour is not fixed here, so the test only rules out Metal's red.
  EXPECT_NE(BackAt(200, 200), kRed);
}

TEST_F(SkinWindow, SavedDefaultMatchesTheFirstEntry) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  PresetSetting("Skin", "<NONE>");
  Start();
  EXPECT_EQ(SkinName, "<none>");
  EXPECT_EQ(F_Skin->SelectedIndex(), 0);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SkinWindow, RandomOnStartWithOneSkinAlwaysAppliesIt) {
  AddBitmapSkin("Only", kRed, kBlue, kGreen);
  PresetSetting("CB_ROS", "1");
  PresetSetting("Skin", "<none>");
  for (int run = 0; run < 3; ++run) {
    Start();
    EXPECT_TRUE(F_Skin->CB_ROS->isChecked());
    EXPECT_EQ(SkinName, "Only");
    EXPECT_EQ(BackAt(10, 10), kRed);
    Stop();
  }
}

TEST_F(SkinWindow, RandomOnStartWithoutSkinsLooksUpTheSavedName) {
  PresetSetting("CB_ROS", "1");
  PresetSetting("Skin", "Gone");
  // With nothing to draw from, the start falls back to the saved name, and as that is gone too, to
  // the default without an error.
  Start();
  EXPECT_EQ(SkinName, "<none>");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SkinWindow, MissingSkinsFolderIsReportedAndTheDefaultApplied) {
  // No skin is added after this, so neither this folder nor the user's own one exists.
  skinsDir += "absent/";
  PresetSetting("Skin", "Metal");
  Start();
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Skins folder Not Found!"}));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"<none>"}));
  EXPECT_EQ(SkinName, "<none>");
  // Every activation reports it again and hides the window.
  dialogs->Clear();
  // Shown first, so that the check for a hidden window below proves that Update() hid it.
  F_Skin->show();
  F_Skin->Update(F_Skin);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"Skins folder Not Found!"}));
  EXPECT_FALSE(F_Skin->isVisible());
}

TEST_F(SkinWindow, UserSkinsAreListedWithTheInstalledOnesAndWinByName) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  AddDescription("Metal", "Installed\n");
  AddBitmapSkin("Zinc", kRed, kBlue, kGreen);
  // InUserFolder() points skinsDir at the user's folder while the callback runs, so the usual
  // helpers write there.
  InUserFolder([&] {
    AddBitmapSkin("metal", kGreen, kBlue, kRed);
    AddDescription("metal", "Mine\n");
    AddBitmapSkin("Amber", kBlue, kGreen, kRed);
  });
  PresetSetting("Skin", "Metal");
  Start();
  // "metal" and "Metal" count as one name, so the user's skin takes the installed one's place. The
  // order ignores case too, or "metal" would come after "Zinc".
  EXPECT_EQ(Listed(), (std::vector<std::string>{"<none>", "Amber", "metal", "Zinc"}));
  // The saved name finds the user's skin of that name, which is the one applied.
  EXPECT_EQ(SkinName, "metal");
  EXPECT_EQ(SkinAuthor, "Mine");
  EXPECT_EQ(BackAt(200, 200), kGreen);
  Choose("Amber");
  EXPECT_EQ(BackAt(200, 200), kBlue);
  Choose("Zinc");
  EXPECT_EQ(BackAt(200, 200), kRed);
  // Zinc has no ztman.txt, so the author falls back to "No Name" instead of keeping an earlier
  // skin's.
  EXPECT_EQ(SkinAuthor, "No Name");
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SkinWindow, UserSkinsAloneNeedNoInstalledSkinsFolder) {
  skinsDir += "absent/";
  InUserFolder([&] { AddBitmapSkin("Amber", kBlue, kGreen, kRed); });
  PresetSetting("Skin", "Amber");
  Start();
  // One of the two folders is enough; the message about a missing folder appears only when both
  // are absent.
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Listed(), (std::vector<std::string>{"<none>", "Amber"}));
  EXPECT_EQ(SkinName, "Amber");
  EXPECT_EQ(BackAt(200, 200), kBlue);
}

TEST_F(SkinWindow, UpdateRebuildsTheListAndClearsTheSelection) {
  AddBitmapSkin("b", kRed, kBlue, kGreen);
  AddBitmapSkin("A", kRed, kBlue, kGreen);
  PresetSetting("Skin", "b");
  Start();
  ASSERT_EQ(F_Skin->SelectedIndex(), 2);
  AddSkin("c");
  // Only folders directly inside the Skins folder are skins, so this nested one must not be
  // listed.
  AddSkin("A/nested");
  F_Skin->Update(F_Skin);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"<none>", "A", "b", "c"}));
  EXPECT_EQ(F_Skin->SelectedIndex(), -1);
  EXPECT_EQ(SkinName, "b");  // rebuilding applies nothing
}

TEST_F(SkinWindow, StoredPositionIsKeptWhenItFitsAndCentredOtherwise) {
  const QSize screen = fw::ScreenSize();
  struct Case { std::string x, y; int wantX, wantY; };
  const int cx = (screen.width() - 274) / 2, cy = (screen.height() - 331) / 2;
  // Each coordinate is judged by itself: with x at -5 only x is centred and y stays 20. On an 800
  // x 600 screen a y of 270 would put the bottom edge at 601, one too far, so y becomes 134, while
  // an x of 526 ends exactly at 800 and is kept.
  const Case cases[] = {{"10", "20", 10, 20},
                        {"-5", "20", cx, 20},
                        {"10", std::to_string(screen.height() - 331 + 1), 10, cy},
                        {std::to_string(screen.width() - 274), "0", screen.width() - 274, 0}};
  for (const Case& c : cases) {
    // Stop() stores the position, so both values must be preset again before each start.
    PresetSetting("SX", c.x);
    PresetSetting("SY", c.y);
    Start();
    EXPECT_EQ(F_Skin->Left(), c.wantX) << c.x << "," << c.y;
    EXPECT_EQ(F_Skin->Top(), c.wantY) << c.x << "," << c.y;
    Stop();
  }
}

TEST_F(SkinWindow, ExitStoresTheValuesInTheirOrder) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  Start();
  Choose("Metal");
  F_Skin->CB_ROP->setChecked(true);
  F_Skin->move(33, 44);
  // With the file gone, the entries found in it afterwards are those ExitProc() wrote, and their
  // places in the text give the order of writing.
  std::remove(zt::platform::HivePath().c_str());
  F_Skin->ExitProc(F_Skin);
  std::string hive;
  ASSERT_TRUE(zt::platform::ReadWholeFile(zt::platform::HivePath(), hive));
  std::vector<size_t> at;
  // The quotes are part of the search, so a name is not found inside a longer one.
  for (const char* name : {"\"CB_ROP\"", "\"CB_ROS\"", "\"SX\"", "\"SY\"", "\"Skin\""}) {
    at.push_back(hive.find(name));
    ASSERT_NE(at.back(), std::string::npos) << name << " in\n" << hive;
  }
  EXPECT_TRUE(std::is_sorted(at.begin(), at.end())) << hive;
  EXPECT_EQ(Stored("CB_ROP"), "1");
  EXPECT_EQ(Stored("CB_ROS"), "0");
  EXPECT_EQ(Stored("SX"), "33");
  EXPECT_EQ(Stored("SY"), "44");
  EXPECT_EQ(Stored("Skin"), "Metal");
}

TEST_F(SkinWindow, OptionsComeBackAtTheNextStart) {
  // Only one option is preset; the other has no stored value and must come up unchecked.
  PresetSetting("CB_ROP", "1");
  Start();
  EXPECT_TRUE(F_Skin->CB_ROP->isChecked());
  EXPECT_FALSE(F_Skin->CB_ROS->isChecked());
  F_Skin->CB_ROS->setChecked(true);
  F_Skin->CB_ROP->setChecked(false);
  Stop();
  EXPECT_EQ(Stored("CB_ROS"), "1");
  EXPECT_EQ(Stored("CB_ROP"), "0");
}

TEST_F(SkinWindow, OkHidesTheWindow) {
  Start();
  F_Skin->show();
  QTest::mouseClick(F_Skin->B_OK, Qt::LeftButton);
  EXPECT_FALSE(F_Skin->isVisible());
}

TEST_F(SkinWindow, ClickAndKeysApplyAtOnceButFocusAloneDoesNot) {
  AddBitmapSkin("A", kRed, kBlue, kGreen);
  AddBitmapSkin("B", kGreen, kBlue, kRed);
  PresetSetting("Skin", "A");
  Start();
  F_Skin->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F_Skin));
  F_Skin->activateWindow();
  QTest::qWait(20);
  F_Skin->Update(F_Skin);
  // Qt gives an item view without a current item one when it takes the focus. Update() has just
  // cleared the selection, so this is the case in which a skin could be applied without the user
  // choosing it.
  F_Skin->lb->setFocus(Qt::TabFocusReason);
  QTest::qWait(20);
  EXPECT_EQ(SkinName, "A") << "focus on the list applied an entry";

  QListWidget* lb = F_Skin->lb;
  const QRect item = lb->visualItemRect(lb->item(2));
  // Item rectangles are in viewport coordinates, so the click goes to the viewport and not to the
  // list widget.
  QTest::mouseClick(lb->viewport(), Qt::LeftButton, {}, item.center());
  EXPECT_EQ(SkinName, "B");
  EXPECT_EQ(BackAt(10, 10), kGreen);
  // The click left row 2 current, so the first Up reaches row 1 (A) and the second one row 0, the
  // default.
  QTest::keyClick(lb, Qt::Key_Up);
  EXPECT_EQ(SkinName, "A");
  EXPECT_EQ(BackAt(10, 10), kRed);
  QTest::keyClick(lb, Qt::Key_Up);
  EXPECT_EQ(SkinName, "<none>");
  F_Skin->hide();
}

TEST_F(SkinWindow, RandomOnPlayPicksEverySkinButNeverTheDefault) {
  AddBitmapSkin("One", kRed, kBlue, kGreen);
  AddBitmapSkin("Two", kGreen, kBlue, kRed);
  AddBitmapSkin("Three", kBlue, kRed, kGreen);
  Start();
  F_Skin->CB_ROP->setChecked(true);
  std::set<std::string> seen;
  // With three skins drawn evenly, the chance that 60 draws miss one of them is below one in a
  // billion, so the check of the full set does not fail by bad luck.
  for (int i = 0; i < 60; ++i) {
    ASSERT_TRUE(F_Skin->RandomSkinOnPlay());
    ASSERT_NE(SkinName, "<none>");
    // The random pick must also move the list's selection, so that the window shows the skin in
    // use.
    EXPECT_EQ(F_Skin->lb->item(F_Skin->SelectedIndex())->text().toStdString(), SkinName);
    seen.insert(SkinName);
  }
  EXPECT_EQ(seen, (std::set<std::string>{"One", "Two", "Three"}));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SkinWindow, RandomOnPlayNeedsTheOptionAndASkin) {
  Start();
  F_Skin->CB_ROP->setChecked(true);
  EXPECT_FALSE(F_Skin->RandomSkinOnPlay());  // "<none>" alone
  EXPECT_EQ(SkinName, "<none>");
  AddBitmapSkin("One", kRed, kBlue, kGreen);
  F_Skin->CB_ROP->setChecked(false);
  // A skin exists now, so the unchecked option alone is the reason for the refusal.
  EXPECT_FALSE(F_Skin->RandomSkinOnPlay());
  EXPECT_EQ(SkinName, "<none>");
  // The list was rebuilt all the same.
  EXPECT_EQ(Listed(), (std::vector<std::string>{"<none>", "One"}));
  F_Skin->CB_ROP->setChecked(true);
  EXPECT_TRUE(F_Skin->RandomSkinOnPlay());
  EXPECT_EQ(SkinName, "One");
  EXPECT_EQ(BackAt(1, 1), kRed);
}

TEST_F(SkinWindow, RandomOnPlayReportsABadPictureAndReturns) {
  AddPicture("Bad", "main.bmp", SkinPicture(kRed));
  // The normal picture is good and only the highlighted one is broken. AddPicture() has to come
  // first because it makes the folder this file goes into.
  WriteFile(skinsDir + "Bad/main_on.bmp", "not a bitmap at all, not even close");
  Start();
  F_Skin->CB_ROP->setChecked(true);
  // Drops whatever the start reported, so the one error expected below comes from the random pick.
  dialogs->Clear();
  // True means that a skin was picked, not that its pictures loaded.
  EXPECT_TRUE(F_Skin->RandomSkinOnPlay());
  EXPECT_EQ(Errors(), std::vector<std::string>{"Bitmap image is not valid."});
}

} // namespace
