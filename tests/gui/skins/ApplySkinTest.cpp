// Applying a skin: pictures, background, credits, colours and the tiles of
// the side windows; the default skin; a picture that cannot be read.
#include <QLabel>
#include <sys/mman.h>
#include "about/About_U.h"
#include "components/unzip/VCLUnZip.h"
#include "framework/Resources.h"
#include "skins/SkinFiles.h"
#include "snapshots/SSSel_U.h"
#include "snapshots/SShot_U.h"
#include "tests/gui/skins/SkinFixture.h"
#include "tests/support/Mappings.h"

using namespace zt::test;

namespace {

// Each test writes skin folders, starts the program, picks skins by name and then reads the result
// from the credit globals, the label palettes and single pixels. A saved skin has to be preset
// before the start, because the start itself applies it. Several tests apply one skin before
// another, so that whatever the second leaves untouched shows up as a leftover of the first. Every
// picture gets its own opaque colour, so one pixel tells which file it came from.
constexpr QRgb kRed = 0xFFC01010, kBlue = 0xFF1030C0, kGreen = 0xFF10A040, kGrey = 0xFF808080,
               kYellow = 0xFFE0E020, kPurple = 0xFF702090;

// The leading "//" line is skipped, so the author is the second line, followed by mail and URL.
// The six colours are, in order: title background, title text at rest, title text when active,
// About window and thumbnail heading, links at rest, links when active. Each number from 1 to 18
// occurs once, so a swapped line or channel cannot go unnoticed.
const char* kFullDescription =
    "// Metal skin\r\nJane Doe\r\njane@example.org\r\nhttp://example.org/metal\r\n1 2 3\r\n4 5 6\r\n7 8 9\r\n"
    "10 11 12\r\n13 14 15\r\n16 17 18\r\n";

// Reads the palette role a label draws its text with, so the colour is checked without rendering
// any glyphs.
QColor TextColor(QWidget* w) { return w->palette().color(QPalette::WindowText); }

class ApplySkin : public SkinTest {
 protected:
  /// "Metal", read whole with every colour set, and "Broken", whose
  /// highlighted picture cannot be read: it stops after its background.
  void AddMetalAndBrokenSkins() {
    // The first colour fills the normal picture; the other two share the highlighted one, blue at
    // its left (x = 10) and green at its right (x = 600).
    AddBitmapSkin("Metal", kRed, kBlue, kGreen);
    AddDescription("Metal", kFullDescription);
    AddPicture("Broken", "main.bmp", SkinPicture(kGrey));
    // It has the "BM" signature of a bitmap but no usable header, so the file is found and opened
    // and the failure comes from reading it.
    WriteFile(skinsDir + "Broken/main_on.bmp", "BM this is no bitmap");
    // Complete and valid on purpose: if the description were read despite the bad picture, the
    // author would become "Never Read" and the colours 1 1 1.
    AddDescription("Broken", "Never Read\n\n\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n1 1 1\n");
  }
};

TEST_F(ApplySkin, DrawsTheNormalPictureOnTheBackgroundAndKeepsBothPictures) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  Start();
  Choose("Metal");
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(SkinName, "Metal");
  // The background is 640 x 433, so (639, 432) is its last pixel; the corners and the exit spot
  // show that nothing is left undrawn.
  for (QPoint p : {QPoint(0, 0), QPoint(639, 432), QPoint(300, 200), kExit.center()})
    EXPECT_EQ(BackAt(p.x(), p.y()), kRed) << p.x() << "," << p.y();
  EXPECT_EQ(F_ZTMAN->Canvas().Imgh2->width(), 640);
  EXPECT_EQ(F_ZTMAN->Canvas().Imgh2->height(), 434);
  // Two samples, because the highlighted picture has a different colour on each side.
  EXPECT_EQ(PixelOf(F_ZTMAN->Canvas().ImgH, 10, 10), kBlue);
  EXPECT_EQ(PixelOf(F_ZTMAN->Canvas().ImgH, 600, 10), kGreen);
  // A larger picture is cut at the background's edge.
  EXPECT_EQ(F_ZTMAN->Canvas().back->Picture().Width(), 640);
  // The skin's picture is 434 rows high but the background keeps its 433, so the picture's last
  // row is dropped and the background does not grow.
  EXPECT_EQ(F_ZTMAN->Canvas().back->Picture().Height(), 433);
}

