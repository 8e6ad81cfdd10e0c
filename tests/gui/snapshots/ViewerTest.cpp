// The snapshot viewer: its form, placement, list, loading, the two save
// actions through a scripted save dialog, deleting, and its popup menu.
#include <QApplication>
#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <sys/stat.h>
#include <algorithm>
#include <cstdlib>
#include <set>
#include "SnapshotFixture.h"
#include "support/Product.h"

using namespace zt::test;

namespace {

// Checks the snapshot viewer F_PIC through its list, the picture it shows and the files that its
// save and delete actions leave behind. Tests place snapshots and settings before making
// ProgramWindows, then read the folder through Update or a real activation; choosing a row loads
// the picture. The saves work on the shown picture, while deleting works on the selected rows, so
// a picture can outlive its file. windows.dialogs stands between the program and the user: onSave
// and answers script the replies, and the recorded boxes and requests are compared afterwards.
// Clear separates earlier messages from those under test.
class Viewer : public SnapshotTest {
 protected:
  /// Reads the list as an activation does and makes row `row` current (loading it).
  void ListAndLoad(int row) {
    F_PIC->Update(F_PIC);
    F_PIC->flb->setCurrentRow(row);
  }
  static std::vector<std::string> Listed() { return F_PIC->flb->Names(); }
  // Unlike a thumbnail's comment it names no game and has no brackets round the address: 23 fixed
  // characters, then the address.
  static std::string ViewerComment() { return std::string("Zentrox Manager v1.0 - ") + zt::product::HomePage; }
};

// The default "<missing>" tells a value that was never stored from one stored as empty.
std::string Stored(const std::string& name) {
  return RegReadStr(HKEY_CURRENT_USER, ZtRegKey, name, "<missing>");
}

TEST_F(Viewer, FormHoldsItsControlsAndMenu) {
  ProgramWindows windows;
  EXPECT_EQ(F_PIC->Caption(), "SnapShot");
  EXPECT_FALSE(F_PIC->isVisible());
  EXPECT_EQ(F_PIC->size(), QSize(486, 241));
  EXPECT_EQ(F_PIC->Color(), QColor(Qt::black));
  EXPECT_EQ(F_PIC->font().pixelSize(), 11);
  EXPECT_EQ(F_PIC->Back->geometry(), QRect(0, 0, 486, 241));
  // The picture ends at 8 + 320 = 328 and the list starts 8 pixels further on, at 336.
  EXPECT_EQ(F_PIC->img->geometry(), QRect(8, 8, 320, 224));
  EXPECT_EQ(F_PIC->flb->geometry(), QRect(336, 8, 145, 225));
  EXPECT_EQ(F_PIC->flb->Mask(), "*.bmp");
  EXPECT_EQ(F_PIC->flb->selectionMode(), QAbstractItemView::ExtendedSelection);
  // Back lies behind the picture and the list.
  const QObjectList& children = F_PIC->children();
  // Compares positions instead of asking for index 0, because the form may have other children
  // before Back. Qt paints earlier siblings below later ones.
  EXPECT_LT(children.indexOf(F_PIC->Back), children.indexOf(F_PIC->img));
  EXPECT_LT(children.indexOf(F_PIC->Back), children.indexOf(F_PIC->flb));

  std::vector<std::string> items;
  // Puts object name, text and shortcut into one string per action, so a single comparison covers
  // their order too. PortableText keeps the shortcut names free of the user's language.
  for (QAction* a : F_PIC->PopSS->actions())
    items.push_back(a->objectName().toStdString() + "|" + a->text().toStdString() + "|" +
                    a->shortcut().toString(QKeySequence::PortableText).toStdString());
  EXPECT_EQ(items, (std::vector<std::string>{"M_AATFSG|Assign as Thumb for Selected Game|Alt+T",
                                             "M_SAJ|Save as Jpeg|Alt+J", "SaveasGif1|Save as Gif|Alt+G",
                                             "M_Delete|Delete|Del"}));
  for (QAction* a : F_PIC->PopSS->actions()) {
    // A closed popup menu does not make its shortcuts work. The window must hold the actions as
    // well, with a shortcut context that covers the whole window.
    EXPECT_TRUE(F_PIC->actions().contains(a)) << a->objectName().toStdString();
    EXPECT_EQ(a->shortcutContext(), Qt::WindowShortcut) << a->objectName().toStdString();
  }
}

TEST_F(Viewer, PlacementFollowsFxFyAndExitStoresThem) {
  const QSize screen = fw::ScreenSize();
  const int cx = (screen.width() - 486) / 2;
  const int cy = (screen.height() - 241) / 2;
  struct Case { std::string fx, fy; int x, y; };  // "" leaves the value unset
  // Each coordinate is judged alone: one that is unset, not a number, negative or too large is
  // replaced by the centred one. On a screen of 1280 x 800 the centre is 397, 279; FX may go up to
  // 1280 - 486 = 794, and 795 is centred again. "0x10" is read as hexadecimal, 16.
  const Case cases[] = {{"", "", cx, cy}, {"10", "20", 10, 20}, {"-10", "20", cx, 20},
                        {"10", "99999", 10, cy}, {"abc", "0x10", cx, 16},
                        {std::to_string(screen.width() - 486), "0", screen.width() - 486, 0},
                        {std::to_string(screen.width() - 485), "0", cx, 0}};
  for (const Case& c : cases) {
    SetUp();  // a fresh hive with the paths only
    // Settings have to be stored before ProgramWindows is made, because the form takes its place
    // from them at the start.
    if (!c.fx.empty()) PresetSetting("FX", c.fx);
    if (!c.fy.empty()) PresetSetting("FY", c.fy);
    ProgramWindows windows;
    EXPECT_EQ(F_PIC->Left(), c.x) << c.fx;
    EXPECT_EQ(F_PIC->Top(), c.y) << c.fy;
  }
  {
    // The block ends this run of the program, and that is when the position is stored. The values
    // are read, and a second run started, after it.
    ProgramWindows windows;
    F_PIC->move(33, 44);
  }
  EXPECT_EQ(Stored("FX"), "33");
  EXPECT_EQ(Stored("FY"), "44");
  ProgramWindows again;
  EXPECT_EQ(F_PIC->pos(), QPoint(33, 44));
}

TEST_F(Viewer, ActivationListsTheSnapshotsSortedAndFresh) {
  AddSnapshot("ShOT2.BmP");
  AddSnapshot("b.bmp", 64, 16);
  AddSnapshot("A.bmp");
  // This file and the next two entries must not be listed: one has the wrong extension, one is
  // hidden by its leading dot and one is a folder. ShOT2.BmP does match, as the mask ignores case.
  WriteFile(snapDir + "notes.txt", "x");
  WriteFile(snapDir + ".hidden.bmp", "x");
  zt::platform::CreateDirs(snapDir + "folder.bmp");
  ProgramWindows windows;
  ASSERT_TRUE(Activate(F_PIC));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A.bmp", "b.bmp", "ShOT2.BmP"}));
  // A file added later shows at the next activation; the selection does not
  // survive, and the picture shown stays although the list gets the focus.
  F_PIC->flb->setFocus();
  F_PIC->flb->setCurrentRow(1);
  // Row 1 is b.bmp, the one that is 64 wide; the others have the default 32. The width therefore
  // tells below which picture is shown.
  ASSERT_EQ(F_PIC->img->Picture().Width(), 64);
  AddSnapshot("c.bmp");
  // The viewer has to lose the activation first. Activate returns at once for a window that is
  // active already, and the list would not be read again.
  ASSERT_TRUE(Activate(F_ZTMAN));
  ASSERT_TRUE(Activate(F_PIC));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"A.bmp", "b.bmp", "c.bmp", "ShOT2.BmP"}));
  EXPECT_TRUE(F_PIC->flb->hasFocus());
  // A Qt item view that gets the focus without a current item can choose one itself. That would
  // load A.bmp and change the picture's width from 64 to 32.
  EXPECT_EQ(F_PIC->flb->ItemIndex(), -1);
  EXPECT_TRUE(F_PIC->flb->selectedItems().isEmpty());
  EXPECT_EQ(F_PIC->img->Picture().Width(), 64);
  F_PIC->hide();
  F_ZTMAN->hide();
}

