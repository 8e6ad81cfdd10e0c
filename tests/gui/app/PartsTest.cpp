// The main window's parts on a bare host widget, without the program's
// windows: the game column, the option menu and the background canvas.
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>
#include <cstdio>
#include <memory>
#include <string>
#include "app/BackgroundCanvas.h"
#include "app/GameColumn.h"
#include "app/OptionMenu.h"
#include "framework/FileListBox.h"
#include "framework/Graphics.h"
#include "framework/Image.h"
#include "framework/Menus.h"
#include "launch/Meter.h"
#include "launch/Options.h"
#include "platform/FileNames.h"
#include "support/C_ActLab.h"
#include "support/SkinLook.h"
#include "support/VarConst.h"
#include "tests/support/AppFixture.h"

using namespace zt::test;

namespace {

// Two digits make name order and number order agree up to 99, so a game's index in the list is the
// number in its name. The buffer fits "game", the 11 characters of the longest int and the final
// zero.
std::string Numbered(int i) {
  char name[16];
  std::snprintf(name, sizeof name, "game%02d", i);
  return name;
}

class Part : public ::testing::Test {
 protected:
  // The application object has to exist before a QWidget is made, so TestApp comes first. The
  // derived fixtures call this SetUp before they build their part on the host.
  void SetUp() override {
    TestApp();
    ResetGlobals();
    host = std::make_unique<QWidget>();
    host->resize(640, 433);
  }
  std::unique_ptr<QWidget> host;
};

class Column : public Part {
 protected:
  void SetUp() override {
    Part::SetUp();
    column = new GameColumn(host.get());
    column->CreateTitles(host->font());
  }
  // A ROM folder of `count` numbered archives, read into the column.
  void ReadFolder(int count) {
    // The read must give exactly `count` games, so the folder may hold no other archive.
    romDir = TempPath("part-roms");
    for (int i = 0; i < count; ++i) {
      zt::platform::Error error;
      ASSERT_TRUE(zt::platform::WriteWholeFile(romDir + "/" + Numbered(i) + ".zip", "PK", &error)) << error.message;
    }
    RomDir = romDir;
    ASSERT_EQ(column->ReadList(romDir), count);
  }
  // Slots run from 0 to 12. Title gives null for 13, so a slot beyond the page must not be asked
  // for here.
  std::string Shown(int slot) const { return column->Title(slot)->Caption(); }
  GameColumn* column = nullptr;
  std::string romDir;
};

TEST_F(Column, FillsThePageAndKeepsItWithinTheList) {
  // Set before the read, because it is ReadList that pulls the stored position back into range.
  CurRom = 25;  // as stored, beyond the list read now
  ReadFolder(20);
  // MaxRom is the last index that may stand at the top: 20 games less 13 slots is 7. Slot 12 then
  // shows game 7 + 12 = 19, the last one.
  EXPECT_EQ(MaxRom, 7);
  EXPECT_EQ(CurRom, 7);
  EXPECT_EQ(Shown(0), "game07");
  EXPECT_EQ(Shown(12), "game19");
  EXPECT_EQ(column->Title(3)->Hint(), romDir + "/game10.zip");
  EXPECT_EQ(column->Title(13), nullptr);
  EXPECT_EQ(TitleLabels[4], column->Title(4));
}

TEST_F(Column, AShortListLeavesSlotsEmptyAndAnEmptyOneNoPage) {
  ReadFolder(3);
  // Three games less 13 slots would be negative, but a list that fits on the page has its limit at
  // 0. The value -1 is kept for a list without games.
  EXPECT_EQ(MaxRom, 0);
  EXPECT_EQ(Shown(2), "game02");
  EXPECT_EQ(Shown(3), "");
  EXPECT_EQ(column->Title(3)->Hint(), "");
  EXPECT_EQ(column->ReadList(TempPath("part-empty")), 0);
  EXPECT_EQ(CurRom, -1);
  EXPECT_EQ(MaxRom, -1);
  EXPECT_EQ(column->SelectedIndex(), -1);
}

TEST_F(Column, LinesAndTheWheelScrollWithinTheLimits) {
  ReadFolder(15);  // MaxRom 2
  // The scrolling methods return whether the page moved, so a call at either limit gives false and
  // changes nothing.
  EXPECT_FALSE(column->LineUp());
  EXPECT_TRUE(column->LineDown());
  EXPECT_TRUE(column->LineDown());
  EXPECT_FALSE(column->LineDown());
  EXPECT_EQ(Shown(0), "game02");
  // A full notch is 120. The first 60 moves nothing but is kept, and the second completes the
  // notch. A positive turn goes up, here from 2 to 1.
  EXPECT_FALSE(column->Turn(60));  // half a notch
  EXPECT_TRUE(column->Turn(60));
  EXPECT_EQ(CurRom, 1);
  EXPECT_TRUE(column->Turn(-120));
  EXPECT_EQ(CurRom, 2);
}

TEST_F(Column, SelectingScrollsAsLittleAsNeededAndAsksForTheThumbnail) {
  ReadFolder(30);
  QSignalSpy wanted(column, &GameColumn::ThumbWanted);
  column->SelectIndex(20);
  // Game 20 has to come into view from below, so it lands in the last slot: 20 - 12 = 8 is the
  // smallest scroll that shows it.
  EXPECT_EQ(CurRom, 8);
  EXPECT_EQ(column->SelectedSlot(), 12);
  EXPECT_TRUE(column->Title(12)->Selected());
  ASSERT_EQ(wanted.count(), 1);
  EXPECT_EQ(wanted[0][0].value<QObject*>(), column->Title(12));
  // 20 - 13 = 7 lies one above the top game 8, so the page moves up by a single line and the
  // selection is in slot 0.
  column->MoveSelection(-13);
  EXPECT_EQ(column->SelectedIndex(), 7);
  EXPECT_EQ(CurRom, 7);
  // An index past the end is held to the last game, 29. With false as second argument no thumbnail
  // is asked for, so the count stays at the two from the calls before.
  column->SelectIndex(99, false);
  EXPECT_EQ(column->SelectedIndex(), 29);
  EXPECT_EQ(wanted.count(), 2);
  column->SelectSlot(3, false);
  EXPECT_EQ(column->SelectedIndex(), CurRom + 3);
}

TEST_F(Column, TypeAheadFindsTheNextTitleWithThePrefix) {
  ReadFolder(12);
  column->TypeAhead('g', 0);
  EXPECT_EQ(column->SelectedIndex(), 1);  // a new prefix looks from the next game on
  // The letter extends the prefix to "ga", and a longer prefix may stay on the selected game if
  // that still matches.
  column->TypeAhead('a', 100);
  EXPECT_EQ(column->SelectedIndex(), 1);
  // No title begins with "x" or with "gax", so the selection stays whichever prefix the later time
  // leads to.
  column->TypeAhead('x', 2000);
  EXPECT_EQ(column->SelectedIndex(), 1);
}

TEST_F(Column, TitlesTellOfClicksAndPointing) {
  ReadFolder(5);
  QSignalSpy clicked(column, &GameColumn::TitleClicked);
  QSignalSpy pointed(column, &GameColumn::TitlePointed);
  // The label's own signal is emitted in place of a real mouse event. The column must pass it on
  // with the label as argument.
  emit column->Title(2)->Click(column->Title(2));
  ASSERT_EQ(clicked.count(), 1);
  EXPECT_EQ(clicked[0][0].value<QObject*>(), column->Title(2));
  emit column->Title(4)->MouseMove(column->Title(4), Qt::NoModifier, 1, 1);
  EXPECT_EQ(pointed.count(), 1);
  // Pointing at a title also selects it. Slot 4 is the last one filled by five games.
  EXPECT_EQ(column->SelectedSlot(), 4);
}

TEST_F(Part, OptionMenuMarksOneItemPerGroupAndGivesTheOptions) {
  OptionMenu menu(host.get());
  menu.MarkFrameSkip(2);
  // No scanline item stands for 9, so the group ends up with no mark at all, not with an earlier
  // or nearest one.
  menu.MarkScanlines(9);
  EXPECT_TRUE(menu.MO_FS2->Checked());
  for (fw::TMenuItem* item : menu.ScanlineItems()) EXPECT_FALSE(item->Checked());
  // Checking one item of the frame skip group has to clear MO_FS2, which was marked above.
  menu.Toggle(menu.MO_FS4);
  menu.Toggle(menu.MO_SC4);
  menu.Toggle(menu.MO_vsync);
  EXPECT_FALSE(menu.MO_FS2->Checked());
  EXPECT_TRUE(menu.MO_FS4->Checked());
  const EmulatorOptions options = menu.CurrentOptions();
  EXPECT_TRUE(options.vsync);
  EXPECT_FALSE(options.modeX);
  EXPECT_EQ(options.frameSkip, 4);
  EXPECT_EQ(options.scanlines, 4);
  // A click through the menu item itself goes the same way.
  emit menu.MO_MX->Click(menu.MO_MX);
  EXPECT_TRUE(menu.CurrentOptions().modeX);
}

// Both colours carry full alpha because BackAt sets it on each pixel it reads, so the values
// compare directly.
constexpr QRgb kNormal = 0xFF204060, kLit = 0xFFE0C040;

class Canvas : public Part {
 protected:
  void SetUp() override {
    Part::SetUp();
    canvas = new BackgroundCanvas(host.get());
    canvas->CreateExitSpot();
    normal.SetBitmap(fw::TBitmap(Filled(kNormal)));
    lit.SetBitmap(fw::TBitmap(Filled(kLit)));
    SkinLook look;
    // The look holds only the addresses of the pictures, so they are members of the fixture and
    // outlast this method.
    look.normal = &normal;
    look.highlight = &lit;
    look.normalRead = true;
    canvas->ApplyPictures(look);
  }
  static QImage Filled(QRgb colour) {
    QImage image(640, 434, QImage::Format_RGB888);
    image.fill(colour);
    return image;
  }
  // Reads the canvas's own picture, not the screen, so nothing has to be shown. The top byte of an
  // RGB32 pixel carries no colour and is set to a fixed value.
  QRgb BackAt(QPoint at) const { return canvas->back->Picture().Bitmap().ToRgb32().pixel(at) | 0xFF000000u; }
  // Asked again until the thumbnail folder's names are in, as the window does on their signal.
  BackgroundCanvas::Thumb Show(const std::string& dir, const std::string& title) {
    BackgroundCanvas::Thumb shown = BackgroundCanvas::Thumb::NamesPending;
    // qWaitFor runs the event loop between the questions, which lets the names arrive. After ten
    // seconds the check fails and NamesPending is returned.
    EXPECT_TRUE(QTest::qWaitFor([&] {
      shown = canvas->ShowThumbnail(dir, title);
      return shown != BackgroundCanvas::Thumb::NamesPending;
    }, 10000));
    return shown;
  }
  static void SaveThumb(const std::string& path, QRgb colour, QSize size) {
    QImage thumb(size, QImage::Format_RGB32);
    thumb.fill(colour);
    ASSERT_TRUE(thumb.save(QString::fromStdString(path), "BMP"));
  }
  BackgroundCanvas* canvas = nullptr;
  fw::TPicture normal, lit;
};

TEST_F(Canvas, LaysTheBackgroundLightsASpotAndPutsItBack) {
  const QPoint exit = canvas->Img_Exit->geometry().center();
  EXPECT_EQ(BackAt(exit), kNormal);
  canvas->LightSpot(*canvas->Img_Exit);
  EXPECT_EQ(BackAt(exit), kLit);
  // Another spot keeps the normal picture, so lighting is confined to the spot given.
  EXPECT_EQ(BackAt(canvas->Img_UP->geometry().center()), kNormal);
  canvas->PutBackSpots();
  EXPECT_EQ(BackAt(exit), kNormal);
}

TEST_F(Canvas, DrawsTheMeterFromThePictures) {
  int32_t shown = 0;
  DrawMeter(canvas->Meter(), 100, shown);
  EXPECT_GT(shown, 0);
  EXPECT_EQ(BackAt(canvas->Img_Perc->geometry().topLeft() + QPoint(2, 2)), kLit);
  RepaintMeterArea(canvas->Meter());
  EXPECT_EQ(BackAt(canvas->Img_Perc->geometry().topLeft() + QPoint(2, 2)), kNormal);
}

TEST_F(Canvas, ShowsAThumbnailOnlyWhenTheGameHasOne) {
  const std::string thumbs = TempPath("part-thumbs") + "/";
  SaveThumb(thumbs + "Blue Moon.bmp", 0xFFD02020, QSize(320, 224));
  const QPoint middle = canvas->ImgSnap->geometry().center();
  // A title without a picture file gives None and leaves the skin in the area untouched.
  EXPECT_EQ(Show(thumbs, "Red Sun"), BackgroundCanvas::Thumb::None);
  EXPECT_EQ(BackAt(middle), kNormal);
  EXPECT_EQ(Show(thumbs, "Blue Moon"), BackgroundCanvas::Thumb::Shown);
  EXPECT_EQ(BackAt(middle), 0xFFD02020);
  canvas->PutBackSpots();
  EXPECT_EQ(BackAt(middle), kNormal);
}

TEST_F(Canvas, ASmallerThumbnailLeavesNothingOfTheLargerOneBefore) {
  const std::string thumbs = TempPath("part-thumbs-sizes") + "/";
  constexpr QRgb kLarge = 0xFFD02020, kSmall = 0xFF20C020;
  SaveThumb(thumbs + "Blue Moon.bmp", kLarge, QSize(320, 224));
  SaveThumb(thumbs + "Red Sun.bmp", kSmall, QSize(100, 80));
  ASSERT_EQ(Show(thumbs, "Blue Moon"), BackgroundCanvas::Thumb::Shown);
  ASSERT_EQ(Show(thumbs, "Red Sun"), BackgroundCanvas::Thumb::Shown);
  const QPoint at = canvas->ImgSnap->pos();
  // The middle of the 100 by 80 thumbnail, which is drawn from the top left corner of the area.
  EXPECT_EQ(BackAt(at + QPoint(50, 40)), kSmall);
  // Right of it, below it and in the far corner of the area: the skin.
  const QImage back = canvas->back->Picture().Bitmap().ToRgb32();
  int stale = 0;
  // Goes over the 320 by 224 pixels of the larger thumbnail, leaves out the 100 by 80 of the
  // smaller one and counts what is not skin. One total gives one failure instead of thousands.
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 320; ++x)
      if ((x >= 100 || y >= 80) && (back.pixel(at + QPoint(x, y)) | 0xFF000000u) != kNormal) ++stale;
  EXPECT_EQ(stale, 0) << "pixels of the larger thumbnail left";
  EXPECT_EQ(BackAt(at + QPoint(319, 223)), kNormal);
}

} // namespace
