// The thumbnail of the game under the pointer: lookup order, painting,
// the torn edge through the mask, and what happens without one.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include "framework/BitmapFile.h"
#include "framework/Resources.h"
#include "pictures/KvbGif.h"
#include "skins/ThumbFolder.h"
#include "snapshots/SShot_U.h"
#include "tests/gui/skins/SkinFixture.h"

using namespace zt::test;

namespace {

// Points at game titles through ShowThumb4Game() and reads the snapshot area of the background.
// Thumbnails are flat colours, so a pixel tells which file was drawn. ThumbFolderIndex supplies
// the folder's file names, either at once from names it kept or after a read, during which
// ThumbPending() is true. Names are kept only when the folder has been unchanged for the settle
// time, so tests that count reads or need an immediate answer set that time to 0. ShowActImg()
// restores the area and empties LastThumbGame, which lets the next visit to the same title paint
// again.
constexpr QRgb kNormal = 0xFF204060, kLit = 0xFFE0C040, kTile = 0xFF103010;
// One colour for each format, so the lookup order can be read from the screen.
constexpr QRgb kBmp = 0xFFD02020, kJpg = 0xFF2020D0, kGif = 0xFF20C020;

// A mask with a known margin: white inside x 10..309, y 8..215, with a
// notch cut into the top edge at x 150..169 down to y 30.
fw::TBitmap TestMask() {
  QImage mask(320, 224, QImage::Format_Mono);
  // Index 0 is black and keeps the background, index 1 is white and lets the thumbnail through.
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  for (int y = 8; y < 216; ++y)
    for (int x = 10; x < 310; ++x) mask.setPixel(x, y, (x >= 150 && x < 170 && y < 30) ? 0 : 1);
  return fw::TBitmap(mask);
}

class Thumbnail : public SkinTest {
 protected:
  // The mask can be replaced only after Start(), when the window's pictures exist. Its exact edges
  // let the tests name single pixels, which the ragged built-in mask would not. Dialogs from the
  // start are dropped so that Errors() holds only what a test caused.
  void SetUp() override {
    SkinTest::SetUp();
    AddBitmapSkin("Spots", kNormal, kLit, kTile);
    PresetSetting("Skin", "Spots");
    Start();
    ASSERT_EQ(SkinName, "Spots");
    F_ZTMAN->Canvas().ImgSnapMask->Picture().SetBitmap(TestMask());
    F_ZTMAN->Canvas().ImgSnapMask->PictureChanged();
    dialogs->Clear();
  }
  // On an unknown caption the failure is recorded and the first label returned, so callers have a
  // label to work with; this relies on the list not being empty. The captions come from the three
  // games the fixture adds.
  TKvbActiveLabel* Title(const std::string& caption) {
    for (TKvbActiveLabel* label : TitleLabels)
      if (label->Caption() == caption) return label;
    ADD_FAILURE() << "no title " << caption;
    return TitleLabels[0];
  }
  // Pointed at, the thumbnail shows at once or once the folder's names are in.
  void Hover(const std::string& caption) {
    F_ZTMAN->ShowThumb4Game(Title(caption), {}, 0, 0);
    WaitForThumb();
  }
  void AddThumb(const std::string& title, const std::string& ext, QRgb color, int w = 320, int h = 224) {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(color);
    const std::string path = thumbDir + title + "." + ext;
    // The extension keeps its case in the file name and is lowered only to choose the writer, so
    // "JPG" makes a real JPEG with an upper-case name.
    const std::string kind = QString::fromStdString(ext).toLower().toStdString();
    if (kind == "gif") {
      // Qt has no GIF writer; the program's own writer makes the file.
      ASSERT_TRUE(SaveBitmapAsGif(fw::TBitmap(image), path, false, false, 0, "test"));
      return;
    }
    // Quality 95 keeps a flat JPEG close to its colour, but not equal to it, so JPEG pixels are
    // compared with Near(). The BMP and GIF thumbnails are compared exactly.
    ASSERT_TRUE(image.save(QString::fromStdString(path), kind == "jpg" ? "JPG" : "BMP", 95));
  }
  // Coordinates count from the area's top left corner: (160, 112), the usual probe near the
  // middle, is background pixel (216, 237).
  QRgb SnapAt(int x, int y) const { return BackAt(kSnap.left() + x, kSnap.top() + y); }
};

TEST_F(Thumbnail, ShowsThroughTheMaskWithTheBackgroundInTheMargin) {
  AddThumb("Blue Moon", "bmp", kBmp);
  Hover("Blue Moon");
  EXPECT_TRUE(Errors().empty());
  struct Case { int x, y; QRgb want; };
  // The points sit on both sides of the mask's edges. (9, 100) is outside and (10, 8) the first
  // white pixel, (309, 215) the last. (160, 20) lies in the notch, (160, 30) just below it and
  // (149, 20) just left of it.
  const Case cases[] = {{0, 0, kNormal},     {9, 100, kNormal},   {10, 8, kBmp},     {309, 215, kBmp},
                        {310, 100, kNormal}, {160, 20, kNormal},  {160, 30, kBmp},   {149, 20, kBmp},
                        {319, 223, kNormal}, {160, 112, kBmp}};
  for (const Case& c : cases) EXPECT_EQ(SnapAt(c.x, c.y), c.want) << c.x << "," << c.y;
  // Outside the area the background is untouched.
  EXPECT_EQ(BackAt(kSnap.left() - 1, kSnap.top() + 50), kNormal);
  EXPECT_EQ(LastThumbGame, "Blue Moon");
  EXPECT_EQ(LastHotSpot, "");
  EXPECT_EQ(F_ZTMAN->Canvas().ImgSnap->pos(), QPoint(56, 125));
}

TEST_F(Thumbnail, LaterFormatsLoadOverEarlierOnes) {
  AddThumb("Blue Moon", "bmp", kBmp);
  AddThumb("Blue Moon", "jpg", kJpg);
  AddThumb("Green Field", "jpg", kJpg);
  AddThumb("Green Field", "gif", kGif);
  AddThumb("Red Sun", "gif", kGif);
  Hover("Blue Moon");
  // Blue Moon has a bmp and a jpg, and the jpg wins; Green Field below has a jpg and a gif, and
  // the gif wins.
  EXPECT_TRUE(Near(SnapAt(160, 112), kJpg)) << std::hex << SnapAt(160, 112);
  Hover("Green Field");
  EXPECT_EQ(SnapAt(160, 112), kGif);
  Hover("Red Sun");
  EXPECT_EQ(SnapAt(100, 100), kGif);
  EXPECT_EQ(SnapAt(0, 0), kNormal);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Thumbnail, MovingWithinATitlePaintsOnceAndComingBackPaintsAgain) {
  AddThumb("Blue Moon", "bmp", kBmp);
  Hover("Blue Moon");
  // Wipe the area by hand: a repeat move within the title must not repaint.
  F_ZTMAN->Canvas().back->CanvasBitmap().CopyRect(kSnap, F_ZTMAN->Canvas().Imgh2->Picture().Bitmap(), kSnap);
  // LastThumbGame still holds this title, so the call returns without painting and the hand-wiped
  // area stays as it is.
  Hover("Blue Moon");
  EXPECT_EQ(SnapAt(160, 112), kNormal);
  // Onto the background: the area is restored; back onto the title: shown again.
  Hover("Blue Moon");
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  EXPECT_EQ(SnapAt(160, 112), kNormal);
  Hover("Blue Moon");
  EXPECT_EQ(SnapAt(160, 112), kBmp);
}

TEST_F(Thumbnail, LeavingTheTitlesWipesTheThumbnailAndSpotsWork) {
  AddThumb("Blue Moon", "bmp", kBmp);
  Hover("Blue Moon");
  // Goes straight from the title to a spot, so one call has to both restore the snapshot area and
  // light the spot.
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().Img_Exit, {}, 0, 0);
  EXPECT_EQ(SnapAt(160, 112), kNormal);
  EXPECT_EQ(BackAt(kExit.center().x(), kExit.center().y()), kLit);
}

