// The GIF writer: the exact bytes of every block, the comment rules, colour
// counts, interlacing, transparency, and every written GIF read back by
// giflib and by ImageMagick to the same pixels.
#include <gtest/gtest.h>

#include <gif_lib.h>

#include <QBuffer>

#include "components/gif/GifCodec.h"
#include "framework/Exceptions.h"
#include "pictures/KvbGif.h"
#include "unit/pictures/PictureTools.h"

namespace {

// The blocks of a GIF written here, located by walking its bytes.
struct GifLayout {
  int width = 0, height = 0;
  // Bytes 10, 11 and 12 of the file as stored.
  uint8_t screenFlag = 0, background = 0, aspect = 0;
  // The whole global table, including any padding entries after the last used colour.
  std::vector<QRgb> table;
  std::string imageComment;  // joined sub-blocks
  // Length of each sub-block, in file order; together they make up the size of imageComment.
  std::vector<size_t> imageCommentBlocks;
  bool hasImageComment = false;
  std::string control;  // the 4 data bytes of the graphic control extension
  std::string descriptor;  // the 9 bytes after 0x2C
  std::string finalBlock;  // the whole final comment extension, 0x21 .. 0x00
  // Offset of the 0x3B byte.
  size_t trailerAt = 0;
};

// Walks the GIF; fails the test at the first byte that is not where it must be.
GifLayout Walk(const QByteArray& gif) {
  // The order expected is header, global table, optional comment, graphic control, image, final
  // comment, trailer. The variable at is the offset of the next unread byte. A wrong value is
  // recorded by EXPECT and the walk goes on, but running out of bytes throws.
  GifLayout out;
  const auto* p = reinterpret_cast<const uint8_t*>(gif.constData());
  const size_t n = size_t(gif.size());
  size_t at = 0;
  // Must come before each read, since p is a bare pointer with no bounds of its own.
  auto need = [&](size_t k) {
    if (at + k > n) throw std::runtime_error("GIF ends early at " + std::to_string(at));
  };
  need(13);
  EXPECT_EQ(std::string(gif.constData(), 6), "GIF89a");
  out.width = p[6] | (p[7] << 8);
  out.height = p[8] | (p[9] << 8);
  out.screenFlag = p[10], out.background = p[11], out.aspect = p[12];
  at = 13;
  // The low three bits N stand for 2^(N+1) entries: 0x83 gives 16 entries, or 48 bytes.
  const int entries = 1 << ((out.screenFlag & 7) + 1);
  need(size_t(entries) * 3);
  for (int i = 0; i < entries; ++i, at += 3) out.table.push_back(qRgb(p[at], p[at + 1], p[at + 2]));
  // Sub-blocks are a length byte and that many data bytes, repeated until a zero length. A
  // 600-byte comment arrives as 255, 255 and 90. Either pointer may be null, and passing both as
  // null just skips the chain.
  auto subBlocks = [&](std::string* data, std::vector<size_t>* sizes) {
    for (;;) {
      need(1);
      const size_t len = p[at++];
      if (len == 0) return;
      need(len);
      if (data) data->append(reinterpret_cast<const char*>(p + at), len);
      if (sizes) sizes->push_back(len);
      at += len;
    }
  };
  need(2);
  // The graphic control extension starts with 0x21 as well, so the second byte has to be looked at
  // before this is taken for a comment.
  if (p[at] == 0x21 && p[at + 1] == 0xFE) {
    out.hasImageComment = true;
    at += 2;
    subBlocks(&out.imageComment, &out.imageCommentBlocks);
  }
  // Eight bytes: introducer, label, size 4, the four data bytes and a zero terminator.
  need(8);
  EXPECT_EQ(p[at], 0x21);
  EXPECT_EQ(p[at + 1], 0xF9);
  EXPECT_EQ(p[at + 2], 0x04);
  out.control.assign(reinterpret_cast<const char*>(p + at + 3), 4);
  EXPECT_EQ(p[at + 7], 0x00);
  at += 8;
  // The separator is followed by left, top, width and height, two bytes each, and a flag byte. The
  // walk expects no local colour table, so the LZW code size must come next.
  need(10);
  EXPECT_EQ(p[at], 0x2C);
  out.descriptor.assign(reinterpret_cast<const char*>(p + at + 1), 9);
  at += 10;
  need(1);
  ++at;  // LZW minimum code size
  subBlocks(nullptr, nullptr);
  // Remembers where the extension starts, so that finalBlock includes its introducer, label,
  // length bytes and terminator.
  const size_t finalAt = at;
  need(3);
  EXPECT_EQ(p[at], 0x21);
  EXPECT_EQ(p[at + 1], 0xFE);
  at += 2;
  subBlocks(nullptr, nullptr);
  out.finalBlock.assign(reinterpret_cast<const char*>(p + finalAt), at - finalAt);
  need(1);
  EXPECT_EQ(p[at], 0x3B);
  out.trailerAt = at;
  EXPECT_EQ(at + 1, n) << "bytes after the trailer";
  return out;
}

// A bitmap of `colors` distinct colours, each first seen in the given row order.
fw::TBitmap Distinct(int colors, int w, int h) {
  QImage img(w, h, QImage::Format_RGB32);
  for (int i = 0; i < w * h; ++i) {
    // Pixel i gets colour i % colors, so colour c first appears at pixel c; w * h must be at least
    // colors for all of them to occur. Blue alone separates 0 to 255. Colour 256 wraps to red 0
    // and blue 255 like colour 0, but its green is 36 instead of 0, so 257 colours are still
    // distinct.
    const int c = i % colors;
    img.setPixel(i % w, i / w, qRgb((c * 37) & 255, (c * 11 + c / 7) & 255, 255 - c));
  }
  return fw::TBitmap(img);
}

// giflib's own reading of a GIF (first image, deinterlaced), as RGB32.
QImage GiflibDecode(const QByteArray& gif) {
  // Feeds giflib from memory: the read callback gets this struct back through UserData and moves
  // at forward.
  struct Src {
    const QByteArray* d;
    qsizetype at = 0;
  } src{&gif};
  int err = 0;
  GifFileType* f = DGifOpen(&src, [](GifFileType* g, GifByteType* out, int len) -> int {
    auto* s = static_cast<Src*>(g->UserData);
    // Near the end fewer bytes are left than asked for; the short count returned tells giflib so.
    const int k = int(std::min<qsizetype>(len, s->d->size() - s->at));
    std::memcpy(out, s->d->constData() + s->at, size_t(k));
    s->at += k;
    return k;
  }, &err);
  if (!f) throw std::runtime_error("giflib cannot open the GIF");
  if (DGifSlurp(f) != GIF_OK || f->ImageCount < 1) {
    // The handle is a plain C pointer, so it has to be closed by hand before throwing.
    DGifCloseFile(f, &err);
    throw std::runtime_error("giflib cannot read the GIF");
  }
  const SavedImage& im = f->SavedImages[0];
  // A table belonging to the image takes precedence over the global one.
  const ColorMapObject* map = im.ImageDesc.ColorMap ? im.ImageDesc.ColorMap : f->SColorMap;
  QImage out(im.ImageDesc.Width, im.ImageDesc.Height, QImage::Format_RGB32);
  for (int y = 0; y < out.height(); ++y)
    for (int x = 0; x < out.width(); ++x) {
      const GifColorType c = map->Colors[im.RasterBits[y * out.width() + x]];
      out.setPixel(x, y, qRgb(c.Red, c.Green, c.Blue));
    }
  // Closed only after the copy, since im and map point into memory that f owns.
  DGifCloseFile(f, &err);
  return out;
}

QByteArray Write(const fw::TBitmap& b, const std::string& comment, bool interlaced = false, bool transparent = false,
                 uint32_t color = 0) {
  // Starts empty, so the result is one GIF and nothing else; other tests use it as the reference
  // for files and streams.
  QByteArray s;
  EXPECT_TRUE(WriteBitmapAsGif(b, s, interlaced, transparent, color, comment));
  return s;
}

// Reads back with giflib and with ImageMagick; both must give the bitmap's pixels.
void ExpectReadsBack(const QByteArray& gif, const fw::TBitmap& b, const std::string& name) {
  // The expected pixels come from the bitmap itself, so whatever an earlier format conversion lost
  // is in both sides. The name goes into the scratch folder and the failure messages.
  const QImage want = b.ToRgb32();
  EXPECT_EQ(zt::test::CompareRgb(GiflibDecode(gif), want), "") << name << " by giflib";
  const std::string file = zt::test::Scratch("gifread-" + name) + "/x.gif";
  zt::test::WriteBytes(file, gif.toStdString());
  EXPECT_EQ(zt::test::CompareRgb(zt::test::MagickDecode(file), want), "") << name << " by ImageMagick";
}

}  // namespace

