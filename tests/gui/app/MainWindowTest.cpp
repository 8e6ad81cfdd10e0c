// The main window: start-up, settings, outline, dragging, menus and keys.
#include <QPaintEvent>
#include <QTest>
#include <QWindow>
#include <gtest/gtest.h>
#include "components/unzip/VCLUnZip.h"
#include "framework/Shell.h"
#include "platform/FileNames.h"
#include "platform/SettingsHive.h"
#include "support/C_ActLab.h"
#include "support/C_MovLab.h"
#include "tests/gui/app/RomFolderFixture.h"

using namespace zt::test;

namespace {

// The fallback text tells an absent value from one stored as an empty string: SnapShotDir is
// stored as "", and a fallback of "" would hide a value that was not written at all.
std::string Stored(const std::string& name) {
  return RegReadStr(HKEY_CURRENT_USER, ZtRegKey, name, "<missing>");
}

class MainWindow : public RomFolderTest {};

TEST(Interpolate, TruncatesTowardStart) {
  struct Case { int target, start, step, steps, want; };
  // The expected value is start + (target - start) * step / steps in whole numbers. The row {0,
  // 10, 1, 3} pins the rounding: -10 * 1 / 3 is -3, giving 7, where rounding down would give 6.
  // The row with step 12 of 10 gives 330 + 120 = 450, so a step past the last one runs beyond the
  // target and is not held at it.
  const Case cases[] = {{430, 330, 0, 10, 330}, {430, 330, 5, 10, 380}, {430, 330, 12, 10, 450},
                        {330, 430, 3, 10, 400}, {10, 0, 1, 3, 3}, {0, 10, 1, 3, 7}, {5, 5, 7, 2, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(Interpolate(c.target, c.start, c.step, c.steps), c.want) << c.target << " " << c.start << " " << c.step;
}

TEST_F(MainWindow, StartsCentredWithDefaultsAndSixWindowsInOrder) {
  ProgramWindows windows;
  const auto& forms = TestApp().Forms();
  // This must stop the test when it fails, because the lines below index six entries.
  ASSERT_EQ(forms.size(), 6u);
  EXPECT_EQ(forms[0], F_ZTMAN);
  EXPECT_EQ(forms[1], F_PIC);
  EXPECT_EQ(forms[2], F_About);
  EXPECT_EQ(forms[3], F_Setup);
  EXPECT_EQ(forms[4], F_PIC_SEL);
  EXPECT_EQ(forms[5], F_Skin);
  const QSize screen = fw::ScreenSize();
  EXPECT_EQ(F_ZTMAN->Left(), (screen.width() - 640) / 2);
  // The vertical centring counts 433 pixels, although the window is 430 high. On a screen 1080
  // high the top is (1080 - 433) / 2 = 323, not the 325 that the height would give.
  EXPECT_EQ(F_ZTMAN->Top(), (screen.height() - 433) / 2);
  EXPECT_EQ(F_ZTMAN->width(), 640);
  EXPECT_EQ(F_ZTMAN->height(), 430);
  EXPECT_EQ(F_ZTMAN->Caption(), "Zentrox Manager");
  EXPECT_EQ(F_ZTMAN->MoveAll->text(), "");
  EXPECT_EQ(ZTzip, GetExeDir());
  EXPECT_EQ(BiosZip, GetExeDir());
  EXPECT_EQ(SkinsDir, GetExeDir() + "Skins/");
  EXPECT_TRUE(zt::platform::DirExists(SkinsDir));
  // WorkDir carries no closing slash, unlike SkinsDir, so paths below it are built with a leading
  // "/".
  EXPECT_EQ(WorkDir, GetTempDir() + "Zentrox.Man");
  EXPECT_TRUE(zt::platform::DirExists(WorkDir + "/Jashugan"));
  EXPECT_EQ(F_ZTMAN->Canvas().ImgSnapMask->Picture().Width(), 320);
  EXPECT_EQ(F_ZTMAN->Canvas().ImgSnapMask->Picture().Height(), 224);
}

TEST_F(MainWindow, ExitStoresEveryValueAndRemovesTheWorkFolder) {
  AddRom("a.zip");
  {
    // The inner block ends the first run before the settings are read back and before a second set
    // of windows is created.
    ProgramWindows windows;
    F_ZTMAN->move(40, 50);
    F_ZTMAN->Options().MO_vsync->SetChecked(true);
    FrameSkipVal = 3;
    ScanlinesVal = 2;
    ThumbDir = "/thumbs/";
    // A folder two levels down makes the removal prove that it takes a whole tree, not just an
    // empty folder.
    zt::platform::CreateDirs(WorkDir + "/Jashugan/deep");
    F_ZTMAN->ExitProc(F_ZTMAN->Canvas().Img_Exit);
    EXPECT_FALSE(zt::platform::EntryExists(WorkDir));
    EXPECT_TRUE(TestApp().Terminated());
  }
  // A null value means that the setting must exist but its text is not compared here. ZTzip and
  // BiosZip are such rows, since at start-up they hold the program's own folder, which differs
  // between machines.
  const std::pair<const char*, const char*> want[] = {
      {"CurRom", "0"}, {"X", "40"}, {"Y", "50"}, {"ZTzip", nullptr}, {"BiosZip", nullptr}, {"ThumbDir", "/thumbs/"},
      {"SnapShotDir", ""}, {"MO_vsync", "1"}, {"MO_STCA", "0"}, {"MO_MX", "0"}, {"FrameSkipVal", "3"},
      {"ScanlinesVal", "2"}, {"MO_VGA", "0"}};
  for (const auto& [name, value] : want) {
    EXPECT_NE(Stored(name), "<missing>") << name;
    if (value) {
      EXPECT_EQ(Stored(name), value) << name;
    }
  }
  EXPECT_EQ(Stored("RomDir"), romDir);
  // The next start opens where the window was left.
  ProgramWindows again;
  EXPECT_EQ(F_ZTMAN->Left(), 40);
  EXPECT_EQ(F_ZTMAN->Top(), 50);
  EXPECT_TRUE(F_ZTMAN->Options().MO_vsync->Checked());
  // The stored numbers come back as checked items: FrameSkipVal 3 checks MO_FS3 and ScanlinesVal 2
  // checks MO_SC2.
  EXPECT_TRUE(F_ZTMAN->Options().MO_FS3->Checked());
  EXPECT_TRUE(F_ZTMAN->Options().MO_SC2->Checked());
}

TEST_F(MainWindow, AnExitThatCannotStoreTheSettingsSaysSoOncePerWindow) {
  AddRom("a.zip");
  const std::string hive = zt::platform::HivePath();
  std::vector<std::string> errors;
  {
    ProgramWindows windows;
    // A folder where the settings file should be: no write can replace it.
    std::remove(hive.c_str());
    ASSERT_TRUE(zt::platform::CreateDirs(hive));
    F_ZTMAN->ExitProc(F_ZTMAN->Canvas().Img_Exit);
    EXPECT_FALSE(zt::platform::EntryExists(WorkDir));  // the exit went on
    // The shutdown is called by hand so that its errors can be copied while the dialogs record
    // still exists; it is reached through windows, which ends with this block.
    windows.Shutdown();
    errors = windows.dialogs->Texts("error");
  }
  // Three errors are the total for ExitProc and the shutdown together, so a repeated exit must not
  // report a failure twice. The test stops here on another count because the message below reads
  // errors[0] to errors[2].
  ASSERT_EQ(errors.size(), 3u);
  for (const char* whose : {"The skin window's settings", "The snapshot viewer's place", "The main window's settings"})
    EXPECT_EQ(std::count_if(errors.begin(), errors.end(), [&](const std::string& e) {
                // rfind with position 0 can match only at the start, so this asks whether the
                // error begins with the given words. The path of the settings file must appear in
                // it as well.
                return e.rfind(whose, 0) == 0 && e.find(hive) != std::string::npos;
              }),
              1)
        << whose << "\n" << errors[0] << "\n" << errors[1] << "\n" << errors[2];
  // The folder is taken away again, or later tests could not write their settings file.
  zt::platform::RemoveDir(hive);
}

TEST_F(MainWindow, ExitLeavesAFolderThatDiffersFromTheWorkFolderOnlyInCase) {
  // On a file system that tells case apart this is a second folder beside WorkDir. The file put in
  // it shows whether a comparison that ignores case has emptied it.
  const std::string other = GetTempDir() + "ZENTROX.MAN";
  zt::platform::CreateDirs(other);
  zt::platform::Error error;
  ASSERT_TRUE(zt::platform::WriteWholeFile(other + "/keep.txt", "keep", &error)) << error.message;
  {
    ProgramWindows windows;
    F_ZTMAN->ExitProc(F_ZTMAN->Canvas().Img_Exit);
    // This is checked inside the block to see the effect of the first exit alone; the kept file is
    // read after the block, when both exits have run.
    EXPECT_EQ(zt::platform::KindOf(WorkDir), zt::platform::EntryKind::Missing);
  }  // the shutdown runs the exit routine a second time
  std::string kept;
  EXPECT_TRUE(zt::platform::ReadWholeFile(other + "/keep.txt", kept));
  EXPECT_EQ(kept, "keep");
}

TEST_F(MainWindow, StoredPositionsFollowThePlacementRule) {
  const QSize screen = fw::ScreenSize();
  const int cx = (screen.width() - 640) / 2;
  struct Case { const char* x; int want; };
  // Hexadecimal is accepted as 0x20 (32) and as $10 (16), and leading blanks are skipped. Text
  // that is no number, a negative position and one far beyond the screen all fall back to the
  // centred position.
  const Case cases[] = {{"abc", cx}, {"0x20", 32}, {"-5", cx}, {"$10", 16}, {"99999", cx}, {"  7", 7}};
  for (const Case& c : cases) {
    // The setting is written before the windows are created because the position is taken from it
    // at start-up. It also replaces the X that the previous round's exit stored.
    PresetSetting("X", c.x);
    ProgramWindows windows;
    EXPECT_EQ(F_ZTMAN->Left(), c.want) << c.x;
  }
}

TEST_F(MainWindow, OptionValuesCheckTheirItems) {
  PresetSetting("FrameSkipVal", "7");
  // 260 does not fit in one byte and is expected back as 260 - 256 = 4, which is a valid choice
  // and checks MO_SC4. The 7 above fits and is kept, though no frame skip item stands for it.
  PresetSetting("ScanlinesVal", "260");
  ProgramWindows windows;
  EXPECT_EQ(FrameSkipVal, 7);
  for (fw::TMenuItem* item : F_ZTMAN->Options().FrameSkipItems()) EXPECT_FALSE(item->Checked()) << item->Name();
  EXPECT_EQ(ScanlinesVal, 4);
  EXPECT_TRUE(F_ZTMAN->Options().MO_SC4->Checked());
}

TEST_F(MainWindow, OutlineLetsClicksOutsideThrough) {
  ProgramWindows windows;
  ASSERT_NE(F_ZTMAN->windowHandle(), nullptr);
  const QRegion mask = F_ZTMAN->windowHandle()->mask();
  for (QPoint inside : {QPoint(300, 200), QPoint(105, 5), QPoint(520, 405), QPoint(2, 200)})
    EXPECT_TRUE(mask.contains(inside)) << inside.x() << "," << inside.y();
  // These points lie inside the 640 by 430 rectangle, so a mask that merely covered the whole
  // window would fail here.
  for (QPoint outside : {QPoint(10, 10), QPoint(630, 420), QPoint(225, 5), QPoint(423, 420)})
    EXPECT_FALSE(mask.contains(outside)) << outside.x() << "," << outside.y();
}

// The outline clips the native window, not the widget's painting: a whole
// repaint of the background goes through one rectangle, where the outline
// would make it hundreds of strips, each repaint a buffer of megabytes.
TEST_F(MainWindow, AWholeRepaintIsClippedByOneRectangle) {
  ProgramWindows windows;
  F_ZTMAN->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F_ZTMAN));
  // The filter notes the region of each paint event and returns false, so the widget still
  // receives the event and paints as usual.
  struct PaintRegions final : QObject {
    std::vector<QRegion> seen;
    bool eventFilter(QObject*, QEvent* event) override {
      if (event->type() == QEvent::Paint) seen.push_back(static_cast<QPaintEvent*>(event)->region());
      return false;
    }
  } regions;
  F_ZTMAN->Canvas().back->installEventFilter(&regions);
  F_ZTMAN->Canvas().back->update();
  // update() only queues a repaint, so the event loop has to run before a region is seen.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !regions.seen.empty(); }));
  EXPECT_EQ(regions.seen.front().rectCount(), 1);
  // The background is cut to the window's own rectangle, since any part of it outside the window
  // is not painted.
  EXPECT_EQ(regions.seen.front().boundingRect(), F_ZTMAN->Canvas().back->rect() & F_ZTMAN->rect());

  // A step of the meter repaints the meter's rectangle, not the window.
  regions.seen.clear();
  PercWidth = 0;
  F_ZTMAN->DrawPerc(F_ZTMAN->UNZIP, 50);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !regions.seen.empty(); }));
  EXPECT_EQ(regions.seen.front().boundingRect(), F_ZTMAN->Canvas().Img_Perc->geometry());
  F_ZTMAN->Canvas().back->removeEventFilter(&regions);
}

