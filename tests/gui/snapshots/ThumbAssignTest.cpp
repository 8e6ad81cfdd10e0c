// The thumbnail assignment window: its form, the titles of the ROM list, the
// GIF thumbnail it writes and its comment, and the empty ROM list.
#include <QApplication>
#include <QFontMetrics>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include "SnapshotFixture.h"
#include "library/PlayRecord.h"
#include "platform/ExactFiles.h"
#include "support/Product.h"

using namespace zt::test;

namespace {

// Checks the thumbnail window F_PIC_SEL by driving it from the snapshot viewer F_PIC and reading
// back the titles, files and dialogs that result. A typical test puts ROMs and snapshots into the
// preset folders, makes ProgramWindows and picks a snapshot row. MakeThumb opens the window
// modally, so the checks go into a WhenActive callback that has to be set up before that call.
// SaveThumb turns the viewer's picture into a GIF named after the chosen game. ThumbFiles, ReadGif
// and windows.dialogs then show what was written and what the user was told.
class ThumbAssign : public SnapshotTest {
 protected:
  /// Shows the viewer's snapshot `row` (after reading its list).
  static void ShowSnapshot(int row) {
    // Reading the list first makes the row number count in the folder as it is now. Choosing the
    // row loads that picture into the viewer, and the viewer's picture is what SaveThumb converts.
    F_PIC->Update(F_PIC);
    F_PIC->flb->setCurrentRow(row);
  }
  // Reads the combo box itself, which keeps its entries after the window closes;
  // SnapshotFolderThatCannotBeEnteredLeavesTheTitles relies on that when it calls this after
  // MakeThumb has returned.
  static std::vector<std::string> Titles() {
    std::vector<std::string> out;
    for (int i = 0; i < F_PIC_SEL->CB_GAME->count(); ++i) out.push_back(F_PIC_SEL->CB_GAME->itemText(i).toStdString());
    return out;
  }
  // Needs the whole title in its exact case. A failed ASSERT leaves this helper but not the test,
  // so the caller goes on with the game chosen before; of several failures, look at the first.
  static void Choose(const std::string& title) {
    const int i = F_PIC_SEL->CB_GAME->findText(QString::fromStdString(title));
    ASSERT_GE(i, 0) << title;
    F_PIC_SEL->CB_GAME->setCurrentIndex(i);
  }
  /// Opens the thumbnail window from the viewer, assigns the snapshot to
  /// each of `titles` in turn and closes the window.
  static void AssignThumbs(const std::vector<std::string>& titles) {
    // The reference to titles stays valid because the callback runs inside MakeThumb below, before
    // this function returns.
    WhenActive(F_PIC_SEL, [&] {
      for (const std::string& title : titles) {
        Choose(title);
        F_PIC_SEL->SaveThumb(F_PIC_SEL->B_OK);
      }
      F_PIC_SEL->HideProc(F_PIC_SEL->B_CANCEL);
    });
    F_PIC->MakeThumb(F_PIC->M_AATFSG);
  }
  // The fixed parts come to 22 + 4 + 9 = 35 characters, to which address and title are added. The
  // GIF tail holds 135, which leaves 100 for address and title together.
  static std::string Comment(const std::string& title) {
    return std::string("Zentrox Manager v1.0 (") + zt::product::HomePage + ") - " + title + " SnapShot";
  }
  std::vector<std::string> ThumbFiles() const {
    std::vector<std::string> out;
    for (const auto& e : zt::platform::FindFiles(thumbDir, "*.*", zt::platform::faArchive | zt::platform::faReadOnly))
      out.push_back(e.name);
    // Sorted by bytes, so that tests can compare with a fixed list whatever order the folder is
    // read in.
    std::sort(out.begin(), out.end());
    return out;
  }
};

TEST_F(ThumbAssign, FormHoldsItsControls) {
  ProgramWindows windows;
  TF_PIC_SEL* w = F_PIC_SEL;
  EXPECT_EQ(w->Caption(), "ZTMan");
  EXPECT_FALSE(w->isVisible());
  EXPECT_EQ(w->size(), QSize(225, 96));
  EXPECT_TRUE(w->windowFlags() & Qt::Tool);
  EXPECT_EQ(w->Back->geometry(), QRect(0, 0, 225, 96));
  // Qt stacks sibling widgets in child order, the first one lowest. A control created before Back
  // would be hidden behind it.
  EXPECT_EQ(w->children().indexOf(w->Back), 0) << "the background lies behind the others";
  // 8 + 209 + 8 = 225, so the label, like the combo box below it, keeps equal margins in the
  // window's width.
  EXPECT_EQ(w->L_S->geometry(), QRect(8, 8, 209, 16));
  EXPECT_EQ(w->L_S->text().toStdString(), "Select Game for this Snapshot");
  EXPECT_EQ(w->L_S->alignment(), Qt::AlignCenter);
  EXPECT_TRUE(w->L_S->font().bold());
  EXPECT_LE(w->L_S->font().pixelSize(), 13);  // smaller only where a stand-in font is wider
  EXPECT_LE(QFontMetrics(w->L_S->font()).horizontalAdvance(w->L_S->text()), 209);
  EXPECT_FALSE(w->L_S->autoFillBackground());
  // Position and width are pinned here; the height of the combo box is left open.
  EXPECT_EQ(w->CB_GAME->pos(), QPoint(8, 32));
  EXPECT_EQ(w->CB_GAME->width(), 209);
  EXPECT_FALSE(w->CB_GAME->isEditable());
  EXPECT_EQ(w->B_OK->geometry(), QRect(8, 64, 97, 25));
  EXPECT_EQ(w->B_OK->text().toStdString(), "&OK");
  EXPECT_TRUE(w->B_OK->font().bold());
  // The two buttons are not aligned: OK covers rows 64 to 88 and CANCEL 63 to 87, and their widths
  // are 97 and 99. Lining them up in the form makes this test fail.
  EXPECT_EQ(w->B_CANCEL->geometry(), QRect(120, 63, 99, 25));
  EXPECT_EQ(w->B_CANCEL->text().toStdString(), "&CANCEL");
  // Tab order: the games, OK, CANCEL.
  EXPECT_EQ(w->CB_GAME->nextInFocusChain(), w->B_OK);
  EXPECT_EQ(w->B_OK->nextInFocusChain(), w->B_CANCEL);
}

TEST_F(ThumbAssign, OffersFullNamesAndPreselectsTheGameOfTheScreenshot) {
  // SetUp clears the settings but not the play record, so a record left by another test would go
  // on counting here. The removal at the end is skipped when an ASSERT fails, which this one makes
  // up for.
  std::remove(zt::library::PlayRecordPath().c_str());
  AddRom("aof.zip");
  AddRom("mslug.zip");
  AddRom("zed.zip");
  // Gives a full name to mslug.zip alone; aof and zed are not in the game list and must fall back
  // to their archive names.
  WriteFile(romDir + "/gamelist.xml",
            "<gameList><game><path>./mslug.zip</path><name>Metal Slug</name></game></gameList>");
  AddSnapshot("ShOT1.BmP", 20, 10, Qt::red, Qt::blue);
  {
    // Ties the screenshot's full path to mslug.zip, which is how the window can know the game. The
    // block ends the record object before the program's windows start.
    zt::library::PlayRecord record(zt::library::PlayRecordPath());
    ASSERT_TRUE(record.RecordLaunch({"mslug.zip", 1800000000, 60, {snapDir + "ShOT1.BmP"}}));
  }
  ProgramWindows windows;
  ShowSnapshot(0);
  bool ran = false;
  WhenActive(F_PIC_SEL, [&] {
    ran = true;
    // The order ignores case: sorted by bytes, "Metal Slug" would come before "aof".
    EXPECT_EQ(Titles(), (std::vector<std::string>{"aof", "Metal Slug", "zed"}));
    EXPECT_EQ(F_PIC_SEL->CB_GAME->currentText().toStdString(), "Metal Slug") << "the screenshot's game";
    F_PIC_SEL->SaveThumb(F_PIC_SEL->B_OK);
    F_PIC_SEL->HideProc(F_PIC_SEL->B_CANCEL);
  });
  F_PIC->MakeThumb(F_PIC->M_AATFSG);
  EXPECT_TRUE(ran);
  // Written under the archive's title, the name the thumbnail is looked up by first.
  EXPECT_EQ(ThumbFiles(), (std::vector<std::string>{"mslug.GiF"}));
  std::remove(zt::library::PlayRecordPath().c_str());
}

TEST_F(ThumbAssign, CommentHasThirtyFiveCharactersBesidesAddressAndTitle) {
  EXPECT_EQ(TF_PIC_SEL::ThumbComment("My Game"), Comment("My Game"));
  // With an empty title what remains is the fixed text and the address, 35 characters plus the
  // address's length.
  EXPECT_EQ(TF_PIC_SEL::ThumbComment("").size(), 35u + std::string(zt::product::HomePage).size());
}

TEST_F(ThumbAssign, OpensCentredWithTheTitlesAndWritesTheThumbnail) {
  // Each underscore becomes one blank, so Big_Fight__2 is offered as "Big Fight  2" with two
  // blanks.
  AddRom("My_Game.zip");
  AddRom("Big_Fight__2.zip");
  AddRom("a.zip");
  AddSnapshot("s1.bmp", 20, 10, Qt::red, Qt::blue);
  AddSnapshot("s2.bmp", 16, 8, Qt::green, Qt::white);
  ProgramWindows windows;
  ShowSnapshot(0);
  // Gives the list a selection to lose: opening the window reads the list again, and the checks
  // below expect no selected and no current row.
  F_PIC->flb->SetSelected(1, true);
  // Moves the window off the centre first; otherwise the position check could pass without
  // MakeThumb placing anything.
  F_PIC_SEL->move(3, 4);
  windows.dialogs->Clear();
  bool ran = false;
  WhenActive(F_PIC_SEL, [&] {
    ran = true;
    const QSize screen = fw::ScreenSize();
    EXPECT_EQ(F_PIC_SEL->pos(), QPoint((screen.width() - F_PIC_SEL->OuterWidth()) / 2,
                                       (screen.height() - F_PIC_SEL->OuterHeight()) / 2));
    EXPECT_TRUE(F_PIC_SEL->isModal());
    EXPECT_EQ(Titles(), (std::vector<std::string>{"a", "Big Fight  2", "My Game"}));
    // This test records no launch for the screenshot, so the first title is preselected.
    EXPECT_EQ(F_PIC_SEL->CB_GAME->currentIndex(), 0);
    // The viewer's list was read again: its selection is gone, the picture stays.
    EXPECT_EQ(F_PIC->flb->ItemIndex(), -1);
    EXPECT_EQ(F_PIC->flb->selectedItems().size(), 0);
    EXPECT_EQ(F_PIC->img->Picture().Width(), 20);

    Choose("My Game");
    // A real click also tests that the button is connected to its handler, which the direct
    // SaveThumb calls elsewhere pass by.
    QTest::mouseClick(F_PIC_SEL->B_OK, Qt::LeftButton);
    EXPECT_TRUE(F_PIC_SEL->isVisible()) << "stays open";
    // thumbDir ends in a slash, as snapDir does, while AddRom adds one after romDir.
    const std::string file = thumbDir + "My Game.GiF";
    const std::string bytes = ReadFile(file);
    ASSERT_GE(bytes.size(), 140u);
    // The last 140 bytes are 3 of block header, 135 of comment padded with blanks, and 2 that end
    // the block and the file.
    EXPECT_EQ(bytes.substr(bytes.size() - 140), GifTail(Comment("My Game")));
    GifInfo gif = ReadGif(file);
    ASSERT_TRUE(gif.ok);
    EXPECT_EQ(gif.width, 20);
    EXPECT_EQ(gif.pixels.front(), qRgb(255, 0, 0));

    // Again with another snapshot: the same file is overwritten, "Done!" again.
    F_PIC->flb->setCurrentRow(1);
    Choose("My Game");
    QTest::mouseClick(F_PIC_SEL->B_OK, Qt::LeftButton);
    gif = ReadGif(file);
    ASSERT_TRUE(gif.ok);
    // 16 is the width of s2.bmp; the first thumbnail, from s1.bmp, was 20 wide. The file therefore
    // holds the new picture and not the old one.
    EXPECT_EQ(gif.width, 16);
    EXPECT_EQ(gif.pixels.front(), qRgb(0, 255, 0));

    Choose("Big Fight  2");
    F_PIC_SEL->SaveThumb(F_PIC_SEL->B_OK);
    // The 89a signature matters because comment extensions belong to that version of GIF.
    EXPECT_EQ(ReadFile(thumbDir + "Big Fight  2.GiF").substr(0, 6), "GIF89a");

    QTest::mouseClick(F_PIC_SEL->B_CANCEL, Qt::LeftButton);
    EXPECT_FALSE(F_PIC_SEL->isVisible());
  });
  F_PIC->MakeThumb(F_PIC->M_AATFSG);
  EXPECT_TRUE(ran);
  EXPECT_FALSE(F_PIC_SEL->isVisible());
  // Three saves give three messages, although the second one overwrote the first file and just two
  // files exist.
  EXPECT_EQ(windows.dialogs->Texts(), (std::vector<std::string>{" Thumb for My Game Done!", " Thumb for My Game Done!",
                                                                 " Thumb for Big Fight  2 Done!"}));
  for (const ShownBox& box : windows.dialogs->boxes) EXPECT_EQ(box.caption, "Zentrox Manager");
  EXPECT_EQ(ThumbFiles(), (std::vector<std::string>{"Big Fight  2.GiF", "My Game.GiF"}));
}

// The text as it reads (no-break and zero-width spaces taken as what they show).
QString Readable(QString text) {
  // Changes a copy, and can shorten it where zero-width spaces go. Positions taken from the raw
  // text do not fit the result.
  return text.replace(QChar(0x00A0), ' ').remove(QChar(0x200B));
}

// The lines of the label's text as the label lays them out (word wrap), each
// checked to fit into the label: nothing is cut off.
std::vector<QString> LaidOutLines(const QLabel& label) {
  // The raw text is laid out, not the readable one: no-break and zero-width spaces decide where a
  // line may end.
  const QString text = label.text();
  QTextLayout layout(text, label.font());
  QTextOption option;
  option.setWrapMode(label.wordWrap() ? QTextOption::WordWrap : QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.beginLayout();
  std::vector<QString> lines;
  const int width = label.contentsRect().width();
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    // A line has no extent until its width is set, so this must come before its text range and
    // natural width are read and before the next line is created.
    line.setLineWidth(width);
    EXPECT_LE(line.naturalTextWidth(), width) << "cut off: " << Readable(text.mid(line.textStart(), line.textLength())).toStdString();
    // textStart and textLength count in the raw text, so the piece is cut out first and made
    // readable afterwards.
    lines.push_back(Readable(text.mid(line.textStart(), line.textLength())).trimmed());
  }
  layout.endLayout();
  // Allows one pixel for rounding: two lines with a spacing of 16 need 32 pixels and pass in a
  // label 31 high.
  EXPECT_LE(int(lines.size()) * QFontMetrics(label.font()).lineSpacing(), label.contentsRect().height() + 1);
  return lines;
}

// In the real message box, " Thumb for <title> Done!" reads as one paragraph:
// a long title never stands on a line of its own.
TEST_F(ThumbAssign, DoneMessageKeepsALongTitleInItsSentence) {
  TestApp();
  const QFontMetrics metrics(QApplication::font());
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
  // Half the screen, at most 500 pixels. On a screen 1920 wide this gives 500, so the second title
  // is about 475 wide and must stay on one line, while the third, about 2496, is wider than the
  // screen and has to wrap.
  const int usual = std::min(screen / 2, 500);
  // Adds letters until the width is reached, so the result is at most one M too wide. It starts
  // with "Title" because the check of the first line looks for that word.
  auto titleOfWidth = [&](int width) {
    std::string title = "Title";
    while (metrics.horizontalAdvance(QString::fromStdString(title)) < width) title += 'M';
    return title;
  };
  struct Case { std::string title; bool oneLine; };
  const Case cases[] = {{"Title of a Game", true}, {titleOfWidth(usual * 95 / 100), true},
                        {titleOfWidth(screen * 13 / 10), false}};
  for (const Case& c : cases) {
    AddRom(c.title + ".zip");
    AddSnapshot("s.bmp", 8, 8);
    ProgramWindows windows;
    ShowSnapshot(0);
    const QString message = QString::fromStdString(" Thumb for " + c.title + " Done!");
    std::vector<QString> lines;
    bool seen = false;
    WhenActive(F_PIC_SEL, [&] {
      Choose(c.title);
      // Takes the recording provider out so that a real message box appears. It is kept here and
      // put back after the save, since later messages are to be recorded again.
      std::unique_ptr<fw::DialogProvider> recording = fw::SetDialogProvider(nullptr);
      QTimer timer;
      // SaveThumb does not return while the box is open, so a timer has to find it, measure it and
      // close it from inside the box's event loop.
      QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // The cast gives null while the thumbnail window is still the active modal one. The seen
        // flag keeps later ticks from handling the box twice.
        if (!box || !box->isVisible() || seen) return;
        seen = true;
        // A message box has more than one label, so the right one is found by its readable text.
        for (QLabel* label : box->findChildren<QLabel*>())
          if (Readable(label->text()) == message) {
            lines = LaidOutLines(*label);
            // A short message is shown exactly as it is.
            if (c.title.size() < 20) {
              EXPECT_EQ(label->text(), message);
            }
          }
        // Clicked even when no label matched: otherwise SaveThumb would never return. The empty
        // lines are reported further down.
        box->button(QMessageBox::Ok)->click();
      });
      timer.start(10);
      F_PIC_SEL->SaveThumb(F_PIC_SEL->B_OK);
      timer.stop();
      fw::SetDialogProvider(std::move(recording));
      F_PIC_SEL->HideProc(F_PIC_SEL->B_CANCEL);
    });
    F_PIC->MakeThumb(F_PIC->M_AATFSG);
    // Prints the title's length, as the title itself can be hundreds of letters long.
    ASSERT_TRUE(seen) << c.title.size();
    ASSERT_FALSE(lines.empty()) << "no label shows the message";
    for (const QString& line : lines) EXPECT_NE(line.toStdString(), c.title);
    EXPECT_TRUE(lines.front().startsWith("Thumb for Title")) << lines.front().toStdString();
    if (c.oneLine) EXPECT_EQ(lines.size(), 1u) << c.title.size();
    else EXPECT_GE(lines.size(), 2u) << c.title.size();
    // The folders are shared by the three rounds; an archive left here would be offered in the
    // next one.
    std::remove((romDir + "/" + c.title + ".zip").c_str());
  }
}