TEST_F(Viewer, UntilAScreenshotIsChosenThePictureAreaSaysWhatToDoAndTheListTakesTheSkinsColours) {
  AddSnapshot("a.bmp", 30, 20);
  ProgramWindows windows;
  auto* hint = F_PIC->findChild<QLabel*>("hint");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->text().toStdString(), "Choose a screenshot. Right-click for Save, Delete and Thumbnail");
  EXPECT_EQ(hint->geometry(), F_PIC->img->geometry());
  // A child widget counts as visible just when its window is shown too, so the check of the hint
  // needs the viewer on screen.
  F_PIC->show();
  EXPECT_TRUE(hint->isVisible());
  // The game titles' colours before a skin sets its own, on the window's black.
  const QPalette list = F_PIC->flb->palette();
  EXPECT_EQ(list.color(QPalette::Base), QColor(Qt::black));
  EXPECT_EQ(list.color(QPalette::Text), QColor(255, 0, 0));
  EXPECT_EQ(list.color(QPalette::Highlight), QColor(255, 255, 0));
  EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(255, 0, 0));

  // Six different colours show which one goes where: the second becomes the text of both list and
  // hint, the third the list's highlight.
  SkinLook look;
  look.colours = SkinColours{QColor(1, 2, 3), QColor(10, 20, 30), QColor(40, 50, 60),
                             QColor(7, 8, 9),  QColor(4, 5, 6),   QColor(7, 7, 7)};
  F_PIC->ApplySkinLook(look);
  EXPECT_EQ(F_PIC->flb->palette().color(QPalette::Text), QColor(10, 20, 30));
  EXPECT_EQ(F_PIC->flb->palette().color(QPalette::Highlight), QColor(40, 50, 60));
  EXPECT_EQ(hint->palette().color(QPalette::WindowText), QColor(10, 20, 30));
  F_PIC->ApplySkinLook(SkinLook{});  // a skin without colours keeps them
  EXPECT_EQ(F_PIC->flb->palette().color(QPalette::Text), QColor(10, 20, 30));

  // Loading a picture has to hide the hint, since both take up the same rectangle.
  ListAndLoad(0);
  ASSERT_EQ(F_PIC->img->Picture().Width(), 30);
  EXPECT_FALSE(hint->isVisible()) << "the picture shows in its place";
  F_PIC->hide();
}