TEST(GifWriter, TwoColoursGiveEveryBlockInOrder) {
  QImage img(5, 3, QImage::Format_RGB32);
  img.fill(qRgb(10, 20, 30));
  // The fill colour is met first, at pixel (0, 0), and becomes entry 0; this single pixel becomes
  // entry 1.
  img.setPixel(2, 1, qRgb(200, 100, 50));
  const fw::TBitmap b(img);
  QByteArray gif = Write(b, "Zentrox");
  const GifLayout g = Walk(gif);
  EXPECT_EQ(g.width, 5);
  EXPECT_EQ(g.height, 3);
  EXPECT_EQ(g.screenFlag, 0x80);  // N = 1
  EXPECT_EQ(g.background, 0);
  EXPECT_EQ(g.aspect, 0);
  EXPECT_EQ(g.table, (std::vector<QRgb>{qRgb(10, 20, 30), qRgb(200, 100, 50)}));
  EXPECT_FALSE(g.hasImageComment);
  // 0x04 is disposal method 1 (leave the picture in place) with no transparency, followed by a
  // zero delay and index. The explicit length is needed because a plain literal would end at the
  // first zero byte.
  EXPECT_EQ(g.control, std::string("\x04\x00\x00\x00", 4));
  EXPECT_EQ(g.descriptor, std::string("\x00\x00\x00\x00\x05\x00\x03\x00\x00", 9));
  // The last 140 bytes: the final comment of one 135-byte sub-block and the trailer.
  ASSERT_GE(gif.size(), 140);
  const std::string tail = gif.right(140).toStdString();
  // 0x87 is 135, the sub-block length: 3 + 135 + 2 makes the 140 bytes taken.
  EXPECT_EQ(tail.substr(0, 3), "\x21\xFE\x87");
  EXPECT_EQ(tail.substr(3, 135), "Zentrox" + std::string(128, ' '));
  EXPECT_EQ(tail.substr(138), std::string("\x00\x3B", 2));
  ExpectReadsBack(gif, b, "two");
}