TEST_F(ApplySkin, JpegIsDrawnOverTheBitmap) {
  AddPicture("Both", "main.bmp", SkinPicture(kRed));
  AddPicture("Both", "main.jpg", SkinPicture(kBlue));
  AddPicture("Both", "main_on.bmp", SkinPicture(kGreen));
  AddPicture("Both", "main_on.jpg", SkinPicture(kYellow));
  Start();
  Choose("Both");
  // JPEG is lossy, so the colour read back may be slightly off; an exact comparison is kept for
  // pictures that come from bitmaps.
  EXPECT_TRUE(Near(BackAt(320, 200), kBlue)) << std::hex << BackAt(320, 200);
  EXPECT_TRUE(Near(PixelOf(F_ZTMAN->Canvas().ImgH, 320, 200), kYellow));
}

TEST_F(ApplySkin, JpegOverALargerBitmapKeepsTheBitmapOutsideIt) {
  AddPicture("Part", "main.bmp", SkinPicture(kRed));
  // The JPEG covers only 320 x 240, so (10, 10) lies inside it and (400, 300) outside, where the
  // bitmap must still show.
  AddPicture("Part", "main.jpg", SkinPicture(kBlue, 0, 320, 240));
  Start();
  Choose("Part");
  EXPECT_TRUE(Near(BackAt(10, 10), kBlue));
  EXPECT_EQ(BackAt(400, 300), kRed);
  // The size stays the bitmap's 640; taking over the JPEG's size would give 320.
  EXPECT_EQ(F_ZTMAN->Canvas().Imgh2->width(), 640);
}

TEST_F(ApplySkin, FileNamesAreFoundWhateverTheirCase) {
  AddPicture("Caps", "MAIN.BMP", SkinPicture(kPurple));
  AddPicture("Caps", "Main_On.Bmp", SkinPicture(kGrey));
  // The third argument replaces the default file name, so the description's name is matched
  // without regard to case as well.
  AddDescription("Caps", "Upper Case\n", "ZTMAN.TXT");
  Start();
  Choose("Caps");
  EXPECT_EQ(BackAt(5, 5), kPurple);
  EXPECT_EQ(PixelOf(F_ZTMAN->Canvas().ImgH, 5, 5), kGrey);
  EXPECT_EQ(SkinAuthor, "Upper Case");
}

TEST_F(ApplySkin, DescriptionSetsCreditsAndEveryColour) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  AddDescription("Metal", kFullDescription);
  Start();
  Choose("Metal");
  EXPECT_EQ(SkinAuthor, "Jane Doe");
  EXPECT_EQ(SkinMail, "jane@example.org");
  EXPECT_EQ(SkinURL, "http://example.org/metal");
  EXPECT_EQ(F_ZTMAN->L_T->palette().color(QPalette::Window), QColor(1, 2, 3));
  // The title colour is stored in the palette but not painted, so the skin's background stays
  // visible behind the label.
  EXPECT_FALSE(F_ZTMAN->L_T->autoFillBackground());  // transparent: the colour does not show
  for (TKvbActiveLabel* label : TitleLabels) {
    EXPECT_EQ(label->NotActiveColor(), QColor(4, 5, 6));
    EXPECT_EQ(label->ActiveColor(), QColor(7, 8, 9));
  }
  EXPECT_EQ(F_About->Color(), QColor(10, 11, 12));
  for (TKvbActiveLabel* link : {F_About->KALBY, F_About->KALURL, F_About->KALBYS, F_About->KALURLS}) {
    EXPECT_EQ(link->NotActiveColor(), QColor(13, 14, 15));
    EXPECT_EQ(link->ActiveColor(), QColor(16, 17, 18));
  }
  // The heading in the thumbnail window has no colour line of its own; it shares the fourth one
  // with the About window.
  EXPECT_EQ(TextColor(F_PIC_SEL->L_S), QColor(10, 11, 12));
}