TEST_F(MainWindow, DragAreaMovesTheWindowWithThePointer) {
  ProgramWindows windows;
  F_ZTMAN->move(100, 100);
  F_ZTMAN->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F_ZTMAN));
  QWidget* area = F_ZTMAN->MoveAll;
  QTest::mousePress(area, Qt::LeftButton, {}, QPoint(10, 10));
  EXPECT_TRUE(MoveWin);
  // In a move event no button is the cause, so the first button argument is NoButton, while the
  // second says that the left one is held. From the press at (10, 10) to (40, 25) the pointer
  // travels (30, 15), which takes the window from (100, 100) to (130, 115).
  QMouseEvent move(QEvent::MouseMove, QPointF(40, 25), area->mapToGlobal(QPointF(40, 25)), Qt::NoButton,
                   Qt::LeftButton, {});
  QApplication::sendEvent(area, &move);
  EXPECT_EQ(F_ZTMAN->pos(), QPoint(130, 115));
  QTest::mouseRelease(area, Qt::LeftButton, {}, QPoint(40, 25));
  EXPECT_FALSE(MoveWin);
  // The same kind of move after the release must leave the window where it is.
  QMouseEvent after(QEvent::MouseMove, QPointF(60, 60), area->mapToGlobal(QPointF(60, 60)), Qt::NoButton,
                    Qt::NoButton, {});
  QApplication::sendEvent(area, &after);
  EXPECT_EQ(F_ZTMAN->pos(), QPoint(130, 115));
  F_ZTMAN->hide();
}