TEST(GifWriter, CommentLengthsDecideWhereTheCommentGoes) {
  const fw::TBitmap b = Distinct(3, 4, 4);
  // The limit is 135 characters. Up to there the comment sits in the final block, padded with
  // spaces; from 136 on it moves ahead of the image, and the final block holds 135 spaces. The odd
  // last letter of c136 would show a comment cut at the limit.
  const std::string c135(135, 'a'), c136 = std::string(135, 'b') + "c", c600(600, 'x');
  struct Case {
    std::string comment;
    bool imageComment;
    std::string final135;
    std::vector<size_t> blocks;
  } cases[] = {
      {"", false, std::string(135, ' '), {}},
      {"Snap", false, "Snap" + std::string(131, ' '), {}},
      {c135, false, c135, {}},
      {c136, true, std::string(135, ' '), {136}},
      {c600, true, std::string(135, ' '), {255, 255, 90}},
      {std::string("nul\0inside", 10), false, std::string("nul\0inside", 10) + std::string(125, ' '), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.comment.size());
    const QByteArray gif = Write(b, c.comment);
    const GifLayout g = Walk(gif);
    EXPECT_EQ(g.hasImageComment, c.imageComment);
    if (c.imageComment) {
      EXPECT_EQ(g.imageComment, c.comment);
      EXPECT_EQ(g.imageCommentBlocks, c.blocks);
    }
    EXPECT_EQ(g.finalBlock, "\x21\xFE\x87" + c.final135 + std::string(1, '\0'));
    ExpectReadsBack(gif, b, "comment" + std::to_string(c.comment.size()));
  }
}