// A title from an archive name that is not UTF-8 names its thumbnail by the
// same bytes, so that hovering the title finds it.
TEST_F(ThumbAssign, WritesTheThumbnailUnderTheTitlesExactBytes) {
  // Neither name is valid UTF-8. Decoding to a QString replaces the stray byte, so the displayed
  // text cannot give the file name back; the thumbnail must get its name from the original bytes.
  for (const std::string& title : {std::string("caf\xE9"), std::string("bad\xFF")}) {
    AddRom(title + ".zip");
    AddSnapshot("s.bmp", 8, 8);
    ProgramWindows windows;
    ShowSnapshot(0);
    AssignThumbs({title});
    EXPECT_TRUE(zt::platform::ExactEntry(thumbDir + title + ".GiF").isFile) << title;
    EXPECT_EQ(ThumbFiles(), std::vector<std::string>{title + ".GiF"});
    // Both files go before the next round, which expects exactly one thumbnail in the folder.
    std::remove((thumbDir + title + ".GiF").c_str());
    std::remove((romDir + "/" + title + ".zip").c_str());
  }
}

TEST_F(ThumbAssign, LongTitleMovesTheCommentBeforeTheImage) {
  // The address must be no longer than 100 characters, or this unsigned subtraction would wrap to
  // a huge number.
  const size_t room = 100 - std::string(zt::product::HomePage).size();  // address + title up to 100 fit
  const std::string fits(room, 'F');
  const std::string over(room + 1, 'O');
  AddRom(fits + ".zip");
  AddRom(over + ".zip");
  AddSnapshot("s.bmp", 8, 8);
  ProgramWindows windows;
  ShowSnapshot(0);
  AssignThumbs({fits, over});
  ASSERT_EQ(Comment(fits).size(), 135u);

  const std::string a = ReadFile(thumbDir + fits + ".GiF");
  ASSERT_GE(a.size(), 140u);
  EXPECT_EQ(a.substr(a.size() - 140), GifTail(Comment(fits)));
  // A comment of exactly 135 characters needs no padding, so it reads back without blanks.
  EXPECT_EQ(ReadGif(thumbDir + fits + ".GiF").comments, std::vector<std::string>{Comment(fits)});

  const std::string b = ReadFile(thumbDir + over + ".GiF");
  ASSERT_GE(b.size(), 140u);
  // The 136 letters just stand for a comment that is too long: GifTail then gives 135 blanks, as
  // the program must.
  EXPECT_EQ(b.substr(b.size() - 140), GifTail(std::string(136, 'x')));  // 135 blanks
  // The order shows the places: the full comment of 136 characters comes first, the blank one in
  // the tail last.
  EXPECT_EQ(ReadGif(thumbDir + over + ".GiF").comments,
            (std::vector<std::string>{Comment(over), std::string(135, ' ')}));
  EXPECT_EQ(windows.dialogs->Texts().size(), 2u);  // the two "Done!"
}