TEST_F(Thumbnail, TitleToTitlePaintsOverLeavingNothingOfTheLargerOne) {
  AddThumb("Blue Moon", "bmp", kBmp, 320, 224);
  AddThumb("Red Sun", "bmp", kGif, 100, 80);
  // A settled folder: the second thumbnail is drawn straight over the first.
  zt::skins::ThumbFolderIndex::Of(F_ZTMAN).SetSettleTime(0);
  // Lets the folder's last change fall behind the settle time of 0, so the names read by the first
  // hover are kept for the second.
  QTest::qWait(5);
  Hover("Blue Moon");
  // Called without the wait in Hover(), because the thumbnail must be drawn within this very call,
  // with no restore by ShowActImg() in between.
  F_ZTMAN->ShowThumb4Game(Title("Red Sun"), {}, 0, 0);
  ASSERT_FALSE(F_ZTMAN->ThumbPending());
  EXPECT_EQ(SnapAt(50, 40), kGif);
  // All four points lie outside the 100 x 80 thumbnail but in the white part of the mask, so the
  // larger thumbnail had coloured them and they must have been put back.
  for (const QPoint at : {QPoint(200, 150), QPoint(150, 40), QPoint(50, 150), QPoint(300, 200)})
    EXPECT_EQ(SnapAt(at.x(), at.y()), kNormal) << at.x() << "," << at.y();
  EXPECT_EQ(F_ZTMAN->Canvas().ImgSnap->size(), QSize(100, 80));
  // The restore follows the size of the last thumbnail.
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  EXPECT_EQ(SnapAt(50, 40), kNormal);
}