// Credits and colours are treated differently: credits are reset for each skin, while colours keep
// the values of the last skin that had a description, here Metal's.
TEST_F(ApplySkin, WithoutDescriptionTheAuthorIsNoNameAndColoursStay) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  AddDescription("Metal", kFullDescription);
  AddBitmapSkin("Plain", kGrey, kYellow, kPurple);
  Start();
  Choose("Metal");
  Choose("Plain");
  EXPECT_EQ(SkinName, "Plain");
  EXPECT_EQ(SkinAuthor, "No Name");
  EXPECT_EQ(SkinMail, "");
  EXPECT_EQ(SkinURL, "");
  EXPECT_EQ(TitleLabels[12]->NotActiveColor(), QColor(4, 5, 6));
  EXPECT_EQ(F_About->Color(), QColor(10, 11, 12));
  EXPECT_EQ(F_About->KALURLS->ActiveColor(), QColor(16, 17, 18));
  EXPECT_EQ(BackAt(100, 100), kGrey);
}

// A description that ends early is not the same as none at all: its missing lines count as empty,
// which blanks the mail and URL and turns the colours black, where a skin without the file would
// keep Metal's.
TEST_F(ApplySkin, ShortDescriptionBlanksTheRestAndMakesColoursBlack) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  AddDescription("Metal", kFullDescription);
  AddDescription("Short", "// just a name\nShorty\n");
  Start();
  Choose("Metal");
  Choose("Short");
  EXPECT_EQ(SkinAuthor, "Shorty");
  EXPECT_EQ(SkinMail, "");
  EXPECT_EQ(SkinURL, "");
  EXPECT_EQ(TitleLabels[0]->NotActiveColor(), QColor(0, 0, 0));
  EXPECT_EQ(TitleLabels[0]->ActiveColor(), QColor(0, 0, 0));
  EXPECT_EQ(F_About->Color(), QColor(0, 0, 0));
  EXPECT_EQ(F_About->KALBY->ActiveColor(), QColor(0, 0, 0));
}

TEST_F(ApplySkin, DescriptionOnlySkinTakesTheBuiltInPicturesAndRedrawsTheBackground) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  AddDescription("Words", "Wordsmith\nw@example.org\nhttp://w.example.org\n");
  Start();
  // The default skin is applied first only to record the built-in pictures that the later
  // comparisons need.
  Choose("<none>");
  const QImage builtInNormal = F_ZTMAN->Canvas().Imgh2->Picture().Bitmap().ToRgb32();
  const QImage builtInHighlight = F_ZTMAN->Canvas().ImgH->Picture().Bitmap().ToRgb32();
  Choose("Metal");
  // Something drawn on the background is wiped by the next application.
  F_ZTMAN->Canvas().back->CanvasBitmap().CopyRect(kSnap, F_ZTMAN->Canvas().ImgH->Picture().Bitmap(), kSnap);
  // Proves that the drawing really changed the background; without it the last check could pass
  // although nothing had been wiped.
  ASSERT_EQ(BackAt(kSnap.center().x(), kSnap.center().y()), kBlue);
  Choose("Words");
  // The streamed message is evaluated only when the check fails, so the first error is read only
  // if there is one.
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  EXPECT_EQ(SkinName, "Words");
  EXPECT_EQ(SkinAuthor, "Wordsmith");
  EXPECT_EQ(F_ZTMAN->Canvas().Imgh2->Picture().Bitmap().ToRgb32(), builtInNormal) << "not Metal's picture";
  EXPECT_EQ(F_ZTMAN->Canvas().ImgH->Picture().Bitmap().ToRgb32(), builtInHighlight);
  EXPECT_EQ(BackAt(kSnap.center().x(), kSnap.center().y()), builtInNormal.pixel(kSnap.center()));
}

// Here no earlier skin has been chosen, so the built-in pictures must be fetched for the saved
// skin itself and cannot be left over from a previous choice.
TEST_F(ApplySkin, ABareSkinChosenAtStartLooksLikeTheBuiltInSkin) {
  // Only the first two of the six colours are given; the second, 200 200 0, is the title text at
  // rest that is checked at the end.
  AddDescription("Words", "Wordsmith\nw@example.org\nhttp://w.example.org\n1 2 3\n200 200 0\n");
  PresetSetting("Skin", "Words");
  Start();
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  ASSERT_EQ(SkinName, "Words");
  const QImage normal = F_ZTMAN->Canvas().Imgh2->Picture().Bitmap().ToRgb32();
  // Has to hold before the pixel reads below, which would fall outside an empty picture.
  ASSERT_EQ(normal.size(), QSize(640, 434)) << "the built-in picture, not an empty one";
  for (QPoint p : {QPoint(3, 3), QPoint(320, 200), QPoint(639, 432)})
    EXPECT_EQ(BackAt(p.x(), p.y()), normal.pixel(p)) << p.x() << "," << p.y();
  EXPECT_NE(BackAt(320, 200), 0xFFFFFFFFu) << "no white window";
  EXPECT_EQ(F_ZTMAN->Canvas().ImgH->width(), 640);
  EXPECT_EQ(TitleLabels[3]->NotActiveColor(), QColor(200, 200, 0)) << "the skin's own colours";
}