TEST_F(Viewer, NamesDifferingInCaseAreBothListedInNaturalOrder) {
  for (const char* name : {"ShOT10.BmP", "ShOT2.BmP", "shot2.bmp", "ShOT1.BmP", "ShOT02.BmP", "a.bmp"})
    AddSnapshot(name);
  ProgramWindows windows;
  F_PIC->Update(F_PIC);
  // Digits compare as numbers, so 2 comes before 10. ShOT2 and shot2 are equal but for case and
  // are kept apart by it, and ShOT02, the same number with a leading zero, follows both.
  EXPECT_EQ(Listed(),
            (std::vector<std::string>{"a.bmp", "ShOT1.BmP", "ShOT2.BmP", "shot2.bmp", "ShOT02.BmP", "ShOT10.BmP"}));
  // Each one is its own file: deleting one leaves the other spelling.
  F_PIC->flb->setCurrentRow(3);
  // Row 3 is shot2.bmp. A delete that looked the file up without regard to case could take
  // ShOT2.BmP instead.
  F_PIC->DelPic(F_PIC->M_Delete);
  EXPECT_TRUE(zt::platform::EntryExists(snapDir + "ShOT2.BmP"));
  EXPECT_EQ(Listed(), (std::vector<std::string>{"a.bmp", "ShOT1.BmP", "ShOT2.BmP", "ShOT02.BmP", "ShOT10.BmP"}));
}

TEST_F(Viewer, EmptyOrMissingFolderLeavesTheList) {
  AddSnapshot("one.bmp");
  ProgramWindows windows;
  F_PIC->Update(F_PIC);
  ASSERT_EQ(Listed(), std::vector<std::string>{"one.bmp"});
  windows.dialogs->Clear();
  SnapShotDir = "";
  AddSnapshot("two.bmp");
  F_PIC->Update(F_PIC);  // stays on its folder, read again
  EXPECT_EQ(Listed(), (std::vector<std::string>{"one.bmp", "two.bmp"}));
  // A folder that cannot be entered gives one error that names it. The list keeps the files of the
  // last folder that could be read.
  SnapShotDir = snapDir + "gone/";
  F_PIC->Update(F_PIC);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"one.bmp", "two.bmp"}));
  ASSERT_EQ(windows.dialogs->Texts("error").size(), 1u);
  EXPECT_NE(windows.dialogs->Texts("error")[0].find("gone"), std::string::npos);
}

TEST_F(Viewer, SelectingLoadsThePictureUnscaled) {
  AddSnapshot("a.bmp", 32, 24, Qt::red, Qt::blue);
  // Larger than the 320 x 224 picture area in both directions, so any scaling or resizing of the
  // control would show.
  AddSnapshot("b.bmp", 400, 300, Qt::green, Qt::yellow);
  ProgramWindows windows;
  windows.dialogs->Clear();
  ListAndLoad(1);
  const fw::TPicture& picture = F_PIC->img->Picture();
  EXPECT_EQ(picture.Width(), 400);
  EXPECT_EQ(picture.Height(), 300);
  EXPECT_EQ(F_PIC->img->size(), QSize(320, 224));  // clipped, not resized
  EXPECT_EQ(QColor(picture.DisplayImage().pixel(0, 0)), QColor(Qt::green));
  // Column 399 lies outside the visible part. Finding its colour shows that the whole picture is
  // kept and merely clipped on screen.
  EXPECT_EQ(QColor(picture.DisplayImage().pixel(399, 0)), QColor(Qt::yellow));
  F_PIC->flb->setCurrentRow(0);
  EXPECT_EQ(F_PIC->img->Picture().Width(), 32);
  // The call of front() is evaluated just when the check fails, and then there is an error to
  // show.
  EXPECT_TRUE(windows.dialogs->Texts("error").empty()) << windows.dialogs->Texts("error").front();
}

TEST_F(Viewer, BadOrVanishedFileKeepsThePicture) {
  AddSnapshot("a.bmp", 32, 24);
  WriteFile(snapDir + "bad.bmp", "not a bitmap at all");
  AddSnapshot("gone.bmp", 50, 50);
  ProgramWindows windows;
  ListAndLoad(0);  // a.bmp
  windows.dialogs->Clear();
  F_PIC->flb->setCurrentRow(1);  // bad.bmp
  ASSERT_EQ(windows.dialogs->Texts("error").size(), 1u) << "one report for one click";
  // The bad file is reported in the dialog, yet the width of 32 below shows that a.bmp stays on
  // display.
  EXPECT_EQ(windows.dialogs->Texts("error")[0], "Bitmap image is not valid.");
  EXPECT_EQ(F_PIC->img->Picture().Width(), 32);
  // Removed after the list was read and without a new Update, so row 2 still names a file that no
  // longer exists. This case is passed over without a message, unlike a damaged file.
  std::remove((snapDir + "gone.bmp").c_str());
  windows.dialogs->Clear();
  F_PIC->flb->setCurrentRow(2);  // listed, but no longer there
  EXPECT_TRUE(windows.dialogs->boxes.empty());
  EXPECT_EQ(F_PIC->img->Picture().Width(), 32);
}

