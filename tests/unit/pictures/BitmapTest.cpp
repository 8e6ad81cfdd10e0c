// TBitmap pixel formats, conversions, scan lines and copies; TPicture kinds.
#include <gtest/gtest.h>

#include <random>

#include "framework/Exceptions.h"
#include "framework/Graphics.h"
#include "unit/pictures/PictureTools.h"

using fw::PixelFormat;
using fw::TBitmap;

namespace {

// Checks bitmaps by turning them into 32-bit RGB and comparing pixels, so one comparison serves
// each storage format. Expected colours for lossy formats come from converting a single pixel with
// the same SetPixelFormat, which ties Draw and SetSize to the conversion rules instead of fixed
// tables. Raw scan lines are touched only where the byte layout or palette index itself matters.
// The top byte is forced to 0xFF because it carries no colour.
QRgb At(const TBitmap& b, int x, int y) { return b.ToRgb32().pixel(x, y) | 0xFF000000u; }

// The colour a pixel of `rgb` takes in a bitmap of `format`.
QRgb InFormat(QRgb rgb, PixelFormat format) {
  // One pixel sent through the real conversion gives the expected value, for example white or the
  // nearest palette colour.
  QImage one(1, 1, QImage::Format_RGB32);
  one.setPixel(0, 0, rgb);
  TBitmap b(one);
  b.SetPixelFormat(format);
  return At(b, 0, 0);
}

TBitmap Pattern(int w, int h, PixelFormat format) {
  TBitmap b(zt::test::TestPattern(w, h));
  b.SetPixelFormat(format);
  return b;
}

// Squared distance is enough, as it is only compared with other distances; the largest value, 3 x
// 255 x 255 = 195075, fits an int easily.
int Dist(QRgb a, QRgb b) {
  const int dr = qRed(a) - qRed(b), dg = qGreen(a) - qGreen(b), db = qBlue(a) - qBlue(b);
  return dr * dr + dg * dg + db * db;
}

// pf4bit is included although a bitmap set to it reports pf8bit afterwards, so tests that check
// the format must allow for that.
const PixelFormat kFormats[] = {PixelFormat::pf1bit,  PixelFormat::pf4bit,  PixelFormat::pf8bit, PixelFormat::pf15bit,
                                PixelFormat::pf16bit, PixelFormat::pf24bit, PixelFormat::pf32bit};

}  // namespace

// Distinct entries mean a colour that is in the palette has exactly one index, with black at 0.
// Masks converted to eight bits rely on that.
TEST(HalftonePalette, BlackFirstWhiteLastAllDistinct) {
  const auto& p = fw::HalftonePalette();
  ASSERT_EQ(p.size(), 256);
  EXPECT_EQ(p.front() & 0xFFFFFFu, 0x000000u);
  EXPECT_EQ(p.back() & 0xFFFFFFu, 0xFFFFFFu);
  for (int i = 0; i < 256; ++i)
    for (int j = i + 1; j < 256; ++j) ASSERT_NE(p[i], p[j]) << i << " and " << j;
}

TEST(HalftonePalette, EightBitConversionPicksTheNearestEntry) {
  // Random colours and every grey: the fast mapping must agree with a full search.
  std::mt19937 rng(3);
  // The first 64 rows hold random colours, the last four hold the 256 greys: grey 200 sits at x =
  // 200 % 64 = 8, y = 64 + 3 = 67.
  QImage img(64, 68, QImage::Format_RGB32);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) img.setPixel(x, y, qRgb(rng() % 256, rng() % 256, rng() % 256));
  for (int v = 0; v < 256; ++v) img.setPixel(v % 64, 64 + v / 64, qRgb(v, v, v));
  TBitmap b(img);
  b.SetPixelFormat(PixelFormat::pf8bit);
  ASSERT_EQ(b.Image().format(), QImage::Format_Indexed8);
  const auto& p = fw::HalftonePalette();
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QRgb want = img.pixel(x, y);
      int best = INT32_MAX;
      for (QRgb c : p) best = std::min(best, Dist(want, c));
      const int index = b.ScanLine(y)[x];
      // Distances are compared, not indexes, because two palette entries can be equally near and
      // either is then a right answer.
      ASSERT_EQ(Dist(want, p[index]), best) << "pixel " << x << "," << y;
    }
}