TEST_F(MainWindow, MenusHoldTheirItemsInOrder) {
  ProgramWindows windows;
  auto names = [](QMenu* menu) {
    std::vector<std::string> out;
    // An entry reads name|text|shortcut. The portable form of the shortcut does not change with
    // the system or its language, and an entry with nothing after the name is a separator.
    for (QAction* a : menu->actions()) out.push_back(a->objectName().toStdString() + "|" + a->text().toStdString() + "|" +
                                                  a->shortcut().toString(QKeySequence::PortableText).toStdString());
    return out;
  };
  EXPECT_EQ(names(F_ZTMAN->PM_Setup),
            (std::vector<std::string>{"M_S|&Setup ...|F10", "M_SSV|SnapShot &Viewer ...|F8", "M_SS|Select S&kin ...|Alt+S",
                                      "M_NLib||", "M_Fav|&Favourite|Ctrl+D", "M_View0|All games|",
                                      "M_View1|Favourites|", "M_View2|Recently played|", "M_View3|Most played|",
                                      "m_N4||", "M_About_2|About|", "M_N3||", "M_Exit_2|E&xit|Alt+F4"}));
  EXPECT_EQ(names(F_ZTMAN->Pop_Info), (std::vector<std::string>{"M_About|About|", "M_N1||", "M_Exit|E&xit|"}));
  EXPECT_EQ(names(F_ZTMAN->PopMain),
            (std::vector<std::string>{"M_Stop|Stop|Esc", "M_BMPV|BMP Viewer|F8", "M_SSW|Show Skin Window|Alt+S",
                                      "M_ShowSetup|Show Setup|F10", "M_UpdateRoms|Update Roms|F5"}));
  EXPECT_FALSE(F_ZTMAN->M_Stop->isEnabled());
  // MO_SC4 stands in this menu itself, while the scanline values 0 to 3 are in the submenu of
  // MO_SV.
  EXPECT_EQ(names(F_ZTMAN->Options().PM_ZTO),
            (std::vector<std::string>{"MO_vsync|Vsync|", "MO_FrameSkip|FrameSkip|", "MO_VGA|VGA resoloution|",
                                      "MO_STCA|Skip the code analyse|", "MO_SV|Scanlines (Vesa)|",
                                      "MO_SC4|Doubles every pixel|", "MO_MX|ModeX|"}));
  ASSERT_NE(F_ZTMAN->Options().MO_FrameSkip->menu(), nullptr);
  EXPECT_EQ(names(F_ZTMAN->Options().MO_FrameSkip->menu()),
            (std::vector<std::string>{"MO_FS0|No Frameskip|", "MO_FS1|1|", "MO_FS2|2|", "MO_FS3|3|", "MO_FS4|4|"}));
  EXPECT_EQ(names(F_ZTMAN->Options().MO_SV->menu()),
            (std::vector<std::string>{"MO_SC0|No Scanlines|", "MO_SC1|Scanlines|", "MO_SC2|25% thinner scanlines|",
                                      "MO_SC3|50% thinner scanlines|"}));
}