TEST_F(ThumbAssign, EmptyRomListGivesNoTitlesAndOkJustCloses) {
  AddSnapshot("s.bmp");
  ProgramWindows windows;
  // Comes from making the windows, when the ROM folder is first read. It must be checked before
  // Clear, after which the test expects no dialog at all.
  ASSERT_EQ(windows.dialogs->Texts(), std::vector<std::string>{"No Archives Found!"});
  ShowSnapshot(0);
  windows.dialogs->Clear();
  bool ran = false;
  WhenActive(F_PIC_SEL, [&] {
    ran = true;
    EXPECT_EQ(F_PIC_SEL->CB_GAME->count(), 0);
    EXPECT_EQ(F_PIC_SEL->CB_GAME->currentIndex(), -1);
    // With index -1 there is no game to name a file after, so OK closes the window instead of
    // leaving it open as it does after a save.
    QTest::mouseClick(F_PIC_SEL->B_OK, Qt::LeftButton);
    EXPECT_FALSE(F_PIC_SEL->isVisible());
  });
  F_PIC->MakeThumb(F_PIC->M_AATFSG);
  EXPECT_TRUE(ran);
  EXPECT_TRUE(windows.dialogs->boxes.empty());
  EXPECT_TRUE(ThumbFiles().empty());
}

