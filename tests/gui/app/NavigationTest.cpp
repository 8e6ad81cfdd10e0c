// The selected title: keys, the mouse wheel, type-ahead, the pointer, the
// selection kept across starts and the keyboard coming back.
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>
#include <functional>
#include "app/TypeAhead.h"
#include "platform/FileNames.h"
#include "platform/SettingsHive.h"
#include "support/C_ActLab.h"
#include "tests/gui/app/RomFolderFixture.h"

using namespace zt::test;

namespace {

// Yellow marks a title that is selected or under the pointer, red one that is neither.
const QColor kActive(255, 255, 0), kResting(255, 0, 0);

class Navigation : public RomFolderTest {
 protected:
  void SetUp() override {
    RomFolderTest::SetUp();
    QCursor::setPos(0, 0);  // the pointer away from every title
  }
  void AddRoms(const std::vector<std::string>& names) {
    for (const std::string& name : names) AddRom(name);
  }
  void AddNumbered(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back(Numbered(i) + ".zip");
    AddRoms(names);
  }
  static std::string Numbered(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "game%02d", i);
    return name;
  }
  static std::string Selected() { return TitleLabels[F_ZTMAN->Column().SelectedSlot()]->Caption(); }
  // A wheel turn over `over`; a sent event does not travel up to the
  // window as the real one does, so it goes to the window at that place.
  static void Wheel(QWidget* over, int angle) {
    const QPointF at = F_ZTMAN->mapFromGlobal(over->mapToGlobal(QPointF(5, 5)));
    QWheelEvent event(at, F_ZTMAN->mapToGlobal(at), QPoint(), QPoint(0, angle), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(F_ZTMAN, &event);
  }
  static void ShowActive() {
    F_ZTMAN->show();
    F_ZTMAN->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  }
};

// The pause is measured from the last key, not from the first. 900 to 1900 is exactly 1000 ms and
// still extends the prefix; 1900 to 2901 is 1001 ms and starts a new one.
TEST(TypeAheadPrefix, GrowsWithinASecondAndStartsAgainAfter) {
  TypeAheadBuffer buffer;
  EXPECT_EQ(buffer.Add('b', 0), "b");
  EXPECT_TRUE(buffer.Fresh());
  EXPECT_EQ(buffer.Add('l', 900), "bl");
  EXPECT_FALSE(buffer.Fresh());
  EXPECT_EQ(buffer.Add('u', 1900), "blu");
  EXPECT_EQ(buffer.Add('x', 2901), "x");
  EXPECT_TRUE(buffer.Fresh());
}

// The search includes the start itself, ignores case and returns -1 when nothing matches. From 2,
// "b" finds Blue Moon at 2; a start of 5, one past the end, goes round and finds beta at 1. An
// empty prefix or an empty list matches nothing.
TEST(TypeAheadPrefix, FindsTheNextTitleWrappingRound) {
  const std::vector<std::string> titles = {"Alpha", "beta", "Blue Moon", "Crash", "bravo"};
  const auto title = [&](int i) { return titles[i]; };
  struct Case { int start; const char* prefix; int want; };
  const Case cases[] = {{0, "b", 1}, {2, "b", 2}, {3, "B", 4}, {5, "b", 1}, {4, "a", 0},
                        {0, "bl", 2}, {0, "BLUE M", 2}, {0, "z", -1}, {0, "", -1}, {-1, "c", 3}};
  for (const Case& c : cases)
    EXPECT_EQ(FindTitleWithPrefix(5, c.start, c.prefix, title), c.want) << c.start << " " << c.prefix;
  EXPECT_EQ(FindTitleWithPrefix(0, 0, "a", title), -1);
}

TEST_F(Navigation, NothingStoredSelectsTheFirstTitleShown) {
  AddNumbered(20);
  PresetSetting("CurRom", "4");
  ProgramWindows windows;
  EXPECT_EQ(F_ZTMAN->Column().SelectedSlot(), 0);
  EXPECT_EQ(Selected(), "game04");
  EXPECT_TRUE(TitleLabels[0]->Selected());
  EXPECT_EQ(TitleLabels[0]->FontColor(), kActive);
  EXPECT_EQ(TitleLabels[1]->FontColor(), kResting);
}

TEST_F(Navigation, KeysMoveTheSelectionAndScrollAtTheEdges) {
  AddNumbered(30);
  ProgramWindows windows;
  ShowActive();
  struct Step { Qt::Key key; int wantIndex; int wantCurRom; };
  const Step steps[] = {
      {Qt::Key_Up, 0, 0},         {Qt::Key_Down, 1, 0},     {Qt::Key_PageDown, 14, 2}, {Qt::Key_Down, 15, 3},
      {Qt::Key_PageUp, 2, 2},     {Qt::Key_Up, 1, 1},       {Qt::Key_End, 29, 17},     {Qt::Key_Down, 29, 17},
      {Qt::Key_PageDown, 29, 17}, {Qt::Key_Home, 0, 0},     {Qt::Key_PageUp, 0, 0},    {Qt::Key_End, 29, 17},
      {Qt::Key_Up, 28, 17},       {Qt::Key_PageUp, 15, 15},
  };
  for (const Step& s : steps) {
    QTest::keyClick(F_ZTMAN, s.key);
    EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), s.wantIndex) << QKeySequence(s.key).toString().toStdString();
    EXPECT_EQ(CurRom, s.wantCurRom) << QKeySequence(s.key).toString().toStdString();
    EXPECT_EQ(Selected(), Numbered(s.wantIndex));
    for (int k = 0; k < 13; ++k) EXPECT_EQ(TitleLabels[k]->Selected(), k == F_ZTMAN->Column().SelectedSlot());
  }
}

