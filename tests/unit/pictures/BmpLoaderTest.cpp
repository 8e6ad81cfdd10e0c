// The bitmap file reader against files made by ImageMagick (every depth,
// RLE, the old core header), hand-made RLE4 and top-down files, and damaged files.
#include <gtest/gtest.h>

#include <cstring>

#include "framework/BitmapFile.h"
#include "framework/Exceptions.h"
#include "unit/pictures/PictureTools.h"

using zt::test::Quote;

namespace {

// Compares the bitmap reader with ImageMagick's decoding of the same file, across depths, header
// kinds and compressions. Files come from the convert tool or are patched or built byte by byte
// with the small read and write helpers, for forms the tool does not supply. Damaged data must end
// in one fixed error message. The helpers copy bytes in host order, so they expect a little-endian
// machine, matching the file format; memcpy lets them work at offsets that are not aligned.
uint32_t U32(const std::string& d, size_t at) {
  uint32_t v = 0;
  std::memcpy(&v, d.data() + at, 4);
  return v;
}
// Overwrites four bytes in place, so the string must already reach past at + 4. A value that
// counts later bytes has to be written after those are appended.
void PutU32(std::string& d, size_t at, uint32_t v) { std::memcpy(d.data() + at, &v, 4); }
void PutU16(std::string& d, size_t at, uint16_t v) { std::memcpy(d.data() + at, &v, 2); }

struct Header {
  uint32_t size;
  int bits;
  uint32_t compression;
};

// The info header starts at byte 14 with its own size. The 12-byte core header keeps its bit count
// at 24 and has no compression field, so compression stays 0. The casts to uint8_t stop bytes
// above 127 from turning negative where char is signed.
Header ReadHeader(const std::string& d) {
  Header h{U32(d, 14), 0, 0};
  if (h.size == 12) {
    h.bits = uint8_t(d[24]);
  } else {
    h.bits = uint8_t(d[28]) | (uint8_t(d[29]) << 8);
    h.compression = U32(d, 30);
  }
  return h;
}

class BmpFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zt::test::Scratch("bmp");
    source_ = dir_ + "/source.ppm";
    // Width 37 leaves padding at the end of rows: 24-bit pixels take 111 bytes in a row of 112.
    zt::test::WritePpm(source_, zt::test::TestPattern(37, 23));
  }

  // Makes a file with ImageMagick; returns its path.
  std::string Make(const std::string& name, const std::string& options) {
    zt::test::RequireTool("convert");
    const std::string out = dir_ + "/" + name;
    // The format prefix joins the path before quoting, so the shell passes both as a single
    // argument.
    zt::test::Run("convert " + Quote(source_) + " " + options + " " + Quote(Prefix(name) + out));
    return out;
  }

  // The start of the file name picks the header: "core" the 12-byte one, "v5" the long 124-byte
  // one, anything else the 40-byte one. rfind with position 0 matches only at the start. Renaming
  // a test file can therefore change what is tested.
  static std::string Prefix(const std::string& name) {
    if (name.rfind("core", 0) == 0) return "BMP2:";
    if (name.rfind("v5", 0) == 0) return "BMP:";
    return "BMP3:";
  }

  void ExpectSameAsMagick(const std::string& file, int tolerance = 0) {
    const fw::TBitmap b = fw::LoadBitmapFile(file);
    EXPECT_EQ(zt::test::CompareRgb(b.ToRgb32(), zt::test::MagickDecode(file), tolerance), "") << file;
  }

  std::string dir_, source_;
};

}  // namespace