TEST_F(Viewer, SavesAsProgressiveJpegWithTheDialogsDefaultExtension) {
  AddSnapshot("a.bmp", 64, 48);
  const std::string out = TempPath("out");
  ProgramWindows windows;
  ListAndLoad(0);
  windows.dialogs->Clear();
  // The scripted answer has no extension; the file is expected as shot.JpG, with the default
  // extension added.
  windows.dialogs->onSave = [&](const fw::FileDialogOptions&) { return std::optional<std::string>(out + "/shot"); };
  F_PIC->SaveAsJpeg(F_PIC->M_SAJ);
  ASSERT_EQ(windows.dialogs->saveRequests.size(), 1u);
  EXPECT_EQ(windows.dialogs->saveRequests[0].filter, "Jpeg Image|*.jpg");
  EXPECT_EQ(windows.dialogs->saveRequests[0].defaultExt, "JpG");
  const JpegInfo jpeg = ReadJpeg(out + "/shot.JpG");
  ASSERT_TRUE(jpeg.ok);
  EXPECT_EQ(jpeg.width, 64);
  EXPECT_EQ(jpeg.height, 48);
  EXPECT_TRUE(jpeg.progressive);
  // Quality 75 halves the standard luminance table (16, 11).
  EXPECT_EQ(jpeg.lumaDc, 8);
  // Half of 11 is 5.5, which libjpeg rounds up: (11 * 50 + 50) / 100 = 6. Another quality setting
  // would change both entries.
  EXPECT_EQ(jpeg.lumaFirstAc, 6);
  EXPECT_TRUE(windows.dialogs->boxes.empty());
}

TEST_F(Viewer, SavesAsGifWithTheProgramsComment) {
  AddSnapshot("a.bmp", 20, 10, Qt::red, Qt::blue);
  const std::string out = TempPath("out");
  ProgramWindows windows;
  ListAndLoad(0);
  windows.dialogs->Clear();
  windows.dialogs->onSave = [&](const fw::FileDialogOptions&) { return std::optional<std::string>(out + "/shot"); };
  F_PIC->SaveAsGif(F_PIC->SaveasGif1);
  ASSERT_EQ(windows.dialogs->saveRequests.size(), 1u);
  EXPECT_EQ(windows.dialogs->saveRequests[0].filter, "GIF Image|*.Gif");
  EXPECT_EQ(windows.dialogs->saveRequests[0].defaultExt, "GiF");
  const std::string bytes = ReadFile(out + "/shot.GiF");
  ASSERT_GE(bytes.size(), 140u);
  // ViewerComment is shorter than the 135 characters of the tail, so GifTail fills it up with
  // blanks and the file must do the same.
  EXPECT_EQ(bytes.substr(bytes.size() - 140), GifTail(ViewerComment()));
  const GifInfo gif = ReadGif(out + "/shot.GiF");
  ASSERT_TRUE(gif.ok);
  EXPECT_EQ(gif.width, 20);
  EXPECT_EQ(gif.height, 10);
  // Guards the indexing below. With 20 pixels to a row, index 0 is the first pixel of the red half
  // and index 19 the last of the blue half.
  ASSERT_EQ(gif.pixels.size(), 200u);
  EXPECT_EQ(gif.pixels[0], qRgb(255, 0, 0));
  EXPECT_EQ(gif.pixels[19], qRgb(0, 0, 255));
  EXPECT_TRUE(windows.dialogs->boxes.empty());
}