TEST(GifWriter, TableSizeIsTheSmallestPowerOfTwoPaddedWithBlack) {
  struct Case {
    int colors;
    uint8_t flag;
  } cases[] = {{1, 0x80}, {2, 0x80}, {3, 0x81}, {4, 0x81}, {5, 0x82}, {16, 0x83}, {17, 0x84}, {129, 0x87}, {256, 0x87}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colors);
    // 32 * 9 = 288 pixels, enough for all 256 colours to occur.
    const fw::TBitmap b = Distinct(c.colors, 32, 9);
    const QByteArray gif = Write(b, "");
    const GifLayout g = Walk(gif);
    EXPECT_EQ(g.screenFlag, c.flag);
    const QImage px = b.ToRgb32();
    // Entry i must be the colour of pixel i in reading order: entry 40 is compared with the pixel
    // at (8, 1). Entries past the last colour must be black.
    for (size_t i = 0; i < g.table.size(); ++i) {
      if (int(i) < c.colors)  // first occurrence: row 0 holds the colours in order
        EXPECT_EQ(g.table[i], px.pixel(int(i) % 32, int(i) / 32) | 0xFF000000u) << i;
      else
        EXPECT_EQ(g.table[i], qRgb(0, 0, 0)) << i;
    }
    ExpectReadsBack(gif, b, "colors" + std::to_string(c.colors));
  }
}

TEST(GifWriter, MoreThan256ColoursOrNoPixelsAreRefusedAndNothingIsWritten) {
  // Starts with some content, so even a partly written header would show after a refusal.
  QByteArray s("keep");
  EXPECT_FALSE(WriteBitmapAsGif(Distinct(257, 40, 10), s, false, false, 0, "x"));
  EXPECT_EQ(s, QByteArray("keep"));
  EXPECT_FALSE(WriteBitmapAsGif(fw::TBitmap(), s, false, false, 0, "x"));
  // A width alone does not make a picture; zero rows must be refused like the empty bitmap.
  fw::TBitmap zeroHigh(5, 0);
  EXPECT_FALSE(WriteBitmapAsGif(zeroHigh, s, false, false, 0, "x"));
  EXPECT_EQ(s, QByteArray("keep"));

  const std::string dir = zt::test::Scratch("refused");
  EXPECT_FALSE(SaveBitmapAsGif(Distinct(257, 40, 10), dir + "/x.gif", false, false, 0, ""));
  // A refusal must come without leaving an empty file behind.
  EXPECT_FALSE(QFile::exists(QString::fromStdString(dir + "/x.gif")));
}

TEST(GifWriter, AppendsToWhatTheStreamHolds) {
  const fw::TBitmap b = Distinct(2, 3, 3);
  QByteArray alone = Write(b, "c");
  QByteArray s("prefix");
  ASSERT_TRUE(WriteBitmapAsGif(b, s, false, false, 0, "c"));
  EXPECT_EQ(s, "prefix" + alone);

  // The same rule for a QIODevice: writing goes on at the current position, here 2, and leaves the
  // position at the end.
  QBuffer buffer;
  buffer.open(QIODevice::ReadWrite);
  buffer.write("12");
  ASSERT_TRUE(WriteBitmapAsGif(b, buffer, false, false, 0, "c"));
  EXPECT_EQ(buffer.data(), "12" + alone);
  EXPECT_EQ(buffer.pos(), buffer.size());
}