// Four-bit files are expected as pf8bit. The tolerance of 2 for 16-bit files leaves room for
// rounding when five or six bits are widened to eight; the other cases must match exactly.
TEST_F(BmpFiles, EveryDepthAndCompressionReadsAsImageMagickReadsIt) {
  struct Case {
    const char* name;
    const char* options;
    int bits;
    uint32_t compression;
    uint32_t header;
    fw::PixelFormat format;
    int tolerance;
  } cases[] = {
      {"b1.bmp", "-monochrome", 1, 0, 40, fw::PixelFormat::pf1bit, 0},
      {"b4.bmp", "-colors 16 -type Palette", 4, 0, 40, fw::PixelFormat::pf8bit, 0},
      {"b8.bmp", "-colors 200 -type Palette -compress None", 8, 0, 40, fw::PixelFormat::pf8bit, 0},
      {"r8.bmp", "-colors 200 -type Palette -compress RLE", 8, 1, 40, fw::PixelFormat::pf8bit, 0},
      {"v5f15.bmp", "-define bmp:subtype=RGB555", 16, 3, 124, fw::PixelFormat::pf15bit, 2},
      {"v5f16.bmp", "-define bmp:subtype=RGB565", 16, 3, 124, fw::PixelFormat::pf16bit, 2},
      {"b24.bmp", "-type TrueColor", 24, 0, 40, fw::PixelFormat::pf24bit, 0},
      {"b32.bmp", "-define bmp3:alpha=true -alpha set", 32, 0, 40, fw::PixelFormat::pf32bit, 0},
      {"v5b32.bmp", "-alpha set -channel A -evaluate set 50% +channel", 32, 3, 124, fw::PixelFormat::pf32bit, 0},
      {"core8.bmp", "-colors 200 -type Palette", 8, 0, 12, fw::PixelFormat::pf8bit, 0},
      {"core24.bmp", "-type TrueColor", 24, 0, 12, fw::PixelFormat::pf24bit, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = Make(c.name, c.options);
    const Header h = ReadHeader(zt::test::ReadBytes(file));
    // The fixture must really be of the kind this case is about.
    ASSERT_EQ(h.bits, c.bits);
    ASSERT_EQ(h.compression, c.compression);
    ASSERT_EQ(h.size, c.header);
    const fw::TBitmap b = fw::LoadBitmapFile(file);
    EXPECT_EQ(b.GetPixelFormat(), c.format);
    ExpectSameAsMagick(file, c.tolerance);
  }
}

TEST_F(BmpFiles, TopDownFilesReadTheRightWayUp) {
  for (const char* kind : {"b24.bmp", "b8.bmp", "b1.bmp"}) {
    SCOPED_TRACE(kind);
    const std::string options = std::string(kind) == "b24.bmp"  ? "-type TrueColor"
                                : std::string(kind) == "b8.bmp" ? "-colors 200 -type Palette -compress None"
                                                                : "-monochrome";
    const std::string file = Make(kind, options);
    std::string d = zt::test::ReadBytes(file);
    const int32_t height = int32_t(U32(d, 22));
    const uint32_t off = U32(d, 10);
    // Dividing works only because the pixel rows run to the end of the file. It gives the row
    // length with padding, without working it out per depth.
    const size_t stride = (d.size() - off) / size_t(height);
    std::string flipped = d.substr(0, off);
    // Header and palette stay as they are, and the rows are appended in reverse order. Together
    // with the negative height this describes the same picture, so the unflipped file supplies the
    // expected pixels.
    for (int i = height - 1; i >= 0; --i) flipped += d.substr(off + size_t(i) * stride, stride);
    PutU32(flipped, 22, uint32_t(-height));
    const std::string topDown = dir_ + "/td-" + kind;
    zt::test::WriteBytes(topDown, flipped);
    EXPECT_EQ(zt::test::CompareRgb(fw::LoadBitmapFile(topDown).ToRgb32(), zt::test::MagickDecode(file)), "");
  }
}

// RGB565 has no plain case, because without masks a 16-bit pixel means five bits per channel.
TEST_F(BmpFiles, SixteenBitWithTheShortHeaderPlainOrWithMasks) {
  // ImageMagick writes 16-bit masks only in the long header; the short-header
  // forms are made from its files: BI_RGB (five bits each) and BI_BITFIELDS
  // with the three masks after the 40-byte header.
  struct Case {
    const char* subtype;
    bool masks;
    fw::PixelFormat format;
  } cases[] = {{"RGB555", false, fw::PixelFormat::pf15bit},
               {"RGB555", true, fw::PixelFormat::pf15bit},
               {"RGB565", true, fw::PixelFormat::pf16bit}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.subtype) + (c.masks ? " with masks" : " plain"));
    const std::string file = Make(std::string("v5-") + c.subtype + ".bmp", std::string("-define bmp:subtype=") + c.subtype);
    const std::string d = zt::test::ReadBytes(file);
    ASSERT_EQ(U32(d, 14), 124u);
    std::string shortForm = d.substr(0, 14 + 40);
    PutU32(shortForm, 14, 40);
    // The long header has its red, green and blue masks right after its first 40 bytes, at 54. The
    // short form needs the same 12 bytes in that place, so they can be copied over.
    if (c.masks) shortForm += d.substr(54, 12);  // the masks of the long header
    else PutU32(shortForm, 30, 0);
    // The pixel offset must be taken before the pixels are appended: 54 without masks, 66 with
    // them. The total size has to wait until after.
    PutU32(shortForm, 10, uint32_t(shortForm.size()));
    shortForm += d.substr(U32(d, 10));
    PutU32(shortForm, 2, uint32_t(shortForm.size()));
    const std::string out = dir_ + "/short-" + c.subtype + (c.masks ? "-m" : "") + ".bmp";
    zt::test::WriteBytes(out, shortForm);
    const fw::TBitmap b = fw::LoadBitmapFile(out);
    EXPECT_EQ(b.GetPixelFormat(), c.format);
    EXPECT_EQ(zt::test::CompareRgb(b.ToRgb32(), zt::test::MagickDecode(file), 2), "");
    ExpectSameAsMagick(out, 2);
  }
}