TEST(TBitmapFormats, EachFormatReportsItselfAndKeepsItsColours) {
  struct Case {
    PixelFormat format;
    QImage::Format qt;
    // Five bits per channel drop the low three, a shift below 8. For one bit, 255 accepts any
    // colour, so that case checks only format and size.
    int exactTolerance;  // how far an arbitrary colour may move
  } cases[] = {
      {PixelFormat::pf1bit, QImage::Format_Mono, 255},    {PixelFormat::pf8bit, QImage::Format_Indexed8, 26},
      {PixelFormat::pf15bit, QImage::Format_RGB555, 8},   {PixelFormat::pf16bit, QImage::Format_RGB16, 8},
      {PixelFormat::pf24bit, QImage::Format_BGR888, 0},   {PixelFormat::pf32bit, QImage::Format_RGB32, 0},
  };
  // An odd width brings row padding into play: 21 pixels of 24 bits take 63 bytes in a row of 64.
  const QImage src = zt::test::TestPattern(21, 13);
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.format));
    TBitmap b(src);
    b.SetPixelFormat(c.format);
    EXPECT_EQ(b.GetPixelFormat(), c.format);
    EXPECT_EQ(b.Image().format(), c.qt);
    EXPECT_EQ(b.Width(), 21);
    EXPECT_EQ(b.Height(), 13);
    EXPECT_EQ(zt::test::CompareRgb(b.ToRgb32(), src, c.exactTolerance), "");
  }
}

TEST(TBitmapFormats, ScanLinesHaveTheClassicLayouts) {
  TBitmap b(4, 2, PixelFormat::pf24bit);
  uchar* row = b.ScanLine(1);
  // Pixel 1 starts at byte 1 x 3. Blue comes first in memory, so 11 22 33 reads back as 0x332211.
  row[3] = 0x11, row[4] = 0x22, row[5] = 0x33;  // pixel 1: B, G, R
  EXPECT_EQ(At(b, 1, 1) & 0xFFFFFFu, 0x332211u);
  EXPECT_EQ(At(b, 0, 1) & 0xFFFFFFu, 0xFFFFFFu);  // new bitmaps are white

  TBitmap c(4, 2, PixelFormat::pf32bit);
  uchar* row32 = c.ScanLine(0);
  // Four bytes per pixel put pixel 2 at byte 8; the fourth byte, row32[11], is not touched.
  row32[8] = 0x44, row32[9] = 0x55, row32[10] = 0x66;  // pixel 2: B, G, R, x
  EXPECT_EQ(At(c, 2, 0) & 0xFFFFFFu, 0x665544u);

  TBitmap m(10, 1, PixelFormat::pf1bit);
  EXPECT_EQ(m.Image().colorTable(), (QList<QRgb>{0xFF000000u, 0xFFFFFFFFu}));
  // 0x7F is 0111 1111 in binary: the top bit is pixel 0 and selects table entry 0, black, and the
  // next bit selects white for pixel 1.
  m.ScanLine(0)[0] = 0x7F;  // first pixel black, most significant bit first
  EXPECT_EQ(At(m, 0, 0) & 0xFFFFFFu, 0u);
  EXPECT_EQ(At(m, 1, 0) & 0xFFFFFFu, 0xFFFFFFu);

  // The bitmap has two rows, so 2 is the first row past the end. Both sides of the range must
  // throw instead of returning a pointer.
  EXPECT_THROW(b.ScanLine(2), fw::Exception);
  EXPECT_THROW(b.ScanLine(-1), fw::Exception);
}

// Code that uses the result as a mask can test bytes for zero only because black maps to index 0.
// The exact index of white is left open.
TEST(TBitmapFormats, MonoMaskBecomesEightBitWithBlackZeroAndWhiteNonZero) {
  QImage mask(16, 2, QImage::Format_Mono);
  mask.setColorTable({0xFF000000u, 0xFFFFFFFFu});
  mask.fill(0u);
  for (int x = 0; x < 16; x += 3) mask.setPixel(x, 1, 1);
  TBitmap b(mask);
  b.SetPixelFormat(PixelFormat::pf8bit);
  ASSERT_EQ(b.GetPixelFormat(), PixelFormat::pf8bit);
  for (int x = 0; x < 16; ++x) {
    EXPECT_EQ(b.ScanLine(0)[x], 0);
    if (x % 3 == 0) EXPECT_NE(b.ScanLine(1)[x], 0);
    else EXPECT_EQ(b.ScanLine(1)[x], 0);
  }
}