TEST_F(Thumbnail, WhileTheNamesAreReadAHoverShowsNothingStaleAndItsThumbnailOnceTheyAreIn) {
  AddThumb("Blue Moon", "bmp", kBmp);
  AddThumb("RED SUN", "BMP", kGif);  // found by the folder's names alone
  Hover("Blue Moon");
  ASSERT_EQ(SnapAt(160, 112), kBmp);
  // The folder changed a moment ago: its names are read afresh for the next hover.
  WriteFile(thumbDir + "notes.txt", "x");
  // Called without waiting, to look at the state in between: the old thumbnail must already be
  // gone while the new one is still pending.
  F_ZTMAN->ShowThumb4Game(Title("Red Sun"), {}, 0, 0);
  ASSERT_TRUE(F_ZTMAN->ThumbPending());
  EXPECT_EQ(SnapAt(160, 112), kNormal) << "the thumbnail before stayed";
  WaitForThumb();
  EXPECT_EQ(SnapAt(160, 112), kGif);
  EXPECT_EQ(LastThumbGame, "Red Sun");

  // The pointer moves on before the names are in: nothing is drawn for it.
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  WriteFile(thumbDir + "notes.txt", "y");
  // The spy must exist before the hover that starts the read, or the signal could pass unseen.
  QSignalSpy namesIn(&zt::skins::ThumbFolderIndex::Of(F_ZTMAN), &zt::skins::ThumbFolderIndex::NamesIn);
  F_ZTMAN->ShowThumb4Game(Title("Red Sun"), {}, 0, 0);
  ASSERT_TRUE(F_ZTMAN->ThumbPending());
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().Img_Exit, {}, 0, 0);
  // Waits for the names themselves and not for ThumbPending(), so the checks below run after the
  // late answer has arrived and had its chance to draw.
  ASSERT_TRUE(namesIn.wait(10000));
  EXPECT_FALSE(F_ZTMAN->ThumbPending());
  EXPECT_EQ(SnapAt(160, 112), kNormal);
  EXPECT_EQ(LastThumbGame, "");
  // Onto another title meanwhile: that one's thumbnail, not the first's.
  WriteFile(thumbDir + "notes.txt", "z");
  F_ZTMAN->ShowThumb4Game(Title("Red Sun"), {}, 0, 0);
  // The second title replaces the waiting one. Red Sun would have given kGif, so the colour tells
  // which of them was drawn.
  F_ZTMAN->ShowThumb4Game(Title("Blue Moon"), {}, 0, 0);
  WaitForThumb();
  EXPECT_EQ(SnapAt(160, 112), kBmp);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Thumbnail, LargerThumbnailIsCutToTheArea) {
  AddThumb("Blue Moon", "bmp", kBmp, 400, 300);
  // A 400 x 300 picture over a 320 x 224 area: 80 columns and 76 rows must be cut off, and the
  // points below probe both strips and the corner beyond them.
  Hover("Blue Moon");
  EXPECT_EQ(SnapAt(0, 0), kNormal);
  EXPECT_EQ(SnapAt(160, 112), kBmp);
  // Nothing of it beyond the area, right or below.
  for (const QPoint at : {QPoint(320, 100), QPoint(350, 100), QPoint(399, 299), QPoint(100, 224), QPoint(100, 260)})
    EXPECT_EQ(SnapAt(at.x(), at.y()), kNormal) << at.x() << "," << at.y();
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  EXPECT_EQ(SnapAt(160, 112), kNormal);
}