TEST_F(Viewer, TheDialogsProposeTheShownPicturesNameWithTheirOwnExtension) {
  AddSnapshot("a.bmp", 64, 48);
  AddSnapshot("ShOT2.BmP", 30, 20);
  const std::string out = TempPath("out");
  ProgramWindows windows;
  ListAndLoad(0);
  windows.dialogs->onSave = [&](const fw::FileDialogOptions&) { return std::optional<std::string>(out + "/x.jpg"); };
  F_PIC->SaveAsJpeg(F_PIC->M_SAJ);
  // Before the first save there is no folder to propose, so the name stands alone. It comes from
  // the shown a.bmp, with the dialog's extension in place of its own.
  EXPECT_EQ(windows.dialogs->saveRequests[0].fileName, "a.JpG");
  // A cancelled use changes nothing; the folder saved into last is kept.
  windows.dialogs->onSave = [](const fw::FileDialogOptions&) { return std::optional<std::string>(); };
  F_PIC->SaveAsGif(F_PIC->SaveasGif1);
  // The folder is the one of the last save, but the name comes from the shown picture again and
  // not from x.jpg, the name typed before.
  EXPECT_EQ(windows.dialogs->saveRequests[1].fileName, out + "/a.GiF") << "never the other format's name";
  EXPECT_EQ(ReadFile(out + "/x.jpg.GiF"), "<missing>");
  // Another screenshot shown: its name; the same name again replaces the file unasked.
  ListAndLoad(1);
  WriteFile(out + "/ShOT2.JpG", "old");
  // Accepts the proposal as it is. It already ends in .JpG, so nothing is added and the save meets
  // the old file of that name.
  windows.dialogs->onSave = [](const fw::FileDialogOptions& o) { return std::optional<std::string>(o.fileName); };
  windows.dialogs->Clear();
  F_PIC->SaveAsJpeg(F_PIC->M_SAJ);
  EXPECT_EQ(windows.dialogs->saveRequests.back().fileName, out + "/ShOT2.JpG");
  const JpegInfo jpeg = ReadJpeg(out + "/ShOT2.JpG");
  EXPECT_TRUE(jpeg.ok);
  // 30 is the width of ShOT2.BmP, so the text "old" has been replaced by the picture now shown.
  EXPECT_EQ(jpeg.width, 30);
  EXPECT_TRUE(windows.dialogs->boxes.empty());
}

TEST_F(Viewer, WithNoPictureBothSavesSayThereIsNothingToSave) {
  ProgramWindows windows;  // no snapshot loaded since start
  const std::string out = TempPath("out");
  windows.dialogs->Clear();
  // Were a name asked for after all, this answer would let the save go through under a different
  // name for each format, and the checks below would find the file.
  windows.dialogs->onSave = [&](const fw::FileDialogOptions& o) {
    return std::optional<std::string>(out + "/empty" + (o.defaultExt == "JpG" ? "J" : "G"));
  };
  F_PIC->SaveAsJpeg(F_PIC->M_SAJ);
  F_PIC->SaveAsGif(F_PIC->SaveasGif1);
  EXPECT_TRUE(windows.dialogs->saveRequests.empty()) << "no name is asked for";
  EXPECT_EQ(ReadFile(out + "/emptyJ.JpG"), "<missing>");
  EXPECT_EQ(ReadFile(out + "/emptyG.GiF"), "<missing>");
  const std::string nothing = "There is no picture to save: choose a screenshot first.";
  EXPECT_EQ(windows.dialogs->Texts("message"), (std::vector<std::string>{nothing, nothing}));
}

TEST_F(Viewer, AManyColourSnapshotIsReducedTo256ColoursForGif) {
  AddManyColourSnapshot("many.bmp");
  const std::string out = TempPath("out");
  ProgramWindows windows;
  ListAndLoad(0);
  ASSERT_EQ(F_PIC->img->Picture().Width(), 40);
  windows.dialogs->Clear();
  windows.dialogs->onSave = [&](const fw::FileDialogOptions&) { return std::optional<std::string>(out + "/many"); };
  F_PIC->SaveAsGif(F_PIC->SaveasGif1);
  // Both saves get the same answer, out/many; the default extensions keep the two files apart.
  F_PIC->SaveAsJpeg(F_PIC->M_SAJ);
  EXPECT_TRUE(windows.dialogs->boxes.empty());
  const GifInfo gif = ReadGif(out + "/many.GiF");
  ASSERT_TRUE(gif.ok);
  ASSERT_EQ(gif.pixels.size(), 40u * 30u);
  // Cuts the 3 header bytes and the 2 closing bytes off the tail, which leaves the 135 characters
  // of padded comment that giflib returns.
  EXPECT_EQ(gif.comments.back(), GifTail(ViewerComment()).substr(3, 135));
  const std::set<QRgb> colours(gif.pixels.begin(), gif.pixels.end());
  // The snapshot has 1200 different colours. The upper limit is what a GIF palette can hold; the
  // lower one below rules out a crude reduction to a handful.
  EXPECT_LE(colours.size(), 256u);
  EXPECT_GT(colours.size(), 64u) << "the quantiser keeps many of the colours";
  // Each pixel near its own colour.
  int worst = 0, total = 0;
  for (int y = 0; y < 30; ++y)
    for (int x = 0; x < 40; ++x) {
      // Repeats the formula of AddManyColourSnapshot, so the two must be changed together. The
      // pixels lie row by row, 40 to a row: x = 3, y = 2 is at index 83.
      const QRgb want = qRgb(x * 6, y * 8, (x + y) % 256), got = gif.pixels[size_t(y) * 40 + x];
      // A pixel's error is its largest difference in one channel: being off by 5, 20 and 3 counts
      // as 20.
      const int off = std::max({std::abs(qRed(want) - qRed(got)), std::abs(qGreen(want) - qGreen(got)),
                                std::abs(qBlue(want) - qBlue(got))});
      worst = std::max(worst, off);
      total += off;
    }
  EXPECT_LE(worst, 48);
  // The division drops the remainder, so a total of up to 15599 over the 1200 pixels passes, an
  // average just under 13.
  EXPECT_LE(total / (40 * 30), 12) << "on average";
  const JpegInfo jpeg = ReadJpeg(out + "/many.JpG");
  EXPECT_TRUE(jpeg.ok);
  EXPECT_EQ(jpeg.width, 40);
}