// Each window's title is its caption alone: the program's name is not added
// (no display name is pinned, so the application name is all Qt knows).
TEST_F(MainWindow, WindowsShowTheirOwnCaptions) {
  ProgramWindows windows;
  EXPECT_EQ(QGuiApplication::applicationName().toStdString(), "Zentrox Manager");
  EXPECT_EQ(TestApp().Title, "Zentrox Manager");
  const QString name = QGuiApplication::applicationName();
  // Qt gives the application name as the display name while none has been set. If the display name
  // follows this change, none was set; the old name is put back before any window is shown.
  QGuiApplication::setApplicationName("probe");
  EXPECT_EQ(QGuiApplication::applicationDisplayName().toStdString(), "probe");
  QGuiApplication::setApplicationName(name);
  // The captions are in the order of Forms(). The second is the caption at the start; F8 changes
  // it to "SnapShot Viewer".
  const std::vector<std::string> captions = {"Zentrox Manager", "SnapShot", "About...", "Setup", "ZTMan",
                                             "Select Skin"};
  const auto& forms = TestApp().Forms();
  ASSERT_EQ(forms.size(), captions.size());
  for (size_t i = 0; i < forms.size(); ++i) {
    forms[i]->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(forms[i]));
    EXPECT_EQ(forms[i]->windowTitle().toStdString(), captions[i]);
    // The native window is looked at after show(), which creates it if needed; its title is
    // compared as well as the widget's.
    ASSERT_NE(forms[i]->windowHandle(), nullptr);
    EXPECT_EQ(forms[i]->windowHandle()->title().toStdString(), captions[i]);
    forms[i]->hide();
  }
}