namespace {

// A 4-bit RLE file of 8 x 4 pixels with runs, an absolute run, a delta and both ends.
std::string Rle4File() {
  // Filling with zeros leaves each header field not set below at 0.
  std::string d(14 + 40, '\0');
  d[0] = 'B', d[1] = 'M';
  PutU32(d, 14, 40);
  PutU32(d, 18, 8);
  PutU32(d, 22, 4);
  PutU16(d, 26, 1);
  PutU16(d, 28, 4);
  PutU32(d, 30, 2);  // BI_RLE4
  PutU32(d, 46, 16);
  const QRgb colors[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080, 0x008080, 0xC0C0C0,
                           0x808080, 0xFF0000, 0x00FF00, 0xFFFF00, 0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};
  // Palette entries are stored blue, green, red and a zero byte. Sixteen of them end at 54 + 64 =
  // 118, which becomes the pixel offset.
  for (QRgb c : colors) d += char(qBlue(c)), d += char(qGreen(c)), d += char(qRed(c)), d += '\0';
  PutU32(d, 10, uint32_t(d.size()));
  // Each pair is a count and a byte holding two colours, high half first; a count of 0 starts a
  // special code. In the second row, five literal pixels take three bytes plus one of padding, and
  // the run of three completes the width of 8.
  const unsigned char rle[] = {
      8, 0x9A,                // bottom row: 9 A 9 A 9 A 9 A
      0, 0,                   // end of line
      0, 5, 0x12, 0x34, 0x50, 0,  // absolute: 1 2 3 4 5, padded to a word
      3, 0xCC,                // 3 pixels of C
      0, 0,
      0, 2, 2, 1,             // delta: right 2, up 1 (the skipped row stays colour 0)
      6, 0xFF,                // 6 pixels of F from x 2 in the top row
      0, 1,                   // end of bitmap
  };
  d.append(reinterpret_cast<const char*>(rle), sizeof rle);
  PutU32(d, 34, uint32_t(sizeof rle));
  PutU32(d, 2, uint32_t(d.size()));
  return d;
}

}  // namespace

TEST_F(BmpFiles, FourBitRleIsDecodedLikeImageMagickDoes) {
  const std::string file = dir_ + "/rle4.bmp";
  zt::test::WriteBytes(file, Rle4File());
  const fw::TBitmap b = fw::LoadBitmapFile(file);
  ASSERT_EQ(b.Width(), 8);
  ASSERT_EQ(b.Height(), 4);
  const QImage img = b.ToRgb32();
  // Rows are stored bottom up, so the first encoded row is y = 3. The byte 0x9A alternates colour
  // 9 at even x and colour A at odd x.
  EXPECT_EQ(img.pixel(0, 3) & 0xFFFFFFu, 0xFF0000u);  // 9
  EXPECT_EQ(img.pixel(1, 3) & 0xFFFFFFu, 0x00FF00u);  // A
  EXPECT_EQ(img.pixel(4, 2) & 0xFFFFFFu, 0x800080u);  // 5
  EXPECT_EQ(img.pixel(7, 2) & 0xFFFFFFu, 0x0000FFu);  // the run of C
  for (int x = 0; x < 8; ++x) EXPECT_EQ(img.pixel(x, 1) & 0xFFFFFFu, 0x000000u);  // skipped by the delta
  EXPECT_EQ(img.pixel(1, 0) & 0xFFFFFFu, 0x000000u);
  EXPECT_EQ(img.pixel(2, 0) & 0xFFFFFFu, 0xFFFFFFu);  // F after the delta
  EXPECT_EQ(img.pixel(7, 0) & 0xFFFFFFu, 0xFFFFFFu);
  ExpectSameAsMagick(file);
}