TEST_F(Thumbnail, GameWithoutThumbnailClosesTheViewerAndLeavesTheBackground) {
  F_PIC->SetCaption("SnapShot Viewer");
  F_PIC->show();
  Hover("Red Sun");
  // The viewer closes even under the caption that keeps it open when the pointer moves over the
  // background.
  EXPECT_FALSE(F_PIC->isVisible());
  EXPECT_EQ(SnapAt(160, 112), kNormal);
  // The title is remembered although it has no picture, so further moves within it count as
  // repeats.
  EXPECT_EQ(LastThumbGame, "Red Sun");
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Thumbnail, GameWithoutThumbnailClearsTheOneBefore) {
  AddThumb("Blue Moon", "bmp", kBmp);
  Hover("Blue Moon");
  ASSERT_EQ(SnapAt(160, 112), kBmp);
  // Having no picture to draw must not leave the previous game's picture standing under the new
  // title.
  Hover("Red Sun");
  EXPECT_EQ(SnapAt(160, 112), kNormal);
  // Selected by the keys the same.
  F_ZTMAN->Column().SelectIndex(0);
  WaitForThumb();
  ASSERT_EQ(SnapAt(160, 112), kBmp);
  // Row 1 is Green Field, which has no thumbnail here, so the key selection has to clear Blue
  // Moon's picture as well.
  F_ZTMAN->Column().SelectIndex(1);
  WaitForThumb();
  EXPECT_EQ(LastThumbGame, "Green Field");
  EXPECT_EQ(SnapAt(160, 112), kNormal);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(Thumbnail, BadThumbnailIsReportedOnce) {
  WriteFile(thumbDir + "Blue Moon.bmp", "BM but nothing more");
  Hover("Blue Moon");
  // A repeat within the same title does not load the file again; otherwise each small pointer move
  // would bring up another error.
  Hover("Blue Moon");
  EXPECT_EQ(Errors(), std::vector<std::string>{"Bitmap image is not valid."});
  EXPECT_EQ(SnapAt(160, 112), kNormal);
  // After the pointer was elsewhere, the next visit tries again.
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  Hover("Blue Moon");
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(Thumbnail, UndecodableGifPaintsNothingAndLaterThumbnailsStillShow) {
  // The signature is that of a GIF but the rest cannot be decoded. Unlike a bad bitmap, this
  // reports no error and only leaves the area empty.
  WriteFile(thumbDir + "Red Sun.gif", "GIF89a and then nothing a decoder could use");
  AddThumb("Blue Moon", "jpg", kJpg);
  Hover("Red Sun");
  EXPECT_TRUE(Errors().empty());
  EXPECT_EQ(SnapAt(160, 112), kNormal);
  Hover("Blue Moon");
  EXPECT_TRUE(Near(SnapAt(160, 112), kJpg)) << std::hex << SnapAt(160, 112);
}

TEST_F(Thumbnail, FileNamesAreFoundWhateverTheirCase) {
  AddThumb("BLUE MOON", "BMP", kBmp);
  Hover("Blue Moon");
  EXPECT_EQ(SnapAt(160, 112), kBmp);
}

TEST_F(Thumbnail, ConvertsThePicturesTo24BitsOnTheFirstCall) {
  AddThumb("Blue Moon", "bmp", kBmp);
  Hover("Blue Moon");
  // The mask stays at eight bits; only the two background pictures are expected at 24.
  EXPECT_EQ(F_ZTMAN->Canvas().ImgSnapMask->Picture().Bitmap().GetPixelFormat(), fw::PixelFormat::pf8bit);
  EXPECT_EQ(F_ZTMAN->Canvas().back->Picture().Bitmap().GetPixelFormat(), fw::PixelFormat::pf24bit);
  EXPECT_EQ(F_ZTMAN->Canvas().Imgh2->Picture().Bitmap().GetPixelFormat(), fw::PixelFormat::pf24bit);
}

TEST_F(Thumbnail, EmptyThumbFolderLooksInTheCurrentFolder) {
  // This is the program's setting, not the fixture's thumbDir. Empty, it leaves a bare file name,
  // which is looked up in the process's current folder.
  ThumbDir.clear();
  const std::string here = TempPath("here");
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(here)));
  QImage image(320, 224, QImage::Format_RGB32);
  image.fill(kBmp);
  ASSERT_TRUE(image.save(QString::fromStdString(here + "/Green Field.bmp"), "BMP"));
  Hover("Green Field");
  EXPECT_EQ(SnapAt(160, 112), kBmp);
}