// A separator has no caption for the style to draw: it lays out exactly as a
// plain separator of the same menu, in the height of a line, not of text.
TEST_F(MainWindow, SeparatorsAreBareLines) {
  ProgramWindows windows;
  for (fw::TPopupMenu* menu : {F_ZTMAN->PM_Setup, F_ZTMAN->Pop_Info}) {
    // Qt hides separators at the end of a menu and merges neighbouring ones, so the plain one
    // added below would have no height to compare with.
    menu->setSeparatorsCollapsible(false);
    QAction* plain = menu->addSeparator();
    // Polishing and sizing lay the menu out without showing it, so that actionGeometry has real
    // values.
    menu->ensurePolished();
    menu->adjustSize();
    const int lineHeight = menu->actionGeometry(plain).height();
    EXPECT_GT(lineHeight, 0);
    EXPECT_LT(lineHeight, menu->fontMetrics().height()) << menu->objectName().toStdString();
    int separators = 0;
    for (QAction* a : menu->actions()) {
      // Ignoring case catches both M_N3 and m_N4, and the prefix takes in M_NLib too.
      if (a == plain || !a->objectName().startsWith("m_N", Qt::CaseInsensitive)) continue;
      ++separators;
      EXPECT_TRUE(a->isSeparator()) << a->objectName().toStdString();
      EXPECT_TRUE(a->text().isEmpty()) << a->objectName().toStdString();
      EXPECT_EQ(menu->actionGeometry(a).height(), lineHeight) << a->objectName().toStdString();
    }
    // Without this the loop would pass on a menu in which no name matched.
    EXPECT_GT(separators, 0);
    menu->removeAction(plain);
    // Removing an action from a menu does not delete it, so this is done by hand.
    delete plain;
    menu->setSeparatorsCollapsible(true);
  }
}