TEST_F(ApplySkin, ASkinWithOnlyItsNormalPictureTakesTheBuiltInHighlight) {
  AddPicture("Half", "main.bmp", SkinPicture(kGrey));
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  Start();
  Choose("<none>");
  const QImage builtInHighlight = F_ZTMAN->Canvas().ImgH->Picture().Bitmap().ToRgb32();
  // Metal in between fills the highlighted picture with blue and green, so a skin that merely left
  // it alone would fail the last check.
  Choose("Metal");
  Choose("Half");
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  EXPECT_EQ(BackAt(320, 200), kGrey);
  EXPECT_EQ(F_ZTMAN->Canvas().ImgH->Picture().Bitmap().ToRgb32(), builtInHighlight);
}

TEST_F(ApplySkin, TilesTheSideWindowsFromTheHighlightedPicture) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  Start();
  Choose("Metal");
  fw::TImage* viewer = F_PIC->Back;
  // The tiled picture must be at least as large as the window, or a strip at the right or bottom
  // would stay bare.
  ASSERT_GE(viewer->Picture().Width(), F_PIC->width());
  ASSERT_GE(viewer->Picture().Height(), F_PIC->height());
  // Green is the right side of the highlighted picture; a blue pixel would mean the tile was cut
  // from the wrong place. The points at x = 127 and x = 128 are neighbouring columns, and the last
  // is the window's far corner.
  for (QPoint p : {QPoint(0, 0), QPoint(127, 127), QPoint(128, 0), QPoint(F_PIC->width() - 1, F_PIC->height() - 1)})
    EXPECT_EQ(PixelOf(viewer, p.x(), p.y()), kGreen) << p.x() << "," << p.y();
  fw::TImage* assign = F_PIC_SEL->Back;
  for (QPoint p : {QPoint(0, 0), QPoint(F_PIC_SEL->width() - 1, F_PIC_SEL->height() - 1)})
    EXPECT_EQ(PixelOf(assign, p.x(), p.y()), kGreen) << p.x() << "," << p.y();
}

// What the windows made after the first paint show of the skins applied at
// start; each start is compared with one that made them first.
struct HiddenWindowsLook {
  QImage viewer, assign;
  QColor about, link, heading;
  std::vector<std::string> errors;
};

TEST_F(ApplySkin, WindowsMadeAfterTheFirstPaintLookAsIfMadeFirst) {
  AddMetalAndBrokenSkins();
  const char* saved[] = {"", "Metal", "Broken"};
  for (const char* skin : saved) {
    SCOPED_TRACE(skin);
    HiddenWindowsLook looks[2];
    // The enum value is also the index into the two looks: 0 for windows made at once, 1 for those
    // made after the first paint.
    for (LaterWindows later : {LaterWindows::Now, LaterWindows::AfterFirstPaint}) {
      PresetSetting("Skin", skin);  // the shutdown stores the skin last applied
      Start(later);
      if (later == LaterWindows::AfterFirstPaint) {
        ASSERT_EQ(F_PIC, nullptr) << "made with the main window";
        ASSERT_EQ(F_About, nullptr);
        fw::CreateLaterForms();
      }
      ASSERT_NE(F_PIC_SEL, nullptr);
      // Filled in the order of the struct's fields, and before the stop, since everything is read
      // through the live windows.
      looks[int(later)] = {F_PIC->Back->Picture().Bitmap().ToRgb32(), F_PIC_SEL->Back->Picture().Bitmap().ToRgb32(),
                           F_About->Color(), F_About->KALBY->NotActiveColor(), TextColor(F_PIC_SEL->L_S), Errors()};
      Stop();
    }
    EXPECT_EQ(looks[1].viewer, looks[0].viewer);
    EXPECT_EQ(looks[1].assign, looks[0].assign);
    EXPECT_EQ(looks[1].about, looks[0].about);
    EXPECT_EQ(looks[1].link, looks[0].link);
    EXPECT_EQ(looks[1].heading, looks[0].heading);
    // For "Broken" this also means that making the windows late must neither repeat the picture's
    // error nor lose it.
    EXPECT_EQ(looks[1].errors, looks[0].errors);
  }
}