TEST_F(ThumbAssign, PictureThatCannotBeGifWritesNothingAndStaysOpen) {
  AddRom("game.zip");
  // Its 40 x 30 = 1200 pixels all differ in colour, far more than the 256 a GIF palette holds. The
  // viewer's own Save as Gif reduces such a picture, whereas the thumbnail window refuses it
  // without a message.
  AddManyColourSnapshot("many.bmp");
  ProgramWindows windows;
  windows.dialogs->Clear();
  WhenActive(F_PIC_SEL, [&] {
    F_PIC_SEL->SaveThumb(F_PIC_SEL->B_OK);  // nothing shown in the viewer yet
    EXPECT_TRUE(F_PIC_SEL->isVisible());
    // The modal window blocks the user from the viewer, but not calls from code, so the picture
    // can be changed while it is open.
    ShowSnapshot(0);
    ASSERT_EQ(F_PIC->img->Picture().Width(), 40);
    F_PIC_SEL->SaveThumb(F_PIC_SEL->B_OK);
    EXPECT_TRUE(F_PIC_SEL->isVisible());
  });
  F_PIC->MakeThumb(F_PIC->M_AATFSG);
  EXPECT_TRUE(windows.dialogs->boxes.empty());
  EXPECT_TRUE(ThumbFiles().empty());
}