TEST(ThumbFolderIndex, AReadAheadIsTakenUpByTheFirstFindUnlessTheFolderChangedSince) {
  TestApp();
  const std::string dir = TempPath("thumbs-ahead") + "/";
  for (const char* name : {"Red Sun.JPG", "red sun.bmp", "other.gif", "notes.txt"}) {
    zt::platform::Error why;
    ASSERT_TRUE(zt::platform::WriteWholeFile(dir + name, "x", &why)) << why.message;
  }
  // A folder with a picture's extension, to prove that only files are taken as thumbnails.
  QDir().mkpath(QString::fromStdString(dir + "Folder.jpg"));
  // The unchanged round must come first, because the changed one leaves RED SUN.GIF behind in the
  // folder.
  for (const bool changed : {false, true}) {
    SCOPED_TRACE(changed ? "changed after the read" : "unchanged");
    // A new owner in each round brings an index of its own, so Reads() starts from zero.
    QObject owner;
    auto& index = zt::skins::ThumbFolderIndex::Of(&owner);
    index.SetSettleTime(0);
    QTest::qWait(5);
    index.ReadAhead(dir);
    index.ReadAhead(dir);  // one read at a time
    if (changed) {
      QTest::qWait(200);  // the read is done, then the folder changes
      zt::platform::Error why;
      ASSERT_TRUE(zt::platform::WriteWholeFile(dir + "RED SUN.GIF", "g", &why)) << why.message;
    }
    // The first Find() takes over the names read ahead if the folder still matches them and reads
    // again if it does not. It returns each path in the spelling found on disk, whatever the case
    // asked for.
    const zt::skins::ThumbFiles files = index.Find(dir, "Red Sun");
    EXPECT_EQ(files.jpg, dir + "Red Sun.JPG");
    EXPECT_EQ(files.bmp, dir + "red sun.bmp");
    EXPECT_EQ(files.gif, changed ? dir + "RED SUN.GIF" : "");
    EXPECT_TRUE(index.Find(dir, "Folder").jpg.empty()) << "a folder is no thumbnail";
    EXPECT_EQ(index.Find(dir, "other").gif, dir + "other.gif");
    // Two ReadAhead() calls and three searches share one read in the unchanged round; the added
    // file costs exactly one more.
    EXPECT_EQ(index.Reads(), changed ? 2 : 1);
  }
}

