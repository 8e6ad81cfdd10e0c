// The built-in pictures: the default skin's two GIFs and the thumbnail mask,
// as the program finds them among its resources.
#include <gtest/gtest.h>

#include <set>

#include "components/gif/GifCodec.h"
#include "framework/BitmapFile.h"
#include "framework/Resources.h"
#include "pictures/PixelResource.h"
#include "unit/pictures/PictureTools.h"

namespace {

// Returns a resource GIF as an RGB32 image. Rows are copied one at a time: row y begins at y *
// width in the decoder's flat pixel array and at scanLine(y) in the image, at 4 bytes a pixel. A
// GIF that does not decode throws with the resource's name, so callers never see a null image.
QImage DecodeResource(const char* name) {
  const QByteArray data = fw::LoadResource("GIF", name);
  const auto gif = zt::gif::Decode(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
  if (!gif) throw std::runtime_error(std::string("cannot decode ") + name);
  QImage img(gif->width, gif->height, QImage::Format_RGB32);
  for (int y = 0; y < gif->height; ++y)
    std::memcpy(img.scanLine(y), gif->pixels.data() + size_t(y) * gif->width, size_t(gif->width) * 4);
  return img;
}

// Integer brightness from 0 to 255; the weights add up to 1000. For (10, 20, 30) the sum is 2990 +
// 11740 + 3420 = 18150, which gives 18.
int Luma(QRgb c) { return (qRed(c) * 299 + qGreen(c) * 587 + qBlue(c) * 114) / 1000; }

// Given as x, y, width, height, so {376, 0, 105, 41} ends at column 480 and {482, 0, 30, 41}
// starts two further on. Column 481 lies in neither and must be white on the highlighted sheet.
// The normal picture uses the same coordinates, which lets the two be compared pixel by pixel.
const QRect kSpots[] = {{120, 126, 73, 73}, {46, 184, 65, 65}, {376, 0, 105, 41},
                        {470, 307, 105, 41}, {482, 0, 30, 41}, {132, 247, 147, 131}};
const QRect kAbout{0, 0, 160, 100}, kTile{513, 0, 127, 127};

// Inside the window's twelve-point outline (the winding rule).
bool InOutline(int x, int y) {
  // Static because the tests ask about hundreds of thousands of pixels; the polygon is built once.
  static const QPolygon outline({QPoint(0, 110), QPoint(105, 0), QPoint(225, 118), QPoint(340, 0), QPoint(514, 0),
                                 QPoint(640, 120), QPoint(640, 287), QPoint(520, 411), QPoint(423, 311),
                                 QPoint(300, 430), QPoint(127, 430), QPoint(0, 300)});
  return outline.containsPoint(QPoint(x, y), Qt::WindingFill);
}

}  // namespace

TEST(BuiltInPictures, BothSkinPicturesAre640x434Gif89aWithSixteenColours) {
  for (const char* name : {"DEFMAIN", "DEFMAINO"}) {
    SCOPED_TRACE(name);
    const QByteArray data = fw::LoadResource("GIF", name);
    // Stops here if the data is too short, since bytes 6 to 10 are read by index below.
    ASSERT_GT(data.size(), 13);
    EXPECT_EQ(data.left(6), QByteArray("GIF89a"));
    // Sizes are stored low byte first: 640 is 0x80 0x02 and 434 is 0xB2 0x01.
    EXPECT_EQ(uint8_t(data[6]) | (uint8_t(data[7]) << 8), 640);
    EXPECT_EQ(uint8_t(data[8]) | (uint8_t(data[9]) << 8), 434);
    // The high bit says that a global table follows; the low three bits hold 3, and 2^(3+1) is 16.
    EXPECT_EQ(uint8_t(data[10]), 0x83) << "a global table of 16 entries";
    const QImage img = DecodeResource(name);
    ASSERT_EQ(img.size(), QSize(640, 434));
    std::set<QRgb> colors;
    for (int y = 0; y < img.height(); ++y)
      for (int x = 0; x < img.width(); ++x) colors.insert(img.pixel(x, y));
    EXPECT_LE(colors.size(), 16u);
    EXPECT_GE(colors.size(), 8u) << "a finished picture, not a blank";
  }
}

TEST(BuiltInPictures, TheStoredDecodedPicturesAreTheGifsAt24Bits) {
  // The build stores each GIF decoded; a stale or wrong store shows here.
  for (const char* name : {"DEFMAIN", "DEFMAINO"}) {
    SCOPED_TRACE(name);
    const std::optional<fw::TBitmap> stored = LendPixelResource(name);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->GetPixelFormat(), fw::PixelFormat::pf24bit);
    fw::TBitmap decoded(DecodeResource(name));
    // QImage equality also compares the format, so the fresh decode must be brought to 24 bits
    // before the two images can match.
    decoded.ConvertPixels(fw::PixelFormat::pf24bit);
    EXPECT_EQ(stored->Image(), decoded.Image());
  }
}