TEST_F(Navigation, KeysStayOnTitlesOfAShortList) {
  AddNumbered(5);
  ProgramWindows windows;
  ShowActive();
  QTest::keyClick(F_ZTMAN, Qt::Key_PageDown);
  EXPECT_EQ(F_ZTMAN->Column().SelectedSlot(), 4);
  QTest::keyClick(F_ZTMAN, Qt::Key_Down);
  EXPECT_EQ(F_ZTMAN->Column().SelectedSlot(), 4);
  EXPECT_EQ(CurRom, 0);
  F_ZTMAN->Column().SelectSlot(9, false);  // an empty slot cannot be selected
  EXPECT_EQ(F_ZTMAN->Column().SelectedSlot(), 4);
}

TEST_F(Navigation, TypedLettersJumpByPrefixAndWrap) {
  AddRoms({"Alpha.zip", "Beta.zip", "Blue_Moon.zip", "Blue_Sky.zip", "Crash.zip", "bravo.zip", "9_Lives.zip"});
  ProgramWindows windows;
  ShowActive();
  // Sorted: 9 Lives, Alpha, Beta, Blue Moon, Blue Sky, bravo, Crash.
  QTest::keyClick(F_ZTMAN, Qt::Key_B);
  EXPECT_EQ(Selected(), "Beta");
  F_ZTMAN->Column().TypeAhead('b', 5000);
  EXPECT_EQ(Selected(), "Blue Moon");
  F_ZTMAN->Column().TypeAhead('l', 5500);
  EXPECT_EQ(Selected(), "Blue Moon");
  F_ZTMAN->Column().TypeAhead('u', 6000);
  F_ZTMAN->Column().TypeAhead('e', 6400);
  F_ZTMAN->Column().TypeAhead(' ', 6800);
  F_ZTMAN->Column().TypeAhead('s', 7200);
  EXPECT_EQ(Selected(), "Blue Sky");
  F_ZTMAN->Column().TypeAhead('b', 9000);  // a second later: a new prefix, the next "b"
  EXPECT_EQ(Selected(), "bravo");
  F_ZTMAN->Column().TypeAhead('b', 11000);  // wraps round to the first
  EXPECT_EQ(Selected(), "Beta");
  F_ZTMAN->Column().TypeAhead('z', 13000);  // nothing starts with it: the selection stays
  EXPECT_EQ(Selected(), "Beta");
  QTest::keyClick(F_ZTMAN, Qt::Key_9);
  EXPECT_EQ(Selected(), "9 Lives");
}