TEST_F(ThumbAssign, MissingThumbFolderIsReportedWithoutDone) {
  AddRom("game.zip");
  AddSnapshot("s.bmp");
  ProgramWindows windows;
  ShowSnapshot(0);
  // ThumbDir is the program's folder in use, thumbDir the fixture's preset. Changing it after the
  // start leaves the stored setting alone.
  ThumbDir = thumbDir + "missing/";
  windows.dialogs->Clear();
  WhenActive(F_PIC_SEL, [&] { F_PIC_SEL->SaveThumb(F_PIC_SEL->B_OK); });
  F_PIC->MakeThumb(F_PIC->M_AATFSG);
  EXPECT_TRUE(windows.dialogs->Texts("message").empty());
  const auto errors = windows.dialogs->Texts("error");
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Cannot create file " + thumbDir + "missing/game.GiF"), std::string::npos) << errors[0];
}

TEST_F(ThumbAssign, ThumbnailOfAnotherLetterCaseIsOverwrittenInPlace) {
  AddRom("game.zip");
  AddSnapshot("s.bmp", 12, 6);
  // Not a GIF, so reading a width of 12 afterwards proves that the content was replaced. On a file
  // system that tells case apart, writing game.GiF would leave two files.
  WriteFile(thumbDir + "game.gif", "old thumbnail");
  ProgramWindows windows;
  ShowSnapshot(0);
  WhenActive(F_PIC_SEL, [&] { F_PIC_SEL->SaveThumb(F_PIC_SEL->B_OK); });
  F_PIC->MakeThumb(F_PIC->M_AATFSG);
  EXPECT_EQ(ThumbFiles(), std::vector<std::string>{"game.gif"});
  EXPECT_EQ(ReadGif(thumbDir + "game.gif").width, 12);
}