TEST_F(ApplySkin, AThumbnailWindowMadeAfterTheStartTakesTheSavedSkinsTiles) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  AddDescription("Metal", kFullDescription);
  PresetSetting("Skin", "Metal");
  Start(LaterWindows::AfterFirstPaint);
  ASSERT_EQ(F_PIC_SEL, nullptr) << "made with the others";
  fw::CreateLaterForms();
  ASSERT_NE(F_PIC_SEL, nullptr);
  ASSERT_EQ(PixelOf(F_PIC->Back, 0, 0), kGreen);
  fw::TImage* assign = F_PIC_SEL->Back;
  for (QPoint p : {QPoint(0, 0), QPoint(F_PIC_SEL->width() - 1, F_PIC_SEL->height() - 1)})
    EXPECT_EQ(PixelOf(assign, p.x(), p.y()), kGreen) << p.x() << "," << p.y();
  EXPECT_EQ(TextColor(F_PIC_SEL->L_S), QColor(10, 11, 12));
  EXPECT_EQ(F_About->Color(), QColor(10, 11, 12));
  // A skin chosen afterwards reaches them as before.
  AddBitmapSkin("Plain", kGrey, kYellow, kPurple);
  Choose("Plain");
  // The image pointer was taken before this second choice, so the window is given new tiles and
  // not made anew.
  EXPECT_EQ(PixelOf(assign, 0, 0), kPurple);
  EXPECT_EQ(PixelOf(F_PIC->Back, 0, 0), kPurple);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ApplySkin, HeadingTakesTheAboutColourEvenWithoutDescription) {
  AddBitmapSkin("Plain", kGrey, kYellow, kPurple);
  Start();
  // No skin in this test names this colour, so the heading can only have got it from the About
  // window.
  F_About->SetColor(QColor(1, 99, 7));
  Choose("Plain");
  EXPECT_EQ(TextColor(F_PIC_SEL->L_S), QColor(1, 99, 7));
}

TEST_F(ApplySkin, BadHighlightedPictureStopsAfterTheBackground) {
  AddMetalAndBrokenSkins();
  Start();
  Choose("Metal");
  // Drops earlier messages, so the exact comparison below sees only what "Broken" reports.
  dialogs->Clear();
  Choose("Broken");
  ASSERT_EQ(Errors(), std::vector<std::string>{"Bitmap image is not valid."});
  EXPECT_EQ(BackAt(50, 50), kGrey);                      // the new background is drawn
  EXPECT_EQ(PixelOf(F_ZTMAN->Canvas().ImgH, 5, 5), kBlue);        // the old highlighted picture stays
  EXPECT_EQ(SkinName, "Metal");                          // the rest is not applied
  EXPECT_EQ(SkinAuthor, "Jane Doe");
  EXPECT_EQ(F_About->Color(), QColor(10, 11, 12));
}

// The steps run in order: bitmap, JPEG over it, background, then the rest. A failure at the second
// leaves a mixed state, with the new normal picture loaded while the background, name and credits
// are still Metal's.
TEST_F(ApplySkin, BadNormalJpegKeepsTheBitmapJustLoaded) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  AddPicture("Broken", "main.bmp", SkinPicture(kGrey));
  // The length is passed explicitly and counts the four leading bytes plus the eight characters
  // after them.
  WriteFile(skinsDir + "Broken/main.jpg", std::string("\xFF\xD8\xFF\xE0 garbage", 12));
  Start();
  Choose("Metal");
  dialogs->Clear();
  Choose("Broken");
  ASSERT_EQ(Errors().size(), 1u);
  // Searching backwards from position 0 can match only at the very start, so this tests for a
  // prefix; the number after it is left open.
  EXPECT_EQ(Errors()[0].rfind("JPEG error #", 0), 0u) << Errors()[0];
  EXPECT_EQ(PixelOf(F_ZTMAN->Canvas().Imgh2, 5, 5), kGrey);  // the bitmap read stays
  EXPECT_EQ(BackAt(5, 5), kRed);                    // the background is not drawn
  EXPECT_EQ(SkinName, "Metal");
}