TEST(GifWriter, InterlacedGifsNumberColoursInPassOrder) {
  // Row y has its own colour; pass order is 0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9.
  QImage img(3, 11, QImage::Format_RGB32);
  for (int y = 0; y < 11; ++y)
    for (int x = 0; x < 3; ++x) img.setPixel(x, y, qRgb(y * 20, 255 - y * 20, 7));
  const fw::TBitmap b(img);
  const QByteArray gif = Write(b, "", true);
  const GifLayout g = Walk(gif);
  // With 11 rows, pass one takes every 8th row from 0 (0, 8), pass two every 8th from 4 (just 4),
  // pass three every 4th from 2 (2, 6, 10) and pass four the odd rows. Colours are numbered as the
  // rows are written, so table entry 1 is the colour of row 8.
  const int order[] = {0, 8, 4, 2, 6, 10, 1, 3, 5, 7, 9};
  for (int i = 0; i < 11; ++i) EXPECT_EQ(g.table[i], qRgb(order[i] * 20, 255 - order[i] * 20, 7)) << i;
  // 0x40 is the interlace bit of the image descriptor.
  EXPECT_EQ(uint8_t(g.descriptor[8]), 0x40);
  ExpectReadsBack(gif, b, "interlaced");

  const GifLayout plain = Walk(Write(b, ""));
  for (int i = 0; i < 11; ++i) EXPECT_EQ(plain.table[i], qRgb(i * 20, 255 - i * 20, 7));
  EXPECT_EQ(uint8_t(plain.descriptor[8]), 0x00);
}

TEST(GifWriter, InterlacedLargePictureReadsBack) {
  // 47 is not a multiple of 8, so the passes are uneven: 6, 6, 12 and 23 rows.
  const fw::TBitmap b = Distinct(200, 61, 47);
  ExpectReadsBack(Write(b, "large", true), b, "interlaced-large");
  ExpectReadsBack(Write(b, "large", false), b, "plain-large");
}

TEST(GifWriter, TransparentColourSetsTheFlagOnlyWhenPresent) {
  QImage img(4, 2, QImage::Format_RGB32);
  img.fill(qRgb(1, 2, 3));
  img.setPixel(3, 1, qRgb(0x30, 0x20, 0x10));
  const fw::TBitmap b(img);
  // TransparentColor is 0x00BBGGRR.
  GifLayout g = Walk(Write(b, "", false, true, 0x00102030));
  EXPECT_EQ(g.control, std::string("\x05\x00\x00\x01", 4));
  // The fill colour is entry 0, so the index byte looks just as it does without transparency; the
  // flag bit alone tells them apart.
  g = Walk(Write(b, "", false, true, 0x00030201));
  EXPECT_EQ(g.control, std::string("\x05\x00\x00\x00", 4));
  g = Walk(Write(b, "", false, true, 0x00302010));  // RGB order, not present
  EXPECT_EQ(uint8_t(g.control[0]), 0x04);
  g = Walk(Write(b, "", false, false, 0x00102030));
  EXPECT_EQ(uint8_t(g.control[0]), 0x04);
}

TEST(GifWriter, EveryPixelFormatIsWrittenWithItsColours) {
  for (fw::PixelFormat f : {fw::PixelFormat::pf1bit, fw::PixelFormat::pf8bit, fw::PixelFormat::pf15bit,
                            fw::PixelFormat::pf16bit, fw::PixelFormat::pf24bit, fw::PixelFormat::pf32bit}) {
    SCOPED_TRACE(int(f));
    fw::TBitmap b(zt::test::TestPattern(16, 16));
    // Reducing to 8 bits first keeps the later, deeper formats within the 256 colours that the
    // writer accepts.
    b.SetPixelFormat(fw::PixelFormat::pf8bit);  // at most 256 colours
    b.SetPixelFormat(f);
    ExpectReadsBack(Write(b, "fmt"), b, "format" + std::to_string(int(f)));
  }
}