// "Sunny" is there to catch a mistake: if Alt+S also reached the type-ahead, the selection would
// leave Alpha.
TEST_F(Navigation, TypeAheadLeavesTheWindowsKeysAlone) {
  AddRoms({"Alpha.zip", "Sunny.zip"});
  ProgramWindows windows;
  ShowActive();
  QTest::keyClick(F_ZTMAN, Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(F_Skin->isVisible());
  EXPECT_EQ(Selected(), "Alpha");
  F_Skin->hide();
}

TEST_F(Navigation, WheelScrollsOneEntryPerNotchWithinTheLimits) {
  AddNumbered(16);  // MaxRom 3
  ProgramWindows windows;
  ShowActive();
  struct Step { int angle; int wantCurRom; };
  // Parts of a notch are added up: 60 does nothing, the next 60 completes 120 and scrolls by one,
  // and three turns of -40 do the same the other way. At either end, 0 or 3, further turns change
  // nothing.
  const Step steps[] = {{120, 0}, {-120, 1}, {-240, 3}, {-120, 3}, {60, 3}, {60, 2},
                        {-40, 2}, {-40, 2},  {-40, 3},  {40, 3},   {360, 0}, {120, 0}};
  for (const Step& s : steps) {
    Wheel(TitleLabels[3], s.angle);
    EXPECT_EQ(CurRom, s.wantCurRom) << s.angle;
    EXPECT_EQ(TitleLabels[0]->Caption(), Numbered(s.wantCurRom));
  }
}

// The ways the list scrolls without the keys: each leaves the selection on its game.
TEST_F(Navigation, ScrollingKeepsTheSelectionOnItsGame) {
  struct Way { const char* name; std::function<void()> scrollDown; };
  const Way ways[] = {
      {"wheel", [] { Wheel(TitleLabels[3], -120); }},
      {"down spot", [] { emit F_ZTMAN->Canvas().Img_Down->Click(F_ZTMAN->Canvas().Img_Down); }},
      {"setup OK", [] { F_Setup->Hide(F_Setup); }},
  };
  for (const Way& way : ways) {
    std::remove(zt::platform::HivePath().c_str());  // each way from the top of the list
    PresetValidPaths();  // the setup window's OK checks them
    AddNumbered(30);
    ProgramWindows windows;
    ShowActive();
    F_ZTMAN->Column().SelectIndex(5);
    way.scrollDown();
    EXPECT_EQ(CurRom, 1) << way.name;
    EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 5) << way.name;
    EXPECT_EQ(Selected(), "game05") << way.name;
    for (int k = 0; k < 13; ++k) EXPECT_EQ(TitleLabels[k]->Selected(), k == 4) << way.name << " " << k;
    EXPECT_EQ(LastThumbGame, "game05") << way.name;
    F_Setup->hide();
  }
}

TEST_F(Navigation, ASelectionScrolledOutOfViewIsBroughtBackFirst) {
  AddNumbered(30);
  ProgramWindows windows;
  ShowActive();
  windows.dialogs->boxes.clear();  // the start's report of the paths not set
  struct Step { Qt::Key key; int wantIndex; int wantCurRom; };
  // Each time game02 is scrolled off the top (CurRom 6) before the key.
  const Step steps[] = {{Qt::Key_Down, 2, 2}, {Qt::Key_Up, 2, 2}, {Qt::Key_PageDown, 2, 2},
                        {Qt::Key_PageUp, 2, 2}, {Qt::Key_Return, 2, 2}, {Qt::Key_End, 29, 17}};
  for (const Step& s : steps) {
    F_ZTMAN->Column().SelectIndex(0);
    F_ZTMAN->Column().SelectIndex(2);
    for (int i = 0; i < 6; ++i) F_ZTMAN->MGameListDN(F_ZTMAN->Canvas().Img_Down);
    ASSERT_EQ(CurRom, 6);
    EXPECT_EQ(F_ZTMAN->Column().SelectedSlot(), -1);
    for (int k = 0; k < 13; ++k) EXPECT_FALSE(TitleLabels[k]->Selected()) << k;
    QTest::keyClick(F_ZTMAN, s.key);
    const std::string key = QKeySequence(s.key).toString().toStdString();
    EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), s.wantIndex) << key;
    EXPECT_EQ(CurRom, s.wantCurRom) << key;
    EXPECT_EQ(Selected(), Numbered(s.wantIndex)) << key;
  }
  // Off the bottom too; the key after that moves it as usual.
  F_ZTMAN->Column().SelectIndex(29);
  for (int i = 0; i < 17; ++i) F_ZTMAN->MGameListUP(F_ZTMAN->Canvas().Img_UP);
  QTest::keyClick(F_ZTMAN, Qt::Key_Up);
  EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 29);
  EXPECT_EQ(CurRom, 17);
  QTest::keyClick(F_ZTMAN, Qt::Key_Up);
  EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 28);
  for (const ShownBox& box : windows.dialogs->boxes) ADD_FAILURE() << box.text;  // Enter launched nothing
}