TEST_F(Thumbnail, SettledFolderIsReadOnceAndAgainWhenItChanges) {
  auto& index = zt::skins::ThumbFolderIndex::Of(F_ZTMAN);
  index.SetSettleTime(0);
  QTest::qWait(5);
  // The start may have read the folder already, so the test counts from here.
  const int before = index.Reads();
  for (int i = 0; i < 5; ++i) {
    Hover("Red Sun");
    // Leaving the title is what makes the next hover a new lookup; without it four of the five
    // rounds would be skipped as repeats and prove nothing about the index.
    F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  }
  EXPECT_EQ(index.Reads(), before + 1);
  // A thumbnail made meanwhile (in another case) shows at the next visit.
  AddThumb("RED SUN", "JPG", kJpg);
  QTest::qWait(5);
  Hover("Red Sun");
  EXPECT_TRUE(Near(SnapAt(160, 112), kJpg)) << std::hex << SnapAt(160, 112);
  // Five visits cost one read, and the added file one more, so unchanged names are reused and
  // changed ones are not.
  EXPECT_EQ(index.Reads(), before + 2);
  // And one removed is gone.
  ASSERT_TRUE(QFile::remove(QString::fromStdString(thumbDir + "RED SUN.JPG")));
  QTest::qWait(5);
  // The same title was shown last, so it must be left before a hover looks for its file again.
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  Hover("Red Sun");
  EXPECT_EQ(SnapAt(160, 112), kNormal);
  EXPECT_TRUE(Errors().empty()) << Errors()[0];
}

TEST_F(Thumbnail, FolderChangedAMomentAgoIsSearchedEveryTime) {
  // The folder was just written: nothing read from it is kept.
  Hover("Red Sun");
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  AddThumb("red sun", "bmp", kBmp);
  // The default settle time applies here, so names read moments after a change are not trusted for
  // the next hover and the new file is found.
  Hover("Red Sun");
  EXPECT_EQ(SnapAt(160, 112), kBmp);
}

TEST_F(Thumbnail, ChangedThumbnailFolderSettingIsFollowed) {
  AddThumb("Blue Moon", "BMP", kBmp);
  Hover("Blue Moon");
  ASSERT_EQ(SnapAt(160, 112), kBmp);
  const std::string other = TempPath("thumbs2") + "/";
  QImage image(320, 224, QImage::Format_RGB32);
  image.fill(kGif);
  ASSERT_TRUE(image.save(QString::fromStdString(other + "BLUE MOON.bmp"), "BMP"));
  // Only the setting changes. The index must notice that it is asked about another folder and not
  // answer from the names of the first.
  ThumbDir = other;
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  Hover("Blue Moon");
  EXPECT_EQ(SnapAt(160, 112), kGif);
}