TEST_F(Viewer, SaveIntoMissingFolderIsReported) {
  AddSnapshot("a.bmp");
  ProgramWindows windows;
  ListAndLoad(0);
  windows.dialogs->Clear();
  // The folder "no" does not exist and is not created by the save. The error names the complete
  // path, with the extension already added.
  windows.dialogs->onSave = [&](const fw::FileDialogOptions&) { return std::optional<std::string>(snapDir + "no/x"); };
  F_PIC->SaveAsJpeg(F_PIC->M_SAJ);
  F_PIC->SaveAsGif(F_PIC->SaveasGif1);
  const auto errors = windows.dialogs->Texts("error");
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_NE(errors[0].find("Cannot create file " + snapDir + "no/x.JpG"), std::string::npos) << errors[0];
  EXPECT_NE(errors[1].find("Cannot create file " + snapDir + "no/x.GiF"), std::string::npos) << errors[1];
}

TEST_F(Viewer, DeletesEverySelectedFileAtOnceAndKeepsThePicture) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp"}) AddSnapshot(name, 30, 20);
  // Writes b.bmp a second time in another size, so that the shown picture can be told from the
  // other four.
  AddSnapshot("b.bmp", 77, 33);
  ProgramWindows windows;
  ListAndLoad(1);  // b.bmp shown
  // Row 1 is current and selected already; these two are added to it, which makes a, b and d the
  // files to delete.
  F_PIC->flb->SetSelected(0, true);
  F_PIC->flb->SetSelected(3, true);
  windows.dialogs->Clear();
  F_PIC->DelPic(F_PIC->M_Delete);
  EXPECT_TRUE(windows.dialogs->boxes.empty()) << "no question";
  EXPECT_EQ(Listed(), (std::vector<std::string>{"c.bmp", "e.bmp"}));
  for (const char* name : {"a.bmp", "b.bmp", "d.bmp"}) EXPECT_FALSE(zt::platform::EntryExists(snapDir + name)) << name;
  // The file of the shown picture is gone by now, but the viewer goes on showing what it loaded.
  EXPECT_EQ(F_PIC->img->Picture().Width(), 77);
}

TEST_F(Viewer, DeleteMovesTheFilesIntoTheDesktopsTrash) {
  AddSnapshot("a.bmp", 30, 20);
  AddSnapshot("b.bmp", 31, 20);
  // Read before the delete, to prove that the file in the trash is the same one, byte for byte.
  const std::string before = ReadFile(snapDir + "a.bmp");
  ProgramWindows windows;
  ListAndLoad(0);
  windows.dialogs->Clear();
  F_PIC->DelPic(F_PIC->M_Delete);
  EXPECT_TRUE(windows.dialogs->boxes.empty()) << "a delete that can be undone needs no question";
  EXPECT_EQ(Listed(), std::vector<std::string>{"b.bmp"});
  // The desktop's trash lies below XDG_DATA_HOME, which must be set when the test runs. It keeps
  // the file itself in "files" and, in "info", a note of where it came from.
  const std::string trash = std::string(std::getenv("XDG_DATA_HOME")) + "/Trash";
  EXPECT_EQ(ReadFile(trash + "/files/a.bmp"), before);
  const std::string info = ReadFile(trash + "/info/a.bmp.trashinfo");
  EXPECT_NE(info.find("[Trash Info]"), std::string::npos) << info;
  EXPECT_NE(info.find("snaps/a.bmp"), std::string::npos) << info;
}

TEST_F(Viewer, WithoutATrashDeleteAsksFirst) {
  // A trash folder that cannot be made: its place is a file.
  const std::string data = std::getenv("XDG_DATA_HOME");
  const std::string blocked = TempPath("blocked") + "/file";
  WriteFile(blocked, "a file, no folder");
  // The new value runs through a plain file, so no folder can be made below it and the trash
  // cannot be set up.
  setenv("XDG_DATA_HOME", (blocked + "/data").c_str(), 1);
  // The environment belongs to the whole process. The destructor restores it even when an ASSERT
  // leaves the test early, so that later tests find their trash again.
  struct Restore {
    std::string data;
    ~Restore() { setenv("XDG_DATA_HOME", data.c_str(), 1); }
  } restore{data};
  AddSnapshot("a.bmp");
  AddSnapshot("b.bmp");
  ProgramWindows windows;
  // The order matters: after No the file is still there, so the second round finds a.bmp in row 0
  // again and can delete it with Yes.
  for (int answer : {fw::mrNo, fw::mrYes}) {
    ListAndLoad(0);
    windows.dialogs->Clear();
    windows.dialogs->answers = {answer};
    F_PIC->DelPic(F_PIC->M_Delete);
    ASSERT_EQ(windows.dialogs->boxes.size(), 1u) << answer;
    const std::string& question = windows.dialogs->boxes[0].text;
    EXPECT_NE(question.find("There is no trash"), std::string::npos) << question;
    EXPECT_NE(question.find(snapDir + "a.bmp"), std::string::npos) << question;
    EXPECT_NE(question.find("Delete it for good?"), std::string::npos) << question;
    // The file must exist after No and be gone after Yes; one comparison covers both.
    EXPECT_EQ(zt::platform::EntryExists(snapDir + "a.bmp"), answer == fw::mrNo) << answer;
  }
  EXPECT_EQ(Listed(), std::vector<std::string>{"b.bmp"});
  // The failed attempt must not leave parts of a trash in the snapshot folder itself.
  for (const char* stray : {"files", "info"}) EXPECT_FALSE(zt::platform::EntryExists(snapDir + stray)) << stray;
}