TEST_F(ThumbAssign, SnapshotFolderThatCannotBeEnteredLeavesTheTitles) {
  AddRom("one.zip");
  AddSnapshot("s.bmp");
  ProgramWindows windows;
  ASSERT_TRUE(Activate(F_PIC));
  // The empty callback just lets the window open, fill its titles and be hidden by WhenActive.
  WhenActive(F_PIC_SEL, [] {});
  F_PIC->MakeThumb(F_PIC->M_AATFSG);
  ASSERT_EQ(Titles(), std::vector<std::string>{"one"});
  AddRom("two.zip");
  F_ZTMAN->UpdateRoms(F_ZTMAN);
  // The viewer is made active while its folder still exists. Activating it later would read the
  // missing folder and add an error of its own to the count.
  ASSERT_TRUE(Activate(F_PIC));
  SnapShotDir = snapDir + "gone/";
  windows.dialogs->Clear();
  size_t errorsWhileOpen = 0;
  // Counted while the window is open, because the viewer can become active again once it closes
  // and then reads the folder once more.
  WhenActive(F_PIC_SEL, [&] { errorsWhileOpen = windows.dialogs->Texts("error").size(); });
  F_PIC->MakeThumb(F_PIC->M_AATFSG);
  // The ROM list already holds "two", but the failed folder read leaves the combo box as the first
  // opening filled it.
  EXPECT_EQ(Titles(), std::vector<std::string>{"one"});
  EXPECT_EQ(errorsWhileOpen, 1u);
  // With the folder back, the next opening offers the new list.
  SnapShotDir = snapDir;
  ASSERT_TRUE(Activate(F_PIC));
  WhenActive(F_PIC_SEL, [] {});
  F_PIC->MakeThumb(F_PIC->M_AATFSG);
  EXPECT_EQ(Titles(), (std::vector<std::string>{"one", "two"}));
  F_PIC->hide();
}

} // namespace