TEST_F(ApplySkin, ApplyingTwiceGivesTheSameState) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  AddDescription("Metal", kFullDescription);
  Start();
  Choose("Metal");
  const QImage back1 = F_ZTMAN->Canvas().back->Picture().Bitmap().ToRgb32();
  const QImage tile1 = F_PIC->Back->Picture().Bitmap().ToRgb32();
  Choose("Metal");
  EXPECT_EQ(F_ZTMAN->Canvas().back->Picture().Bitmap().ToRgb32(), back1);
  EXPECT_EQ(F_PIC->Back->Picture().Bitmap().ToRgb32(), tile1);
  EXPECT_EQ(SkinAuthor, "Jane Doe");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(ApplySkin, DefaultSkinComesFromTheBuiltInPicturesAndKeepsColours) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  AddDescription("Metal", kFullDescription);
  Start();
  Choose("Metal");
  const QImage tiles = F_PIC->Back->Picture().Bitmap().ToRgb32();
  Choose("<none>");
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
  EXPECT_EQ(SkinName, "<none>");
  // The default skin shows its own name as author, unlike a skin folder without a description,
  // which gives "No Name".
  EXPECT_EQ(SkinAuthor, "<none>");
  EXPECT_EQ(SkinMail, "");
  EXPECT_EQ(SkinURL, "");
  EXPECT_EQ(F_ZTMAN->Canvas().Imgh2->width(), 640);
  EXPECT_EQ(F_ZTMAN->Canvas().Imgh2->height(), 434);
  EXPECT_EQ(F_ZTMAN->Canvas().ImgH->width(), 640);
  for (QPoint p : {QPoint(3, 3), QPoint(320, 200), QPoint(639, 432)})
    EXPECT_EQ(BackAt(p.x(), p.y()), PixelOf(F_ZTMAN->Canvas().Imgh2, p.x(), p.y()));
  EXPECT_NE(BackAt(320, 200), kRed);
  EXPECT_EQ(TitleLabels[3]->NotActiveColor(), QColor(4, 5, 6));
  EXPECT_EQ(F_About->Color(), QColor(10, 11, 12));
  // The side windows keep the tiles of the last skin.
  EXPECT_EQ(F_PIC->Back->Picture().Bitmap().ToRgb32(), tiles);
}

TEST_F(ApplySkin, NoSelectionAppliesTheDefaultSkin) {
  AddBitmapSkin("Metal", kRed, kBlue, kGreen);
  Start();
  Choose("Metal");
  // Refreshing the list leaves nothing selected, which the next line confirms; the skin is then
  // applied directly, because choosing by name would select an entry.
  F_Skin->Update(F_Skin);
  ASSERT_EQ(F_Skin->SelectedIndex(), -1);
  F_Skin->ApplySkin(F_Skin);
  EXPECT_EQ(SkinName, "<none>");
  EXPECT_NE(BackAt(320, 200), kRed);
}