TEST_F(Viewer, DeletesTheListedFileWhenTheFolderIsSetInAnotherCase) {
  AddSnapshot("a.bmp");
  AddSnapshot("b.bmp");
  std::string upper = snapDir.substr(0, snapDir.size() - 6) + "SNAPS/";
  // The line above cuts off six characters, which is right just as long as the preset folder ends
  // in "snaps/".
  ASSERT_EQ(snapDir.substr(snapDir.size() - 6), "snaps/");
  // Stored before the start, so the program reads a folder name that differs in case from the real
  // one. Listing and deleting must both reach the real folder.
  PresetSetting("SnapShotDir", upper);
  ProgramWindows windows;
  ListAndLoad(0);
  F_PIC->DelPic(F_PIC->M_Delete);
  EXPECT_EQ(Listed(), std::vector<std::string>{"b.bmp"});
  EXPECT_FALSE(zt::platform::EntryExists(snapDir + "a.bmp"));
}

TEST_F(Viewer, DeleteNeedsACurrentItemAndPassesOverReadOnlyFiles) {
  AddSnapshot("a.bmp");
  AddSnapshot("locked.bmp");
  AddSnapshot("z.bmp");
  ProgramWindows windows;
  F_PIC->Update(F_PIC);
  F_PIC->flb->SetSelected(0, true);  // selected, yet no current item
  // Confirms the unusual state that the test needs: a row is selected, but none is current. DelPic
  // then deletes nothing.
  ASSERT_EQ(F_PIC->flb->ItemIndex(), -1);
  F_PIC->DelPic(F_PIC->M_Delete);
  EXPECT_TRUE(zt::platform::EntryExists(snapDir + "a.bmp"));

  ::chmod((snapDir + "locked.bmp").c_str(), 0444);
  F_PIC->flb->setCurrentRow(0);
  // Row 1 is locked.bmp. On Linux, removing a file depends on the rights of its folder and not on
  // the file's own, so passing over it is the program's decision.
  F_PIC->flb->SetSelected(1, true);
  F_PIC->flb->SetSelected(2, true);
  windows.dialogs->Clear();
  F_PIC->DelPic(F_PIC->M_Delete);
  EXPECT_TRUE(windows.dialogs->boxes.empty());
  EXPECT_EQ(Listed(), std::vector<std::string>{"locked.bmp"});
}

TEST_F(Viewer, DeletedFilesLeaveTheListRowsAndNamesAlikeWithoutAReadOfTheFolder) {
  for (const char* name : {"a.bmp", "b.bmp", "c.bmp", "d.bmp", "e.bmp", "f.bmp", "g.bmp"}) AddSnapshot(name);
  ::chmod((snapDir + "e.bmp").c_str(), 0444);
  ProgramWindows windows;
  ListAndLoad(0);
  // Runs of selected rows with a row left between, one of them read-only.
  for (const int row : {1, 3, 4, 5}) F_PIC->flb->SetSelected(row, true);
  // A file that comes after the list was read waits for the next read.
  AddSnapshot("bb.bmp");
  // Rows 0, 1, 3, 4 and 5 are selected, that is a, b, d, e and f. The read-only e.bmp stays, which
  // leaves c, e and g. bb.bmp is on disk but must not appear yet.
  F_PIC->DelPic(F_PIC->M_Delete);
  const std::vector<std::string> rows{"c.bmp", "e.bmp", "g.bmp"};
  EXPECT_EQ(Listed(), rows);
  EXPECT_EQ(F_PIC->flb->Names(), rows);
  EXPECT_EQ(F_PIC->flb->count(), 3);
  for (int i = 0; i < F_PIC->flb->count(); ++i) {
    // Row texts and stored names have to match index by index. If they drifted apart, a later
    // delete would take a different file from the one the user sees selected.
    EXPECT_EQ(F_PIC->flb->item(i)->text().toStdString(), rows[static_cast<size_t>(i)]);
    // Even e.bmp, which was selected and refused, loses its selection; a second delete does not
    // try it again.
    EXPECT_FALSE(F_PIC->flb->Selected(i));
  }
  EXPECT_EQ(F_PIC->flb->ItemIndex(), -1);
  for (const char* name : {"a.bmp", "b.bmp", "d.bmp", "f.bmp"}) EXPECT_FALSE(zt::platform::EntryExists(snapDir + name)) << name;
  // This read brings in bb.bmp, which shows that the delete itself had not read the folder.
  F_PIC->Update(F_PIC);
  EXPECT_EQ(Listed(), (std::vector<std::string>{"bb.bmp", "c.bmp", "e.bmp", "g.bmp"}));
}