TEST(BuiltInPictures, TheNormalPictureKeepsTitlesAndCountReadable) {
  const QImage img = DecodeResource("DEFMAIN");
  // Behind each title slot (red and yellow text) the picture stays dark.
  for (int i = 0; i < 13; ++i) {
    // Slots step 10 right and 20 down: slot 0 starts at (350, 45), slot 12 at (470, 285).
    const QRect slot(350 + 10 * i, 45 + 20 * i, 150, 15);
    long sum = 0;
    int n = 0, bright = 0;
    for (int y = slot.top(); y <= slot.bottom(); ++y)
      for (int x = slot.left(); x <= slot.right(); ++x) {
        // Pixels outside the window shape are not shown, so they count neither in the sum nor in
        // n.
        if (!InOutline(x, y)) continue;
        const int l = Luma(img.pixel(x, y));
        sum += l, ++n, bright += l > 90;
      }
    // Guards the divisions by n below.
    ASSERT_GT(n, 0);
    EXPECT_LT(sum / n, 30) << "slot " << i;
    // A whole slot has 150 * 15 = 2250 pixels, so at most 44 of them, just under 2%, may be
    // brighter than 90.
    EXPECT_LT(bright, n / 50) << "slot " << i;
  }
  // The ROM count is lime text centred on its label.
  long sum = 0;
  int n = 0;
  for (int y = 354; y < 366; ++y)
    for (int x = 490; x < 550; ++x) sum += Luma(img.pixel(x, y)), ++n;
  EXPECT_LT(sum / n, 30);
  // The picture fills the outline: the edge of the window is drawn, not left black.
  int lit = 0, edge = 0;
  for (int y = 0; y < 430; ++y)
    for (int x = 0; x < 640; ++x)
      if (InOutline(x, y) && !InOutline(x - 3, y)) {
        // Bright band pixels go to lit and dark ones to edge, so the check below asks for a bright
        // majority.
        if (Luma(img.pixel(x, y)) > 60) ++lit;
        else ++edge;
      }
  EXPECT_GT(lit, edge) << "a bright edge along the outline";
}

TEST(BuiltInPictures, TheHighlightedSheetHoldsItsPiecesAndWhiteElsewhere) {
  const QImage normal = DecodeResource("DEFMAIN"), lit = DecodeResource("DEFMAINO");
  for (int y = 0; y < 434; ++y)
    for (int x = 0; x < 640; ++x) {
      bool piece = kAbout.contains(x, y) || kTile.contains(x, y);
      for (const QRect& r : kSpots) piece = piece || r.contains(x, y);
      if (!piece) {
        // ASSERT ends the test at the first stray pixel; an EXPECT here could report up to 277760
        // failures.
        ASSERT_EQ(lit.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
      }
    }
  // Each lit spot differs from its resting look, yet shares its surroundings' style.
  for (const QRect& r : kSpots) {
    int differ = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) differ += normal.pixel(x, y) != lit.pixel(x, y);
    // More than a tenth of the spot must change: for 73 x 73 that is over 532 of 5329 pixels.
    EXPECT_GT(differ, r.width() * r.height() / 10) << r.x() << "," << r.y();
  }
  // The About picture has a plain light grey background, also at its bottom left.
  const QRgb grey = lit.pixel(0, 99);
  EXPECT_EQ(qRed(grey), qGreen(grey));
  EXPECT_GT(Luma(grey), 150);
  EXPECT_LT(Luma(grey), 240);
  int greyCount = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 160; ++x) greyCount += lit.pixel(x, y) == grey;
  EXPECT_GT(greyCount, 160 * 100 / 2);
  // The tile is dark.
  long sum = 0;
  for (int y = 0; y < 127; ++y)
    for (int x = 513; x < 640; ++x) sum += Luma(lit.pixel(x, y));
  // The loops cover the same 127 x 127 square as kTile, columns 513 to 639.
  EXPECT_LT(sum / (127 * 127), 40);
}