// The default skin's pictures are used where the program stores them
// decoded: not decoded, converted or copied at start, nor copied when a spot
// lights up or the meter is drawn from them.
TEST_F(ApplySkin, DefaultSkinPicturesStayWhereTheProgramStoresThem) {
  Start();
  // Gives the address of the pixels, which start 16 bytes into the resource. The checks compare
  // addresses and not contents, since a copy would have equal contents.
  const auto stored = [](const char* name) {
    return reinterpret_cast<const uchar*>(fw::LendResource("BGR24", name).data()) + 16;
  };
  // Uses constBits because bits() would make a shared QImage detach and copy its pixels, causing
  // the very copy being tested for.
  const auto pixelsOf = [](fw::TImage* image) { return image->Picture().BitmapIfAny()->Image().constBits(); };
  ASSERT_NE(F_ZTMAN->Canvas().Imgh2->Picture().BitmapIfAny(), nullptr);
  ASSERT_NE(F_ZTMAN->Canvas().ImgH->Picture().BitmapIfAny(), nullptr);
  EXPECT_EQ(pixelsOf(F_ZTMAN->Canvas().Imgh2), stored("DEFMAIN"));
  EXPECT_EQ(pixelsOf(F_ZTMAN->Canvas().ImgH), stored("DEFMAINO"));
  EXPECT_EQ(F_ZTMAN->Canvas().Imgh2->Picture().BitmapIfAny()->GetPixelFormat(), fw::PixelFormat::pf24bit);
  // The background cut from the normal picture is the program's pages mapped
  // again: nothing is copied until something is drawn over it.
  const uchar* const background = pixelsOf(F_ZTMAN->Canvas().back);
  const std::size_t backgroundSize = std::size_t(F_ZTMAN->Canvas().back->Picture().BitmapIfAny()->Image().sizeInBytes());
  // Measures afresh on each call, so the same expression can follow the background through drawing
  // and restoring.
  const auto copiedKiB = [&] { return zt::test::CopiedKiBOver(background, backgroundSize); };
  ASSERT_EQ(zt::test::MappedFile(background), zt::test::MappedFile(stored("DEFMAIN")));
  EXPECT_EQ(copiedKiB(), 0);

  // Putting the spots back where nothing was drawn reads none of the normal
  // picture's pages (dropped first: they are the file's, read-only).
  const zt::test::WholePages normal = zt::test::WholePagesOf(
      stored("DEFMAIN"), std::size_t(F_ZTMAN->Canvas().Imgh2->Picture().BitmapIfAny()->Image().sizeInBytes()));
  // After this call the pages are no longer resident, and reading one would bring it back from the
  // file. A count of 0 after the next step therefore shows that nothing was read. madvise needs a
  // page-aligned start, hence the whole pages.
  ASSERT_EQ(::madvise(const_cast<std::uint8_t*>(normal.first), normal.size, MADV_DONTNEED), 0);
  F_ZTMAN->ShowActImg(F_ZTMAN, {}, 0, 0);
  EXPECT_EQ(zt::test::CountPages(normal.first, normal.size, false), 0);

  const QPoint spot = F_ZTMAN->Canvas().Img_ZTO->geometry().center();
  const QRgb before = BackAt(spot.x(), spot.y());
  // The first argument decides what is shown: a spot's image lights that spot, while the
  // background, passed further down, puts it back.
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().Img_ZTO, {}, 0, 0);
  EXPECT_EQ(BackAt(spot.x(), spot.y()), PixelOf(F_ZTMAN->Canvas().ImgH, spot.x(), spot.y()));
  // Guards against a spot where both pictures have the same colour, which would make the check
  // above pass without any drawing.
  EXPECT_NE(BackAt(spot.x(), spot.y()), before) << "the spot lit up";
  EXPECT_GT(copiedKiB(), 0);
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  EXPECT_EQ(BackAt(spot.x(), spot.y()), before);
  EXPECT_EQ(copiedKiB(), 0) << "the spot put back reads from the program again";
  // Drawing the meter and clearing it leaves some rows copied, unlike a spot put back, so the
  // count below is above 0 again.
  F_ZTMAN->DrawPerc(F_ZTMAN->UNZIP, 50);
  F_ZTMAN->ClearPerc(F_ZTMAN->UNZIP, 0, "");
  EXPECT_EQ(pixelsOf(F_ZTMAN->Canvas().Imgh2), stored("DEFMAIN"));
  EXPECT_EQ(pixelsOf(F_ZTMAN->Canvas().ImgH), stored("DEFMAINO"));
  // Only the rows drawn over were copied, not the whole background.
  EXPECT_EQ(pixelsOf(F_ZTMAN->Canvas().back), background);
  EXPECT_EQ(zt::test::MappedFile(background), zt::test::MappedFile(stored("DEFMAIN")));
  EXPECT_GT(copiedKiB(), 0);
  // Half of the background: 640 x 433 x 3 = 831360 bytes, or 811 KiB in whole numbers, and half of
  // that is 405.
  EXPECT_LT(copiedKiB(), 640 * 433 * 3 / 1024 / 2);
  EXPECT_TRUE(Errors().empty());
}

} // namespace