TEST_F(BmpFiles, DamagedFilesAreNotValidBitmaps) {
  const std::string b24 = zt::test::ReadBytes(Make("b24.bmp", "-type TrueColor"));
  const std::string b8 = zt::test::ReadBytes(Make("b8.bmp", "-colors 200 -type Palette -compress None"));
  const std::string r8 = zt::test::ReadBytes(Make("r8.bmp", "-colors 200 -type Palette -compress RLE"));
  const std::string core = zt::test::ReadBytes(Make("core8.bmp", "-colors 200 -type Palette"));
  // Takes the data by value, so each case patches a fresh copy and the good files stay intact for
  // the next one.
  auto with = [](std::string d, size_t at, uint32_t v, int bytes) {
    if (bytes == 4) PutU32(d, at, v); else PutU16(d, at, uint16_t(v));
    return d;
  };
  std::string rleRun = r8;  // an absolute run that reaches past the end of the file
  // Keeps everything up to the pixel data plus two bytes, which become 0 and 200: a promise of 200
  // literal pixels with none following.
  rleRun.resize(U32(r8, 10) + 2);
  rleRun[rleRun.size() - 2] = 0, rleRun[rleRun.size() - 1] = char(200);
  // The three oversized RLE cases cover at least 40,000,000 pixels, above the 8192 x 4096 =
  // 33,554,432 that must still load. They must be refused for the size they claim, since a few
  // bytes of RLE can describe a huge picture.
  const std::pair<const char*, std::string> damaged[] = {
      {"empty", ""},
      {"text", "this is no bitmap at all, but long enough to hold a header......"},
      {"bad magic", "XY" + b24.substr(2)},
      {"header only", b24.substr(0, 54)},
      {"24-bit pixels cut", b24.substr(0, b24.size() / 2)},
      {"8-bit pixels cut", b8.substr(0, b8.size() - 100)},
      {"palette cut", b8.substr(0, 54 + 40)},
      {"RLE cut", r8.substr(0, r8.size() / 2)},
      {"RLE run past the end", rleRun},
      {"core cut", core.substr(0, core.size() - 50)},
      {"zero width", with(b24, 18, 0, 4)},
      {"zero height", with(b24, 22, 0, 4)},
      {"negative width", with(b24, 18, uint32_t(-5), 4)},
      {"huge size", with(with(b24, 18, 0x7FFFFFFF, 4), 22, 0x7FFFFFFF, 4)},
      {"bit count 7", with(b24, 28, 7, 2)},
      {"bit count 0", with(b24, 28, 0, 2)},
      {"JPEG inside", with(b24, 30, 4, 4)},
      {"RLE8 at 24 bits", with(b24, 30, 1, 4)},
      {"header size 200", with(b24, 14, 200, 4)},
      {"top-down RLE", with(r8, 22, uint32_t(-23), 4)},
      {"RLE of 8192 x 8192", with(with(r8, 18, 8192, 4), 22, 8192, 4)},
      {"RLE of 40000 x 1000", with(with(r8, 18, 40000, 4), 22, 1000, 4)},
      {"RLE of 1 x 40000000", with(with(r8, 18, 1, 4), 22, 40000000, 4)},
  };
  for (const auto& [what, data] : damaged) {
    SCOPED_TRACE(what);
    try {
      fw::LoadBitmapData(QByteArray(data.data(), qsizetype(data.size())));
      // ADD_FAILURE records the miss and goes on, so one accepted file does not hide the remaining
      // cases.
      ADD_FAILURE() << "no error";
    } catch (const fw::Exception& e) {
      EXPECT_STREQ(e.what(), "Bitmap image is not valid");
    }
  }
  // Through the picture loader, by file.
  const std::string bad = dir_ + "/bad.bmp";
  zt::test::WriteBytes(bad, b24.substr(0, 100));
  fw::TPicture p;
  try {
    p.LoadFromFile(bad);
    ADD_FAILURE() << "no error";
  } catch (const fw::Exception& e) {
    EXPECT_STREQ(e.what(), "Bitmap image is not valid");
  }
  // A failed load must leave the new picture without a graphic.
  EXPECT_FALSE(p.HasGraphic());
}