// Converting again would swap the three-entry table for the halftone palette and change the stored
// index 2.
TEST(TBitmapFormats, ConvertingToTheSameFormatKeepsAnIndexedTable) {
  QImage img(3, 1, QImage::Format_Indexed8);
  img.setColorTable({qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9)});
  img.setPixel(0, 0, 2);
  TBitmap b(img);
  b.SetPixelFormat(PixelFormat::pf8bit);
  EXPECT_EQ(b.Image().colorTable().size(), 3);
  EXPECT_EQ(b.ScanLine(0)[0], 2);
}

TEST(TBitmapFormats, ConvertPixelsLeavesAnEmptyBitmapAlone) {
  // An empty bitmap keeps the format it will be given, as SetPixelFormat
  // would have changed it.
  TBitmap empty;
  empty.SetPixelFormat(PixelFormat::pf8bit);
  empty.ConvertPixels(PixelFormat::pf24bit);
  EXPECT_EQ(empty.GetPixelFormat(), PixelFormat::pf8bit);

  TBitmap held(4, 3, PixelFormat::pf32bit);
  held.ConvertPixels(PixelFormat::pf24bit);
  EXPECT_EQ(held.GetPixelFormat(), PixelFormat::pf24bit);
  EXPECT_EQ(held.Width(), 4);
}

// The size grows in width and shrinks in height at once, 9 x 7 to 12 x 5. Old pixels must keep
// their x and y even though the row length changes.
TEST(TBitmapSize, ResizingKeepsPixelsAndFillsWhite) {
  for (PixelFormat f : kFormats) {
    SCOPED_TRACE(int(f));
    TBitmap b = Pattern(9, 7, f);
    const QImage before = b.ToRgb32();
    b.SetSize(12, 5);
    EXPECT_EQ(b.GetPixelFormat(), f == PixelFormat::pf4bit ? PixelFormat::pf8bit : f);
    const QImage after = b.ToRgb32();
    for (int y = 0; y < 5; ++y)
      for (int x = 0; x < 12; ++x) {
        const QRgb want = x < 9 ? before.pixel(x, y) : InFormat(0xFFFFFFFFu, f);
        ASSERT_EQ(after.pixel(x, y) | 0xFF000000u, want | 0xFF000000u) << x << "," << y;
      }
  }
}

// The format outlives the pixels: shrinking to width 0 empties the bitmap, yet the next SetSize
// still creates 24-bit pixels. Only a bitmap that was given no format gets the 32-bit default.
TEST(TBitmapSize, AnEmptyBitmapRemembersItsFormat) {
  TBitmap b;
  EXPECT_TRUE(b.Empty());
  b.SetPixelFormat(PixelFormat::pf24bit);
  b.SetSize(5, 4);
  EXPECT_EQ(b.GetPixelFormat(), PixelFormat::pf24bit);
  b.SetSize(0, 4);
  EXPECT_TRUE(b.Empty());
  b.SetSize(2, 2);
  EXPECT_EQ(b.GetPixelFormat(), PixelFormat::pf24bit);
  TBitmap fresh;
  fresh.SetSize(3, 3);
  EXPECT_EQ(fresh.GetPixelFormat(), PixelFormat::pf32bit);  // a device bitmap is 32-bit
}

// Covers all 49 pairs of formats. The 7 x 5 source at (3, 2) fills x 3 to 9 and y 2 to 6; pixels
// outside must stay as they were.
TEST(TBitmapDraw, AnySourceOntoAnyTargetGivesTheTargetsColours) {
  for (PixelFormat sf : kFormats)
    for (PixelFormat tf : kFormats) {
      SCOPED_TRACE(std::to_string(int(sf)) + " onto " + std::to_string(int(tf)));
      const TBitmap src = Pattern(7, 5, sf);
      TBitmap dst(12, 9, tf);
      const QImage before = dst.ToRgb32();
      dst.Draw(3, 2, src);
      const QImage after = dst.ToRgb32();
      const QImage s = src.ToRgb32();
      for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 12; ++x) {
          const bool inside = x >= 3 && x < 10 && y >= 2 && y < 7;
          // The source colour is already reduced to its own format, and is then reduced again to
          // the target's. Starting from the original pattern would give wrong expectations for
          // lossy sources.
          const QRgb want = inside ? InFormat(s.pixel(x - 3, y - 2), tf) : before.pixel(x, y);
          ASSERT_EQ(after.pixel(x, y) | 0xFF000000u, want | 0xFF000000u) << x << "," << y;
        }
    }
}

