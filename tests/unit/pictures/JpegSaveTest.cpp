// Saving bitmaps as JPEG: progressive, libjpeg's tables for the quality,
// the quality rule, empty bitmaps, and other readers decoding the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include "framework/Exceptions.h"
#include "pictures/KvbJpeg.h"
#include "unit/pictures/PictureTools.h"

using zt::test::Quote;

namespace {

// Zigzag position -> natural (row-major) position of the 8x8 block.
constexpr int kZigzag[64] = {0,  1,  8,  16, 9,  2,  3,  10, 17, 24, 32, 25, 18, 11, 4,  5,
                             12, 19, 26, 33, 40, 48, 41, 34, 27, 20, 13, 6,  7,  14, 21, 28,
                             35, 42, 49, 56, 57, 50, 43, 36, 29, 22, 15, 23, 30, 37, 44, 51,
                             58, 59, 52, 45, 38, 31, 39, 46, 53, 60, 61, 54, 47, 55, 62, 63};

struct Markers {
  // Sized to four, the number of table slots in JPEG; slots the file does not define stay zero.
  std::vector<std::array<int, 64>> tables;  // natural order, by table number
  std::string dqt;                          // every DQT segment, bytes as stored
  // The last frame marker met, or -1 if there was none.
  int sofType = -1;
  int scans = 0;
};

Markers ReadMarkers(const std::string& d) {
  Markers m;
  m.tables.resize(4);
  size_t at = 2;
  EXPECT_EQ(d.substr(0, 2), "\xFF\xD8");
  bool inScan = false;
  // Four bytes are needed for a marker and its length. The two-byte end marker at the end of a
  // file therefore ends the loop here.
  while (at + 4 <= d.size()) {
    // Compressed scan data has no length field, so it is stepped over a byte at a time until the
    // next 0xFF.
    if (uint8_t(d[at]) != 0xFF) {
      ++at;
      continue;
    }
    const int code = uint8_t(d[at + 1]);
    // Inside scan data, 0xFF 0x00 is an escaped data byte, 0xD0 to 0xD7 are restart markers and
    // 0xFF 0xFF is fill. None of them starts a segment with a length.
    if (inScan && (code == 0x00 || (code >= 0xD0 && code <= 0xD7) || code == 0xFF)) {
      ++at;
      continue;
    }
    if (code == 0xD9) break;
    // High byte first. The length counts its own two bytes but not the marker, hence the + 2
    // wherever a segment is cut out or skipped.
    const size_t len = (uint8_t(d[at + 2]) << 8) | uint8_t(d[at + 3]);
    if (code == 0xDB) {
      m.dqt += d.substr(at, len + 2);
      // A segment may hold several tables of 65 bytes, one for precision and number and 64 values.
      // Two tables give a length of 2 + 130 = 132.
      for (size_t p = at + 4; p < at + 2 + len; p += 65) {
        const int id = uint8_t(d[p]) & 15;
        EXPECT_EQ(uint8_t(d[p]) >> 4, 0) << "8-bit tables";
        // The file stores the values in zigzag order; they are put back in row order to match
        // libjpeg's quantval.
        for (int k = 0; k < 64; ++k) m.tables[id][kZigzag[k]] = uint8_t(d[p + 1 + k]);
      }
    }
    // 0xC4, 0xC8 and 0xCC lie in the same range but are not frame headers.
    if (code >= 0xC0 && code <= 0xCF && code != 0xC4 && code != 0xC8 && code != 0xCC) m.sofType = code;
    if (code == 0xDA) {
      ++m.scans;
      inScan = true;
    }
    at += len + 2;
  }
  return m;
}

// The tables that libjpeg builds for a quality with the baseline limit.
std::array<std::array<int, 64>, 2> LibjpegTables(int quality) {
  // Nothing is compressed here, so no output destination is set; the object is used just for its
  // tables.
  jpeg_compress_struct c;
  jpeg_error_mgr e;
  c.err = jpeg_std_error(&e);
  jpeg_create_compress(&c);
  // The input colour space has to be set before jpeg_set_defaults, which chooses its settings from
  // it.
  c.in_color_space = JCS_RGB;
  c.input_components = 3;
  jpeg_set_defaults(&c);
  // TRUE caps the values at 255, so they fit 8-bit tables.
  jpeg_set_quality(&c, quality, TRUE);
  std::array<std::array<int, 64>, 2> t{};
  for (int i = 0; i < 2; ++i)
    for (int k = 0; k < 64; ++k) t[i][k] = c.quant_tbl_ptrs[i]->quantval[k];
  jpeg_destroy_compress(&c);
  return t;
}

class JpegSave : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = zt::test::Scratch("jpegsave");
    pattern_ = zt::test::TestPattern(83, 61);
    ppm_ = dir_ + "/source.ppm";
    // The same pixels are also kept as a PPM, so cjpeg starts from exactly what the code under
    // test is given.
    zt::test::WritePpm(ppm_, pattern_);
  }
  std::string Save(const std::string& name, const fw::TBitmap& b, uint8_t quality) {
    const std::string f = dir_ + "/" + name;
    SaveBitmapAsJpeg(f, b, quality);
    return zt::test::ReadBytes(f);
  }
  std::string Cjpeg(const std::string& options) {
    zt::test::RequireTool("cjpeg");
    return zt::test::Capture("cjpeg " + options + " " + Quote(ppm_));
  }
  std::string dir_, ppm_;
  QImage pattern_;
};

}  // namespace