TEST_F(MainWindow, KeysOpenTheirWindowsAndEscDoesNothing) {
  AddRom("a.zip");
  ProgramWindows windows;
  F_ZTMAN->show();
  F_ZTMAN->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  QTest::keyClick(F_ZTMAN, Qt::Key_F8);
  EXPECT_TRUE(F_PIC->isVisible());
  EXPECT_EQ(F_PIC->Caption(), "SnapShot Viewer");
  F_PIC->hide();
  // Shortcuts work in the active window, so the main window is made active again after another one
  // was open.
  F_ZTMAN->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  QTest::keyClick(F_ZTMAN, Qt::Key_S, Qt::AltModifier);
  EXPECT_TRUE(F_Skin->isVisible());
  F_Skin->hide();
  F_ZTMAN->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  QTest::keyClick(F_ZTMAN, Qt::Key_F10);
  EXPECT_TRUE(F_Setup->isVisible());
  F_Setup->hide();
  F_ZTMAN->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(F_ZTMAN));
  // The archive is added while the program runs, so the count of 2 can only come from F5 reading
  // the folder again.
  AddRom("b.zip");
  QTest::keyClick(F_ZTMAN, Qt::Key_F5);
  EXPECT_EQ(F_ZTMAN->L_T->text(), "2 Roms");
  // Earlier boxes are dropped so that the check below is about Esc alone. Esc is the shortcut of
  // M_Stop, which is disabled at the start.
  windows.dialogs->Clear();
  QTest::keyClick(F_ZTMAN, Qt::Key_Escape);
  EXPECT_TRUE(windows.dialogs->boxes.empty());
  F_ZTMAN->hide();
}

TEST_F(MainWindow, ActiveLabelFollowsThePointerByPolling) {
  ProgramWindows windows;
  F_ZTMAN->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(F_ZTMAN));
  TKvbActiveLabel* label = TitleLabels[0];
  // The caption is set by hand because no game was added. The label is therefore not the selected
  // title, which would keep the active colour after the pointer left.
  label->SetCaption("Some Game");
  QCursor::setPos(label->mapToGlobal(QPoint(2, 2)));
  label->CheckHover();
  EXPECT_EQ(label->FontColor(), QColor(255, 255, 0));
  QCursor::setPos(label->mapToGlobal(QPoint(label->width(), label->height())));  // edges count as over
  label->CheckHover();
  EXPECT_EQ(label->FontColor(), QColor(255, 255, 0));
  // For a label 100 wide, x = 100 still counts as over it and x = 101 does not.
  QCursor::setPos(label->mapToGlobal(QPoint(label->width() + 1, 2)));
  label->CheckHover();
  EXPECT_EQ(label->FontColor(), QColor(255, 0, 0));
  label->SetNotActiveColor(QColor(1, 2, 3));
  // 250 ms leaves room for two rounds of the timer, so one late round does not fail the test.
  QTest::qWait(250);  // the 100 ms timer recolours on its own
  EXPECT_EQ(label->FontColor(), QColor(1, 2, 3));
  F_ZTMAN->hide();
}

TEST(ShellTargets, OnlyWebAndMailLinksOpen) {
  struct Case { const char* target; bool ok; };
  // The scheme decides, in either case of letters: http, https and mailto pass, while other
  // schemes, plain paths and empty text are refused.
  const Case cases[] = {{"http://example.org/", true}, {"https://example.org/x", true}, {"mailto:a@b.org", true},
                        {"file:///etc/passwd", false}, {"/usr/bin/xterm", false}, {"javascript:alert(1)", false},
                        {"", false}, {"ftp://example.org", false}, {"HTTPS://EXAMPLE.ORG", true}};
  for (const Case& c : cases) EXPECT_EQ(fw::IsOpenableTarget(c.target), c.ok) << c.target;
}

} // namespace