TEST_F(Viewer, KeysWorkWhileTheWindowHasTheFocus) {
  AddSnapshot("a.bmp");
  AddSnapshot("b.bmp");
  ProgramWindows windows;
  ASSERT_TRUE(Activate(F_PIC));
  F_PIC->flb->setFocus();
  F_PIC->flb->setCurrentRow(0);
  // After this no row is current, but the picture of a.bmp is still shown. That is why the save
  // keys below have something to save.
  QTest::keyClick(F_PIC->flb, Qt::Key_Delete);
  EXPECT_EQ(Listed(), std::vector<std::string>{"b.bmp"});
  windows.dialogs->Clear();
  QTest::keyClick(F_PIC->flb, Qt::Key_J, Qt::AltModifier);
  QTest::keyClick(F_PIC->flb, Qt::Key_G, Qt::AltModifier);
  // The requests are enough to show that the keys arrived; the default extension tells which of
  // the two actions ran.
  ASSERT_EQ(windows.dialogs->saveRequests.size(), 2u);
  EXPECT_EQ(windows.dialogs->saveRequests[0].defaultExt, "JpG");
  EXPECT_EQ(windows.dialogs->saveRequests[1].defaultExt, "GiF");
  bool assignOpened = false;
  // Set up before the key press, as the key opens a modal window and keyClick does not return
  // until it is closed.
  WhenActive(F_PIC_SEL, [&] { assignOpened = true; });
  QTest::keyClick(F_PIC->flb, Qt::Key_T, Qt::AltModifier);
  EXPECT_TRUE(assignOpened);
  EXPECT_FALSE(F_PIC_SEL->isVisible());
  F_PIC->hide();
}

TEST_F(Viewer, RightButtonOnWindowPictureOrListOpensTheMenu) {
  AddSnapshot("a.bmp");
  AddSnapshot("b.bmp");
  ProgramWindows windows;
  ASSERT_TRUE(Activate(F_PIC));
  // The list is tried through its viewport, the inner widget that receives the mouse events of a
  // Qt scroll area.
  QWidget* targets[] = {F_PIC->Back, F_PIC->img, F_PIC->flb->viewport()};
  for (QWidget* target : targets) {
    bool shown = false;
    // The menu runs its own event loop inside sendEvent, so this timer fires while it is open,
    // notes it and closes it. Without the close, sendEvent would not return.
    QTimer::singleShot(0, [&] {
      shown = QApplication::activePopupWidget() == F_PIC->PopSS;
      F_PIC->PopSS->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), target->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(target, &event);
    EXPECT_TRUE(shown) << target->objectName().toStdString();
  }
  // As in the classic list, the right button leaves the selection as it is,
  // and the menu still opens (the click goes the whole way through the window).
  F_PIC->flb->setCurrentRow(0);
  // Together with the next line this leaves row 1 selected while row 0 is current, so a right
  // click on row 0 that changed the selection would be noticed.
  F_PIC->flb->SetSelected(1, true);
  F_PIC->flb->SetSelected(0, false);
  // The rectangle of an item is given in the viewport's coordinates, but the click below goes to
  // the window and needs the point in the window's own.
  const QPoint onFirst = F_PIC->flb->viewport()->mapTo(
      F_PIC, F_PIC->flb->visualItemRect(F_PIC->flb->item(0)).center());
  bool shown = false;
  QTimer::singleShot(0, [&] {
    shown = QApplication::activePopupWidget() == F_PIC->PopSS;
    F_PIC->PopSS->close();
  });
  // Sent to the native window handle rather than to a widget, so Qt itself finds the widget and
  // turns the right button into a menu request.
  QTest::mouseClick(F_PIC->windowHandle(), Qt::RightButton, {}, onFirst);
  // Lets the event loop run, in case the menu request or the timer is still waiting after the
  // click.
  QTest::qWait(20);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(F_PIC->flb->Selected(0));
  EXPECT_TRUE(F_PIC->flb->Selected(1));
  // Choosing an item from the menu runs its action on the current selection.
  F_PIC->flb->clearSelection();
  F_PIC->flb->setCurrentRow(1);
  // Triggers the action while the menu is open, as a choice by the user would, and then closes the
  // menu. Row 1 is b.bmp, so a.bmp is left.
  QTimer::singleShot(0, [] { F_PIC->M_Delete->trigger(); F_PIC->PopSS->close(); });
  QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5), F_PIC->flb->viewport()->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(F_PIC->flb->viewport(), &event);
  EXPECT_EQ(Listed(), std::vector<std::string>{"a.bmp"});
  F_PIC->hide();
}

} // namespace
