// The skin colours, the background tile of the side windows and the thumbnail's torn edge.
#include <gtest/gtest.h>
#include <set>
#include "framework/Graphics.h"
#include "skins/SkinFiles.h"
#include "skins/ThumbMask.h"
#include "support/SkinLook.h"

using namespace zt::skins;

namespace {

// A highlighted picture whose tile square holds (column, row) in red and
// green; everything outside the square is pure blue.
fw::TBitmap TileSheet(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(0, 0, 255));
  for (int y = 0; y < 127; ++y)
    for (int x = 0; x < 127; ++x) image.setPixel(width - 127 + x, y, qRgb(x, y, 7));
  return fw::TBitmap(image);
}

constexpr TColor Rgb(int r, int g, int b) { return TColor(r) + 256 * TColor(g) + 65536 * TColor(b); }

TEST(SkinColour, ConvertsToAndFromQtColours) {
  EXPECT_EQ(ToQColor(Rgb(1, 2, 3)), QColor(1, 2, 3));
  EXPECT_EQ(FromQColor(QColor(255, 128, 7)), Rgb(255, 128, 7));
}

QRgb At(const fw::TBitmap& b, int x, int y) { return b.ToRgb32().pixel(x, y) | 0xFF000000u; }

TEST(BackgroundTile, SourceIsTheTopRightSquare) {
  EXPECT_EQ(TileSource(640), QRect(513, 0, 127, 127));
  EXPECT_EQ(TileSource(200), QRect(73, 0, 127, 127));
}

TEST(BackgroundTile, CoversTheAreaWithTheSquareStretchedByOnePixel) {
  const fw::TBitmap sheet = TileSheet(300, 200);
  fw::TBitmap target(486, 241, fw::PixelFormat::pf32bit);  // white
  LayBackgroundTile(target, sheet, 300, 486, 241);

  const QImage out = target.ToRgb32();
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const QRgb p = out.pixel(x, y);
      ASSERT_EQ(qBlue(p), 7) << "pixel " << x << "," << y << " not from the square";
      // Every tile repeats the first.
      ASSERT_EQ(p, out.pixel(x % 128, y % 128)) << x << "," << y;
    }
  // 128 columns of a tile show each of the 127 source columns, in order.
  std::set<int> columns;
  int last = -1;
  for (int x = 0; x < 128; ++x) {
    const int c = qRed(out.pixel(x, 0));
    EXPECT_GE(c, last);
    last = c;
    columns.insert(c);
  }
  EXPECT_EQ(columns.size(), 127u);
  EXPECT_EQ(*columns.begin(), 0);
  EXPECT_EQ(*columns.rbegin(), 126);
  std::set<int> rows;
  for (int y = 0; y < 128; ++y) rows.insert(qGreen(out.pixel(0, y)));
  EXPECT_EQ(rows.size(), 127u);
}

TEST(BackgroundTile, SheetNarrowerThanTheSquareStillTiles) {
  // Columns left of the picture are not there to copy; nothing breaks.
  const fw::TBitmap sheet = TileSheet(127, 127);
  fw::TBitmap target(200, 100, fw::PixelFormat::pf32bit);
  LayBackgroundTile(target, sheet, 127, 200, 100);
  EXPECT_EQ(At(target, 0, 0), qRgb(0, 0, 7));
}

// A mask of the thumbnail area: white inside a rectangle with one ragged
// notch, black in the margin.
fw::TBitmap MakeMask() {
  QImage mask(ThumbMaskWidth, ThumbMaskHeight, QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0);
  for (int y = 3; y < 220; ++y)
    for (int x = 4; x < 314; ++x) mask.setPixel(x, y, (y < 20 && x > 100 && x < 120) ? 0 : 1);
  return fw::TBitmap(mask);
}

fw::TBitmap Solid(int w, int h, QRgb color) {
  QImage image(w, h, QImage::Format_RGB32);
  image.fill(color);
  return fw::TBitmap(image);
}

TEST(ThumbMask, BackgroundReturnsWhereTheMaskIsBlack) {
  fw::TBitmap mask = MakeMask();
  fw::TBitmap shown = Solid(640, 433, qRgb(0, 200, 0));  // thumbnail painted everywhere
  fw::TBitmap clean(640, 434, fw::PixelFormat::pf32bit);
  {
    QImage gradient(640, 434, QImage::Format_RGB32);
    for (int y = 0; y < 434; ++y)
      for (int x = 0; x < 640; ++x) gradient.setPixel(x, y, qRgb(x % 256, y % 256, 99));
    clean = fw::TBitmap(gradient);
  }
  PrepareThumbMask(mask, shown, clean);
  EXPECT_EQ(mask.GetPixelFormat(), fw::PixelFormat::pf8bit);
  EXPECT_EQ(shown.GetPixelFormat(), fw::PixelFormat::pf24bit);
  EXPECT_EQ(clean.GetPixelFormat(), fw::PixelFormat::pf24bit);
  EXPECT_EQ(mask.ScanLine(0)[0], 0);
  EXPECT_NE(mask.ScanLine(100)[100], 0);

  ApplyThumbMask(shown, clean, mask, 56, 125);
  struct Case { int x, y; bool background; };
  const Case cases[] = {{0, 0, true},   {3, 50, true},    {4, 3, false},  {313, 219, false}, {314, 100, true},
                        {100, 220, true}, {110, 10, true}, {110, 25, false}, {160, 112, false}, {319, 223, true}};
  for (const Case& c : cases) {
    const int x = 56 + c.x, y = 125 + c.y;
    const QRgb want = c.background ? qRgb(x % 256, y % 256, 99) : qRgb(0, 200, 0);
    EXPECT_EQ(At(shown, x, y), want) << "mask " << c.x << "," << c.y;
  }
  // Outside the 320 x 224 area nothing changes.
  EXPECT_EQ(At(shown, 55, 125), qRgb(0, 200, 0));
  EXPECT_EQ(At(shown, 56 + 320, 125), qRgb(0, 200, 0));
  EXPECT_EQ(At(shown, 56, 125 + 224), qRgb(0, 200, 0));
}

TEST(ThumbMask, SkipsWhatLiesOutsideASmallerCleanPicture) {
  fw::TBitmap mask = MakeMask();
  fw::TBitmap shown = Solid(640, 433, qRgb(0, 200, 0));
  fw::TBitmap clean = Solid(100, 140, qRgb(9, 9, 9));
  PrepareThumbMask(mask, shown, clean);
  ApplyThumbMask(shown, clean, mask, 56, 125);
  // Points of the black margin, inside and beyond the clean picture.
  EXPECT_EQ(At(shown, 56, 125), qRgb(9, 9, 9));
  EXPECT_EQ(At(shown, 99, 126), qRgb(9, 9, 9));
  EXPECT_EQ(At(shown, 58, 139), qRgb(9, 9, 9));
  EXPECT_EQ(At(shown, 100, 126), qRgb(0, 200, 0));
  EXPECT_EQ(At(shown, 58, 140), qRgb(0, 200, 0));
  EXPECT_EQ(At(shown, 80, 135), qRgb(0, 200, 0));  // white: the thumbnail stays
}

} // namespace