TEST_F(BmpFiles, RandomDamageNeverCrashes) {
  // Bytes flipped all over real files: every outcome is a bitmap or the error.
  const std::string files[] = {zt::test::ReadBytes(Make("r8.bmp", "-colors 200 -type Palette -compress RLE")),
                               zt::test::ReadBytes(Make("b4.bmp", "-colors 16 -type Palette")),
                               zt::test::ReadBytes(Make("v5f16.bmp", "-define bmp:subtype=RGB565"))};
  // The fixed seed makes a failing round repeatable.
  std::mt19937 rng(11);
  int errors = 0;
  for (const std::string& f : files)
    for (int round = 0; round < 300; ++round) {
      std::string d = f;
      // Damage stays within the first 160 bytes, where the header and the tables after it lie,
      // since changed pixel values alone would seldom be refused.
      for (int k = 0; k < 4; ++k) d[rng() % std::min<size_t>(d.size(), 160)] = char(rng());
      // Every third round also cuts the data to a random length, which can be 0.
      if (round % 3 == 0) d.resize(rng() % d.size());
      try {
        fw::LoadBitmapData(QByteArray(d.data(), qsizetype(d.size())));
      } catch (const fw::Exception& e) {
        ASSERT_STREQ(e.what(), "Bitmap image is not valid");
        ++errors;
      }
    }
  // Guards the test itself: with no refusals at all, the error path would have gone untested.
  EXPECT_GT(errors, 0);
}

TEST_F(BmpFiles, PaletteIndexesBeyondTheTableAreBlack) {
  // An 8-bit file with a 2-entry table whose pixels use index 7.
  std::string d(14 + 40, '\0');
  d[0] = 'B', d[1] = 'M';
  PutU32(d, 14, 40);
  PutU32(d, 18, 2);
  PutU32(d, 22, 1);
  PutU16(d, 26, 1);
  PutU16(d, 28, 8);
  PutU32(d, 46, 2);
  // Entry 0 is red and entry 1 white, as blue comes first. The explicit length is needed because
  // the literal starts with NUL.
  d += std::string("\x00\x00\xFF\x00\xFF\xFF\xFF\x00", 8);
  PutU32(d, 10, uint32_t(d.size()));
  // The row holds indexes 0 and 7, then two bytes of padding up to four. Index 7 is past the
  // two-entry table and must read as black.
  d += std::string("\x00\x07\x00\x00", 4);
  const fw::TBitmap b = fw::LoadBitmapData(QByteArray(d.data(), qsizetype(d.size())));
  EXPECT_EQ(b.ToRgb32().pixel(0, 0) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(b.ToRgb32().pixel(1, 0) & 0xFFFFFFu, 0x000000u);
}

TEST_F(BmpFiles, TinyRleFilesUpToTheSizeLimitDecode) {
  // An RLE file of a few bytes may rightly cover a large picture: up to the limit it is read.
  std::string r8 = zt::test::ReadBytes(Make("r8.bmp", "-colors 200 -type Palette -compress RLE"));
  // Only the size fields change; the data still encodes 37 x 23 pixels, so it ends long before the
  // claimed picture is full. The load must succeed all the same.
  PutU32(r8, 18, 8192);
  PutU32(r8, 22, 4096);
  const fw::TBitmap b = fw::LoadBitmapData(QByteArray(r8.data(), qsizetype(r8.size())));
  EXPECT_EQ(b.Width(), 8192);
  EXPECT_EQ(b.Height(), 4096);
}