TEST(TBitmapDraw, DrawingIsClippedOnEverySide) {
  const TBitmap src = Pattern(6, 6, PixelFormat::pf32bit);
  const QImage s = src.ToRgb32();
  // The first offset cuts off the left and top, the second the right and bottom. The last two miss
  // the 5-pixel-wide target entirely: x -10 to -5, and x from 5 on.
  for (QPoint at : {QPoint(-2, -3), QPoint(3, 4), QPoint(-10, 0), QPoint(5, -5)}) {
    for (PixelFormat tf : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
      TBitmap dst(5, 6, tf);
      dst.Draw(at.x(), at.y(), src);
      const QImage d = dst.ToRgb32();
      for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 5; ++x) {
          const int sx = x - at.x(), sy = y - at.y();
          const bool inside = sx >= 0 && sx < 6 && sy >= 0 && sy < 6;
          ASSERT_EQ(d.pixel(x, y) | 0xFF000000u, inside ? s.pixel(sx, sy) | 0xFF000000u : 0xFFFFFFFFu)
              << at.x() << "," << at.y() << " pixel " << x << "," << y;
        }
    }
  }
}

TEST(TBitmapDraw, ABitmapDrawnOntoItselfUsesItsOldPixels) {
  TBitmap b = Pattern(20, 10, PixelFormat::pf24bit);
  const QImage before = b.ToRgb32();
  // Source and target overlap here. A plain top-down copy would read rows it had already
  // overwritten, and the pattern would repeat.
  b.Draw(3, 2, b);
  const QImage after = b.ToRgb32();
  for (int y = 2; y < 10; ++y)
    for (int x = 3; x < 20; ++x) ASSERT_EQ(after.pixel(x, y), before.pixel(x - 3, y - 2)) << x << "," << y;
  b.CopyRect(QRect(0, 0, 10, 5), b, QRect(5, 5, 10, 5));
  EXPECT_EQ(b.ToRgb32().pixel(0, 0), after.pixel(5, 5));
}