TEST(BuiltInPictures, TheMaskIsARaggedOneBitSheet) {
  const QByteArray data = fw::LoadResource("BITMAP", "SnapMask");
  fw::TBitmap mask = fw::LoadBitmapData(data);
  ASSERT_EQ(mask.Width(), 320);
  ASSERT_EQ(mask.Height(), 224);
  ASSERT_EQ(mask.GetPixelFormat(), fw::PixelFormat::pf1bit);
  // The order matters as well as the colours: the checks below read index 1 as white and 0 as
  // black.
  EXPECT_EQ(mask.Image().colorTable(), (QList<QRgb>{0xFF000000u, 0xFFFFFFFFu}));
  // Keeps the one-bit picture for comparison, because mask itself is converted to 8 bits further
  // down.
  const QImage m = mask.Image();
  int black = 0, deepest = 0;
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 320; ++x) {
      const bool white = m.pixelIndex(x, y) == 1;
      black += !white;
      if (white) {
        // White is confined to this box, which leaves a black border of at least 4 columns left, 6
        // right, 3 rows above and 4 below.
        ASSERT_TRUE(x >= 4 && x <= 313 && y >= 3 && y <= 219) << x << "," << y;
      }
      // The middle must be solid white. This also bounds the downward search below, which is sure
      // to meet white by row 30.
      if (x >= 30 && x <= 290 && y >= 30 && y <= 190) {
        ASSERT_TRUE(white) << x << "," << y;
      }
    }
  for (int x = 40; x < 280; ++x) {  // how far the top edge is cut in
    int y = 3;
    while (m.pixelIndex(x, y) == 0) ++y;
    deepest = std::max(deepest, y - 3);
  }
  // Of 71680 pixels, roughly 5735 to 8601 may be black.
  const double share = black / (320.0 * 224.0);
  EXPECT_GT(share, 0.08);
  EXPECT_LT(share, 0.12);
  EXPECT_GE(deepest, 10) << "torn in places";
  EXPECT_LE(deepest, 26);
  // As the thumbnail display uses it: 8 bits, black 0, white not 0.
  mask.SetPixelFormat(fw::PixelFormat::pf8bit);
  for (int y = 0; y < 224; ++y)
    for (int x = 0; x < 320; ++x) ASSERT_EQ(mask.ScanLine(y)[x] != 0, m.pixelIndex(x, y) == 1);
  // Other readers agree.
  const std::string file = zt::test::Scratch("mask") + "/SnapMask.bmp";
  zt::test::WriteBytes(file, data.toStdString());
  // The resource bytes go to the file unchanged, while mask has been through the 8-bit conversion,
  // so this also shows that the conversion kept the colours.
  EXPECT_EQ(zt::test::CompareRgb(zt::test::MagickDecode(file), mask.ToRgb32()), "");
}

TEST(BuiltInPictures, TheGeneratorDrawsTheSameMaskEveryTime) {
  // An unset variable becomes an empty string, because building a std::string from a null pointer
  // is undefined.
  const std::string bin = std::getenv("ZT_BIN_DIR") ? std::getenv("ZT_BIN_DIR") : "";
  ASSERT_FALSE(bin.empty());
  const std::string out = zt::test::Scratch("skinart");
  // The offscreen platform lets the Qt program run without a display.
  zt::test::Run("QT_QPA_PLATFORM=offscreen " + zt::test::Quote(bin + "/zt_skin_art") + " " + zt::test::Quote(out) +
                " >/dev/null 2>&1");
  // The mask must match byte for byte, headers included, so a change to its drawing code needs the
  // stored resource renewed with it.
  EXPECT_EQ(QByteArray::fromStdString(zt::test::ReadBytes(out + "/BITMAP/SnapMask")),
            fw::LoadResource("BITMAP", "SnapMask"));
  // The pictures depend on the fonts installed; they must at least be valid skins.
  for (const char* name : {"DEFMAIN", "DEFMAINO"}) {
    const std::string gif = zt::test::ReadBytes(out + "/GIF/" + name);
    const auto decoded = zt::gif::Decode(reinterpret_cast<const uint8_t*>(gif.data()), gif.size());
    ASSERT_TRUE(decoded.has_value()) << name;
    EXPECT_EQ(decoded->width, 640);
    EXPECT_EQ(decoded->height, 434);
  }
}