TEST(GifWriter, SavedFileHoldsTheStreamBytes) {
  const std::string dir = zt::test::Scratch("save");
  const fw::TBitmap b = Distinct(77, 20, 20);
  ASSERT_TRUE(SaveBitmapAsGif(b, dir + "/snap.GiF", false, false, 0, "Zentrox Manager"));
  EXPECT_EQ(QByteArray::fromStdString(zt::test::ReadBytes(dir + "/snap.GiF")), Write(b, "Zentrox Manager"));
  // Overwritten, not appended.
  ASSERT_TRUE(SaveBitmapAsGif(Distinct(2, 2, 2), dir + "/snap.GiF", false, false, 0, ""));
  // The second picture is much smaller, so bytes left over from the first would make the file too
  // long.
  EXPECT_EQ(QByteArray::fromStdString(zt::test::ReadBytes(dir + "/snap.GiF")), Write(Distinct(2, 2, 2), ""));
  // Both the exception type and its text with the full path are checked; returning normally
  // reaches FAIL.
  try {
    SaveBitmapAsGif(b, dir + "/no/such/folder/x.gif", false, false, 0, "");
    FAIL() << "no error";
  } catch (const fw::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + dir + "/no/such/folder/x.gif");
  }
}

TEST(GifWriter, SavesExactlyTheNameGivenAndLeavesAnotherCaseAlone) {
  const std::string dir = zt::test::Scratch("exact");
  // The two names differ in case alone and must stay two files, so this test needs a
  // case-sensitive file system.
  ASSERT_TRUE(SaveBitmapAsGif(Distinct(3, 3, 3), dir + "/SHOT.GIF", false, false, 0, "theirs"));
  const std::string theirs = zt::test::ReadBytes(dir + "/SHOT.GIF");
  ASSERT_TRUE(SaveBitmapAsGif(Distinct(2, 2, 2), dir + "/shot.gif", false, false, 0, "mine"));
  EXPECT_EQ(zt::test::ReadBytes(dir + "/SHOT.GIF"), theirs);
  EXPECT_EQ(QByteArray::fromStdString(zt::test::ReadBytes(dir + "/shot.gif")), Write(Distinct(2, 2, 2), "mine"));
}

TEST(GifWriter, GifsicleAcceptsTheFile) {
  zt::test::RequireTool("gifsicle");
  const std::string dir = zt::test::Scratch("gifsicle");
  // 0x00FF0000 is pure blue, which is colour 0 of Distinct, so transparency is really set. The
  // 300-character comment is over the limit and goes ahead of the image.
  ASSERT_TRUE(SaveBitmapAsGif(Distinct(256, 50, 30), dir + "/a.gif", true, true, 0x00FF0000, std::string(300, 'k')));
  const std::string info = zt::test::Capture("gifsicle --info " + zt::test::Quote(dir + "/a.gif"));
  EXPECT_NE(info.find("1 image"), std::string::npos) << info;
  EXPECT_NE(info.find("50x30"), std::string::npos) << info;
  EXPECT_NE(info.find("interlaced"), std::string::npos) << info;
  EXPECT_NE(info.find("transparent"), std::string::npos) << info;
}

TEST(GifCodec, ASinkThatFailsIsAnEncoderError) {
  class Failing final : public zt::gif::ByteSink {
   public:
    bool Write(const uint8_t*, size_t) override { return false; }
  } sink;
  // A small valid picture with two colours, so that the sink is what fails.
  zt::gif::IndexedImage img;
  img.width = img.height = 2;
  img.pixels = {0, 1, 1, 0};
  img.colors = {{0, 0, 0}, {255, 255, 255}};
  zt::gif::EncodeOptions o;
  o.finalComment = std::string(135, ' ');
  EXPECT_THROW(zt::gif::Encode(img, o, sink), zt::gif::EncodeError);
}