TEST_F(Navigation, ThePointerOnATitleMakesItTheSelection) {
  AddNumbered(20);
  ProgramWindows windows;
  ShowActive();
  TKvbActiveLabel* label = TitleLabels[6];
  QTest::mouseMove(label, QPoint(3, 3));
  EXPECT_EQ(F_ZTMAN->Column().SelectedSlot(), 6);
  EXPECT_EQ(LastThumbGame, "game06");
  // The polling check alone, as when no mouse event comes.
  QCursor::setPos(TitleLabels[9]->mapToGlobal(QPoint(2, 2)));
  TitleLabels[9]->CheckHover();
  EXPECT_EQ(F_ZTMAN->Column().SelectedSlot(), 9);
  TitleLabels[6]->CheckHover();
  EXPECT_EQ(TitleLabels[6]->FontColor(), kResting);
  EXPECT_EQ(TitleLabels[9]->FontColor(), kActive);
  // The keys go on from where the pointer left the selection.
  QCursor::setPos(0, 0);
  TitleLabels[9]->CheckHover();
  EXPECT_EQ(TitleLabels[9]->FontColor(), kActive);
  QTest::keyClick(F_ZTMAN, Qt::Key_Down);
  EXPECT_EQ(Selected(), "game10");
  EXPECT_EQ(LastThumbGame, "game10");
  EXPECT_EQ(TitleLabels[9]->FontColor(), kResting);
  EXPECT_EQ(TitleLabels[10]->FontColor(), kActive);
}

TEST_F(Navigation, ThePointerSelectsNothingWhileTheWindowIsDisabled) {
  AddNumbered(20);
  ProgramWindows windows;
  ShowActive();
  F_ZTMAN->setEnabled(false);  // as while a game runs
  QCursor::setPos(TitleLabels[5]->mapToGlobal(QPoint(2, 2)));
  TitleLabels[5]->CheckHover();
  EXPECT_EQ(TitleLabels[5]->FontColor(), kActive);  // the label still follows the pointer
  EXPECT_EQ(F_ZTMAN->Column().SelectedSlot(), 0);
  F_ZTMAN->setEnabled(true);
  F_ZTMAN->hide();
}

TEST_F(Navigation, SelectionIsKeptAcrossStarts) {
  AddNumbered(30);
  {
    ProgramWindows windows;
    F_ZTMAN->Column().SelectIndex(20);
  }
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "SelRom", ""), "20");
  EXPECT_EQ(RegReadStr(HKEY_CURRENT_USER, ZtRegKey, "CurRom", ""), "8");
  {
    ProgramWindows windows;
    EXPECT_EQ(CurRom, 8);
    EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 20);
    EXPECT_EQ(Selected(), "game20");
  }
  // A stored selection beyond a shorter list lands on its last game.
  for (int i = 10; i < 30; ++i) std::remove((romDir + "/" + Numbered(i) + ".zip").c_str());
  ProgramWindows windows;
  EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 9);
  EXPECT_EQ(CurRom, 0);
}

TEST_F(Navigation, ASelectionOutOfViewIsKeptAcrossStarts) {
  AddNumbered(30);
  {
    ProgramWindows windows;
    F_ZTMAN->Column().SelectIndex(3);
    for (int i = 0; i < 10; ++i) F_ZTMAN->MGameListDN(F_ZTMAN->Canvas().Img_Down);
  }
  ProgramWindows windows;
  EXPECT_EQ(CurRom, 10);
  EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 3);
  EXPECT_EQ(F_ZTMAN->Column().SelectedSlot(), -1);
}

// An archive named on the command line: its game is the selection, in view,
// the page moved as little as needed, whatever selection was stored.
TEST_F(Navigation, AGameNamedOnTheCommandLineIsSelectedInView) {
  AddNumbered(30);
  struct Row {
    int game;
    int page, slot;  // CurRom and the selection's slot after the start
  };
  for (const Row& r : {Row{2, 0, 2}, Row{25, 13, 12}, Row{29, 17, 12}}) {
    PresetSetting("CurRom", "0");
    PresetSetting("SelRom", "5");
    ProgramWindows windows(false);
    windows.Create(LaterWindows::Now, {romDir + "/", Numbered(r.game) + ".zip"});
    EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), r.game) << r.game;
    EXPECT_EQ(CurRom, r.page) << r.game;
    ASSERT_EQ(F_ZTMAN->Column().SelectedSlot(), r.slot) << r.game;
    EXPECT_EQ(Selected(), Numbered(r.game));
  }
}

TEST_F(Navigation, TheKeyboardComesBackWhenAnotherWindowCloses) {
  AddNumbered(3);
  ProgramWindows windows;
  ShowActive();
  QTest::keyClick(F_ZTMAN, Qt::Key_F10);
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_Setup));
  F_Setup->hide();
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  EXPECT_TRUE(F_ZTMAN->hasFocus());
  QTest::keyClick(F_ZTMAN, Qt::Key_Down);
  EXPECT_EQ(F_ZTMAN->Column().SelectedSlot(), 1);
}

} // namespace