TEST_F(Thumbnail, BuiltInMaskGivesRaggedEdgesWithinItsBounds) {
  ASSERT_TRUE(fw::HasResource("BITMAP", "SnapMask"));
  // Puts the program's own mask in place of the test mask from SetUp().
  F_ZTMAN->Canvas().ImgSnapMask->Picture().SetBitmap(fw::LoadBitmapData(fw::LoadResource("BITMAP", "SnapMask")));
  AddThumb("Blue Moon", "jpg", kJpg);
  Hover("Blue Moon");
  const QImage back = F_ZTMAN->Canvas().back->Picture().Bitmap().ToRgb32();
  int shown = 0;
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 320; ++x) {
      const QRgb pixel = Opaque(back.pixel(kSnap.left() + x, kSnap.top() + y));
      // JPEG pixels get a wide tolerance of 24, but cannot be mistaken for the background: the
      // blue channels are 208 and 96, 112 apart.
      const bool thumb = Near(pixel, kJpg, 24);
      const bool background = pixel == kNormal;
      // Each pixel is either thumbnail or background, so the mask cuts and does not blend.
      ASSERT_TRUE(thumb || background) << x << "," << y;
      // The outer frame must stay clear: columns 0 to 3 and 314 to 319, rows 0 to 2 and 220 to
      // 223.
      if (x < 4 || x > 313 || y < 3 || y > 219) {
        ASSERT_TRUE(background) << x << "," << y;
      }
      // The inner block must be filled without holes; between it and the frame the torn edge may
      // run freely.
      if (x >= 30 && x <= 290 && y >= 30 && y <= 190) {
        ASSERT_TRUE(thumb) << x << "," << y;
      }
      shown += thumb;
    }
  // The area has 71680 pixels, so the limits allow from 2868 to 17919 of them to stay background.
  // That rules out both a plain rectangle with hardly a margin and a mask that hides too much.
  const double margin = 1.0 - shown / double(320 * 224);
  EXPECT_GT(margin, 0.04);
  EXPECT_LT(margin, 0.25);
}

} // namespace

namespace {

// The restored selection's thumbnail follows the start, found by the folder's names.
TEST_F(SkinTest, TheRestoredSelectionsThumbnailFollowsTheStart) {
  QImage image(320, 224, QImage::Format_RGB32);
  image.fill(kBmp);
  ASSERT_TRUE(image.save(QString::fromStdString(thumbDir + "GREEN FIELD.bmp"), "BMP"));
  // Rows count from 0, so 1 selects Green Field, the second of the three games.
  PresetSetting("SelRom", "1");
  Start();
  // Not before the first paint.
  EXPECT_TRUE(F_ZTMAN->ThumbPending());
  // No skin is preset, so the background's colour is not known here and the test only rules out
  // the thumbnail's.
  EXPECT_NE(BackAt(kSnap.left() + 160, kSnap.top() + 112), kBmp);
  // The pending thumbnail needs the window's first paint, so waiting without showing the window
  // would run into the time limit.
  ShowMain();
  WaitForThumb();
  EXPECT_EQ(LastThumbGame, "Green Field");
  EXPECT_EQ(BackAt(kSnap.left() + 160, kSnap.top() + 112), kBmp);
  EXPECT_TRUE(Errors().empty());
}

// The restored selection's thumbnail at start: no box before the window.
TEST_F(SkinTest, UnreadableThumbnailOfTheRestoredSelectionWaitsForTheUser) {
  WriteFile(thumbDir + "Green Field.bmp", "BM but nothing more");
  PresetSetting("SelRom", "1");
  Start();
  EXPECT_EQ(F_ZTMAN->Column().SelectedIndex(), 1);
  ShowMain();
  WaitForThumb();
  // The load at start fails silently; the same file gives an error as soon as the user asks for
  // it.
  EXPECT_TRUE(Errors().empty());
  EXPECT_TRUE(Messages().empty());
  // Pointed at, it says why.
  F_ZTMAN->ShowThumb4Game(TitleLabels[1], {}, 0, 0);
  WaitForThumb();
  // Exactly one error: the silent failure at start neither reported anything nor kept this visit
  // from trying again.
  EXPECT_EQ(Errors(), std::vector<std::string>{"Bitmap image is not valid."});
  // Selected again by the keys, the same.
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().back, {}, 0, 0);
  // Steps to Red Sun and back, since the title must change before Green Field's file is loaded
  // again and its error reported a second time.
  F_ZTMAN->Column().MoveSelection(1);
  WaitForThumb();
  F_ZTMAN->Column().MoveSelection(-1);
  WaitForThumb();
  EXPECT_EQ(Errors().size(), 2u);
}

} // namespace