TEST(TBitmapDraw, CopyRectCopiesAndStretches) {
  QImage four(2, 2, QImage::Format_RGB32);
  four.setPixel(0, 0, qRgb(255, 0, 0));
  four.setPixel(1, 0, qRgb(0, 255, 0));
  four.setPixel(0, 1, qRgb(0, 0, 255));
  four.setPixel(1, 1, qRgb(9, 9, 9));
  const TBitmap src(four);
  for (PixelFormat tf : {PixelFormat::pf24bit, PixelFormat::pf32bit}) {
    TBitmap dst(6, 6, tf);
    // Doubling the size turns each source pixel into a 2 x 2 block, so target pixel (x, y) of the
    // rectangle comes from (x / 2, y / 2). The one-pixel border around it must stay white.
    dst.CopyRect(QRect(1, 1, 4, 4), src, QRect(0, 0, 2, 2));
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) EXPECT_EQ(At(dst, 1 + x, 1 + y), four.pixel(x / 2, y / 2)) << x << "," << y;
    EXPECT_EQ(At(dst, 0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(At(dst, 5, 5), 0xFFFFFFFFu);
    // An unscaled part of the source lands at the destination's corner.
    dst.CopyRect(QRect(4, 0, 1, 1), src, QRect(1, 1, 1, 1));
    EXPECT_EQ(At(dst, 4, 0), qRgb(9, 9, 9));
  }
}

// Rows that already hold the copied pixels are not written, so a bitmap that
// shares its pixels (or maps them from the program) keeps sharing them.
TEST(TBitmapDraw, CopyingThePixelsABitmapHoldsWritesNothing) {
  for (PixelFormat format : {PixelFormat::pf8bit, PixelFormat::pf24bit, PixelFormat::pf32bit}) {
    const TBitmap source = Pattern(24, 16, format);
    TBitmap shared = source;
    shared.CopyRect(QRect(2, 3, 10, 8), source, QRect(2, 3, 10, 8));
    shared.Draw(0, 0, source);
    // QImage shares its pixels until one holder writes. Equal addresses after both copies
    // therefore prove that no write took place.
    EXPECT_EQ(shared.Image().constBits(), source.Image().constBits()) << "copied for nothing";

    // One row that differs is written, and only the target changes.
    TBitmap other = Pattern(24, 16, format);
    // Row 5 of this bitmap receives the pattern's row 9, so it differs from the source in that row
    // only.
    other.CopyRect(QRect(0, 5, 24, 1), Pattern(24, 16, PixelFormat::pf24bit), QRect(0, 9, 24, 1));
    TBitmap target = source;
    target.CopyRect(QRect(0, 0, 24, 16), other, QRect(0, 0, 24, 16));
    // The differing row forces the target to take its own pixels. The source must still show the
    // untouched pattern.
    EXPECT_NE(target.Image().constBits(), source.Image().constBits());
    EXPECT_EQ(target.ToRgb32(), other.ToRgb32());
    EXPECT_EQ(source.ToRgb32(), Pattern(24, 16, format).ToRgb32());
  }
}

TEST(TBitmapDraw, TileStretchOf127To128CoversTheWholeTile) {
  // The background tile: a 127-pixel square drawn onto a 128-pixel one.
  TBitmap src = Pattern(127, 127, PixelFormat::pf24bit);
  TBitmap dst(128, 128, PixelFormat::pf32bit);
  dst.CopyRect(QRect(0, 0, 128, 128), src, QRect(0, 0, 127, 127));
  const QImage s = src.ToRgb32(), d = dst.ToRgb32();
  EXPECT_EQ(d.pixel(0, 0), s.pixel(0, 0));
  EXPECT_EQ(d.pixel(127, 127), s.pixel(126, 126));
  for (int i = 0; i < 128; ++i) {
    // With whole-number division, i = 64 gives 8128 / 128 = 63 and i = 127 gives 16129 / 128 =
    // 126, the last source column. The limit of 126 also keeps the neighbour si + 1 inside the
    // source.
    const int si = std::min(126, i * 127 / 128);
    const QRgb p = d.pixel(i, i);
    // Nearest-neighbour sampling: the pixel comes from the source row/column i*127/128 or the next.
    const bool ok = p == s.pixel(si, si) || p == s.pixel(std::min(126, si + 1), std::min(126, si + 1));
    ASSERT_TRUE(ok) << i;
  }
}

// Bitmap() changes the picture it is called on: an empty one gets an empty bitmap, and another
// kind of graphic is converted and replaced. BitmapIfAny() only looks, so it has to be checked
// before Bitmap() is called.
TEST(TPictureKinds, BitmapOfAnEmptyPictureIsEmptyAndOtherBecomesBitmap) {
  fw::TPicture p;
  EXPECT_FALSE(p.HasGraphic());
  EXPECT_EQ(p.Width(), 0);
  EXPECT_TRUE(p.Bitmap().Empty());
  EXPECT_EQ(p.GraphicKind(), fw::TPicture::Kind::Bitmap);

  p.SetOther(zt::test::TestPattern(5, 3));
  EXPECT_EQ(p.GraphicKind(), fw::TPicture::Kind::Other);
  EXPECT_EQ(p.BitmapIfAny(), nullptr);
  EXPECT_EQ(p.Width(), 5);
  EXPECT_EQ(p.Bitmap().Height(), 3);
  EXPECT_EQ(p.GraphicKind(), fw::TPicture::Kind::Bitmap);
  p.Clear();
  EXPECT_FALSE(p.HasGraphic());
}

TEST(TPictureLoader, ChoosesTheReaderByExtension) {
  const std::string dir = zt::test::Scratch("loader");
  const QImage pattern = zt::test::TestPattern(8, 6);
  ASSERT_TRUE(pattern.save(QString::fromStdString(dir + "/a.jpg"), "JPEG"));
  fw::TPicture p;
  p.LoadFromFile(dir + "/A.JPG");  // letter case follows the file system's rules
  EXPECT_EQ(p.GraphicKind(), fw::TPicture::Kind::Other);
  EXPECT_EQ(p.Width(), 8);

  try {
    // No a.png exists, yet the error is about the extension: the type is checked before the file
    // is opened. A known extension with no file gives the open error below instead.
    p.LoadFromFile(dir + "/a.png");
    FAIL() << "no error";
  } catch (const fw::Exception& e) {
    EXPECT_STREQ(e.what(), "Unknown picture file extension (.png)");
  }
  try {
    p.LoadFromFile(dir + "/missing.bmp");
    FAIL() << "no error";
  } catch (const fw::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir + "/missing.bmp");
  }
  EXPECT_EQ(p.GraphicKind(), fw::TPicture::Kind::Other);  // a failed load keeps the picture
}