TEST_F(JpegSave, Quality75IsProgressiveWithLibjpegsTables) {
  const std::string d = Save("q75.jpg", fw::TBitmap(pattern_), 75);
  const Markers m = ReadMarkers(d);
  EXPECT_EQ(m.sofType, 0xC2) << "progressive frame";
  EXPECT_EQ(m.scans, 10) << "the standard progressive sequence for colour";
  const auto want = LibjpegTables(75);
  EXPECT_EQ(m.tables[0], want[0]);
  EXPECT_EQ(m.tables[1], want[1]);
  // cjpeg with the same settings makes the very same file.
  const std::string c = Cjpeg("-quality 75 -progressive");
  // The tables are compared before the whole file, so a wrong quality shows separately from other
  // differences.
  EXPECT_EQ(ReadMarkers(c).dqt, m.dqt);
  EXPECT_EQ(c, d);
}

TEST_F(JpegSave, QualityOutsideOneToHundredIsNinety) {
  const fw::TBitmap b(pattern_);
  const std::string q90 = Save("q90.jpg", b, 90);
  EXPECT_EQ(ReadMarkers(q90).tables[0], LibjpegTables(90)[0]);
  // Both sides of the range fall back to 90, and the files must be identical, not just similar.
  for (int q : {0, 101, 200, 255}) EXPECT_EQ(Save("q" + std::to_string(q) + ".jpg", b, uint8_t(q)), q90) << q;
  for (int q : {1, 100}) {
    const std::string d = Save("q" + std::to_string(q) + ".jpg", b, uint8_t(q));
    EXPECT_NE(d, q90);
    EXPECT_EQ(ReadMarkers(d).tables[0], LibjpegTables(q)[0]) << q;
    // At quality 1 the scaled values go far beyond 255 (16 becomes 800), so cjpeg needs -baseline
    // to cap them the same way.
    EXPECT_EQ(d, Cjpeg("-quality " + std::to_string(q) + " -baseline -progressive")) << q;
  }
}

TEST_F(JpegSave, OtherReadersDecodeTheFile) {
  const std::string file = dir_ + "/other.jpg";
  SaveBitmapAsJpeg(file, fw::TBitmap(pattern_), 75);
  const QImage viaMagick = zt::test::MagickDecode(file);
  EXPECT_GT(zt::test::Psnr(viaMagick, pattern_), 20.0);  // the pattern's noise costs a lot at quality 75
  zt::test::RequireTool("djpeg");
  zt::test::Run("djpeg -outfile " + Quote(dir_ + "/other.ppm") + " " + Quote(file));
  QImage viaDjpeg(QString::fromStdString(dir_ + "/other.ppm"));
  ASSERT_FALSE(viaDjpeg.isNull());
  // The two decoders are compared with each other, not with the pattern, so the loss from
  // compression does not count.
  EXPECT_EQ(zt::test::CompareRgb(viaDjpeg.convertToFormat(QImage::Format_RGB32), viaMagick, 1), "");
}

TEST_F(JpegSave, EveryPixelFormatSavesItsPixels) {
  for (fw::PixelFormat f : {fw::PixelFormat::pf1bit, fw::PixelFormat::pf8bit, fw::PixelFormat::pf16bit,
                            fw::PixelFormat::pf24bit, fw::PixelFormat::pf32bit}) {
    SCOPED_TRACE(int(f));
    fw::TBitmap b(pattern_);
    b.SetPixelFormat(f);
    // Copied after the conversion, so colours lost in format f are missing from both bitmaps and
    // the two files must be equal.
    fw::TBitmap as24 = b;
    as24.SetPixelFormat(fw::PixelFormat::pf24bit);
    EXPECT_EQ(Save("fmt.jpg", b, 75), Save("fmt24.jpg", as24, 75));
  }
}

TEST_F(JpegSave, ABitmapWithoutPixelsGivesAnEmptyFile) {
  const std::string f = dir_ + "/empty.jpg";
  // The old text shows that the file is emptied, not left as it was.
  zt::test::WriteBytes(f, "old contents");
  SaveBitmapAsJpeg(f, fw::TBitmap(), 75);
  EXPECT_EQ(zt::test::ReadBytes(f), "");
  fw::TBitmap wide(10, 0);
  SaveBitmapAsJpeg(f, wide, 75);
  EXPECT_EQ(zt::test::ReadBytes(f), "");
}

TEST_F(JpegSave, AFileThatCannotBeCreatedIsReported) {
  const std::string f = dir_ + "/missing/folder/x.jpg";
  // The error must be thrown to the caller with the full path in its text; a silent return fails
  // the test.
  try {
    SaveBitmapAsJpeg(f, fw::TBitmap(pattern_), 75);
    FAIL() << "no error";
  } catch (const fw::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot create file " + f);
  }
}
