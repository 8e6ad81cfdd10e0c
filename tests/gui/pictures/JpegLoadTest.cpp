// Loading JPEG files into image controls: sizes, drawing over a bitmap,
// automatic sizing, a null image, and files from cjpeg and ImageMagick.
#include <gtest/gtest.h>

#include <QApplication>

#include <cstdio>
#include <malloc.h>
#include <jpeglib.h>
#include <jerror.h>

#include "framework/Exceptions.h"
#include "framework/Image.h"
#include "gui/pictures/PictureApp.h"
#include "pictures/KvbJpeg.h"
#include "unit/pictures/PictureTools.h"

using zt::test::Quote;

namespace {

// These tests load JPEG files into an image control and check its size, its bitmap and the errors
// thrown. SetUp writes one 320 by 240 pattern to disk; Cjpeg encodes it with chosen options, and
// Djpeg decodes the result as the reference, because a lossy file cannot be compared with the
// pattern itself. An empty control gets a new bitmap of the JPEG's size, while an existing bitmap
// keeps its size and format and is drawn over. Later tests feed cut, damaged or falsely sized
// files, which must end in a numbered JPEG error or a picture, without leaking memory.
class JpegLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::test::PictureApp();
    dir_ = zt::test::Scratch("jpegload");
    ppm_ = dir_ + "/source.ppm";
    pattern_ = zt::test::TestPattern(320, 240);
    zt::test::WritePpm(ppm_, pattern_);
  }
  // A JPEG made by cjpeg with the given options.
  std::string Cjpeg(const std::string& name, const std::string& options) {
    zt::test::RequireTool("cjpeg");
    const std::string out = dir_ + "/" + name;
    zt::test::Run("cjpeg " + options + " -outfile " + Quote(out) + " " + Quote(ppm_));
    return out;
  }
  // libjpeg's own decoding through djpeg, as RGB32.
  QImage Djpeg(const std::string& jpeg) {
    zt::test::RequireTool("djpeg");
    const std::string out = jpeg + ".ppm";
    zt::test::Run("djpeg -pnm -outfile " + Quote(out) + " " + Quote(jpeg));
    QImage img(QString::fromStdString(out));
    if (img.isNull()) throw std::runtime_error("cannot read " + out);
    // A greyscale JPEG can come back as a grey image, so both kinds are brought to one format
    // before pixels are compared.
    return img.convertToFormat(QImage::Format_RGB32);
  }
  std::string dir_, ppm_;
  QImage pattern_;
};

// Checks the whole message, so the number must be exactly the given libjpeg code. A missing error
// is recorded without ending the test, and an exception of another type is not caught here and
// fails the test.
void ExpectJpegError(const std::string& file, fw::TImage* image, int code) {
  try {
    LoadJpegIntoImage(file, image);
    ADD_FAILURE() << "no error for " << file;
  } catch (const fw::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "JPEG error #" + std::to_string(code));
  }
}

}  // namespace

TEST_F(JpegLoad, AnEmptyControlGetsABitmapOfTheJpegsSizeAndPixels) {
  for (const char* options : {"-quality 80", "-quality 80 -progressive", "-quality 95 -sample 1x1",
                              "-quality 60 -optimize", "-grayscale -quality 85", "-grayscale -progressive"}) {
    SCOPED_TRACE(options);
    const std::string file = Cjpeg("c.jpg", options);
    fw::TImage image(nullptr, "img");
    // A size unlike the JPEG's, so that the check for 320 by 240 shows the load resized the
    // control.
    image.resize(33, 33);
    LoadJpegIntoImage(file, &image);
    EXPECT_EQ(image.size(), QSize(320, 240));
    ASSERT_EQ(image.Picture().GraphicKind(), fw::TPicture::Kind::Bitmap);
    const fw::TBitmap& b = image.Picture().Bitmap();
    EXPECT_EQ(b.Width(), 320);
    EXPECT_EQ(b.Height(), 240);
    // The reference comes from libjpeg's own tool, so no difference at all is accepted.
    EXPECT_EQ(zt::test::CompareRgb(b.ToRgb32(), Djpeg(file)), "");
  }
}

TEST_F(JpegLoad, ImageMagickJpegsLoad) {
  zt::test::RequireTool("convert");
  for (const char* options : {"-quality 50", "-interlace JPEG -quality 70", "-colorspace Gray -quality 90",
                              "-sampling-factor 2x1 -quality 75"}) {
    SCOPED_TRACE(options);
    const std::string file = dir_ + "/m.jpg";
    zt::test::Run("convert " + Quote(ppm_) + " " + options + " " + Quote(file));
    fw::TImage image;
    LoadJpegIntoImage(file, &image);
    EXPECT_EQ(image.size(), QSize(320, 240));
    EXPECT_EQ(zt::test::CompareRgb(image.Picture().Bitmap().ToRgb32(), zt::test::MagickDecode(file), 2), "");
  }
}

TEST_F(JpegLoad, DrawsOverAnExistingBitmapWhichKeepsItsSize) {
  const std::string file = Cjpeg("small.jpg", "-quality 90");
  const QImage decoded = Djpeg(file);
  for (bool autoSize : {false, true}) {
    for (fw::PixelFormat f : {fw::PixelFormat::pf24bit, fw::PixelFormat::pf32bit, fw::PixelFormat::pf8bit}) {
      SCOPED_TRACE(std::to_string(autoSize) + " format " + std::to_string(int(f)));
      fw::TImage image;
      fw::TBitmap big(640, 434, f);
      // Clears the bitmap row by row to black, so that any pixel written outside the JPEG's area
      // shows up below.
      for (int y = 0; y < 434; ++y) std::memset(big.ScanLine(y), 0, size_t(big.Image().bytesPerLine()));
      image.Picture().SetBitmap(big);
      image.SetAutoSize(autoSize);
      image.resize(640, 434);
      LoadJpegIntoImage(file, &image);
      // With automatic sizing the picture decides, and the bitmap is still 640 by 434. Without it
      // the control takes the JPEG's size, although the bitmap is larger.
      EXPECT_EQ(image.size(), autoSize ? QSize(640, 434) : QSize(320, 240));
      const fw::TBitmap& b = image.Picture().Bitmap();
      ASSERT_EQ(b.Width(), 640);
      ASSERT_EQ(b.Height(), 434);
      EXPECT_EQ(b.GetPixelFormat(), f) << "the bitmap keeps its format";
      const QImage px = b.ToRgb32();
      // An 8-bit bitmap has room for 256 colours only and cannot match the decoded pixels exactly,
      // so just its size, format and untouched area are checked.
      if (f != fw::PixelFormat::pf8bit) {
        EXPECT_EQ(zt::test::CompareRgb(px.copy(0, 0, 320, 240), decoded), "");
      }
      // The JPEG covers columns 0 to 319 and rows 0 to 239. These are the first pixel to its
      // right, the first one below it and the far corner.
      EXPECT_EQ(px.pixel(320, 0) & 0xFFFFFFu, 0u);
      EXPECT_EQ(px.pixel(0, 240) & 0xFFFFFFu, 0u);
      EXPECT_EQ(px.pixel(639, 433) & 0xFFFFFFu, 0u);
    }
  }
}

TEST_F(JpegLoad, ALargerJpegIsClippedToTheBitmap) {
  const std::string file = Cjpeg("big.jpg", "-quality 90");
  const QImage decoded = Djpeg(file);
  fw::TImage image;
  image.Picture().SetBitmap(fw::TBitmap(100, 50, fw::PixelFormat::pf32bit));
  LoadJpegIntoImage(file, &image);
  // The control takes the JPEG's full size even though the bitmap holds just the top left 100 by
  // 50 of it.
  EXPECT_EQ(image.size(), QSize(320, 240));
  const fw::TBitmap& b = image.Picture().Bitmap();
  EXPECT_EQ(b.Width(), 100);
  EXPECT_EQ(b.Height(), 50);
  EXPECT_EQ(zt::test::CompareRgb(b.ToRgb32(), decoded.copy(0, 0, 100, 50)), "");
}

TEST_F(JpegLoad, AutoSizedEmptyControlTakesTheJpegsSize) {
  const std::string file = Cjpeg("a.jpg", "-quality 90");
  fw::TImage image;
  // Set while the control is still empty, so the load has to create the bitmap and the control
  // then follows that picture.
  image.SetAutoSize(true);
  image.resize(5, 5);
  LoadJpegIntoImage(file, &image);
  EXPECT_EQ(image.size(), QSize(320, 240));
  EXPECT_EQ(image.Picture().Width(), 320);
}

TEST_F(JpegLoad, ANonBitmapPictureCannotBeDrawnOn) {
  const std::string file = Cjpeg("a.jpg", "-quality 90");
  fw::TImage image;
  // Gives the control a graphic that is not a bitmap. The load must refuse it and leave it in
  // place, not swap in a new bitmap.
  image.Picture().SetOther(zt::test::TestPattern(4, 4));
  try {
    LoadJpegIntoImage(file, &image);
    FAIL() << "no error";
  } catch (const fw::Exception& e) {
    EXPECT_STREQ(e.what(), "Can only modify an image if it contains a bitmap");
  }
  EXPECT_EQ(image.Picture().GraphicKind(), fw::TPicture::Kind::Other);
}

TEST_F(JpegLoad, ANullImageStillReadsTheFileAndItsHeader) {
  const std::string good = Cjpeg("good.jpg", "-quality 90");
  // A null image is accepted, but the file is still opened and parsed, which is why the bad files
  // below give errors without any control.
  EXPECT_NO_THROW(LoadJpegIntoImage(good, nullptr));
  const std::string text = dir_ + "/text.jpg";
  zt::test::WriteBytes(text, "GIF89a and not a JPEG at all");
  ExpectJpegError(text, nullptr, JERR_NO_SOI);
  const std::string empty = dir_ + "/empty.jpg";
  zt::test::WriteBytes(empty, "");
  ExpectJpegError(empty, nullptr, JERR_INPUT_EMPTY);
  try {
    // Unlike damaged data, a file that cannot be opened gives a message with its path and no JPEG
    // number.
    LoadJpegIntoImage(dir_ + "/missing.jpg", nullptr);
    FAIL() << "no error";
  } catch (const fw::Exception& e) {
    EXPECT_EQ(std::string(e.what()), "Cannot open file " + dir_ + "/missing.jpg");
  }
}

TEST_F(JpegLoad, ABadFileLeavesTheControlsPictureAlone) {
  const std::string text = dir_ + "/text.jpg";
  // A start marker, then a frame header that claims a length of 3, too short for any frame. The
  // length 6 is passed because the data holds a zero byte, at which a plain C string would end.
  zt::test::WriteBytes(text, std::string("\xFF\xD8\xFF\xC0\x00\x03", 6));
  fw::TImage image;
  image.Picture().SetBitmap(fw::TBitmap(7, 9));
  image.resize(7, 9);
  try {
    LoadJpegIntoImage(text, &image);
    FAIL() << "no error";
  } catch (const fw::Exception& e) {
    // rfind with position 0 can match only at the start, so this tests the prefix and leaves the
    // number open.
    EXPECT_EQ(std::string(e.what()).rfind("JPEG error #", 0), 0u) << e.what();
  }
  EXPECT_EQ(image.size(), QSize(7, 9));
  EXPECT_EQ(image.Picture().Width(), 7);
}

TEST_F(JpegLoad, ACutFileShowsWhatItHoldsAndDamageNeverCrashes) {
  const std::string file = Cjpeg("cut.jpg", "-quality 90 -progressive");
  const std::string d = zt::test::ReadBytes(file);
  const std::string cut = dir_ + "/cut-short.jpg";
  // In a progressive file each scan refines the picture, so the first two thirds can still give an
  // image of the full size.
  zt::test::WriteBytes(cut, d.substr(0, d.size() * 2 / 3));
  fw::TImage image;
  LoadJpegIntoImage(cut, &image);  // libjpeg's warning about the short file is not an error
  EXPECT_EQ(image.size(), QSize(320, 240));

  std::mt19937 rng(5);
  int errors = 0;
  for (int round = 0; round < 200; ++round) {
    std::string bad = d;
    for (int k = 0; k < 6; ++k) bad[rng() % bad.size()] = char(rng());
    // Every fourth round, from round 0, also cuts the file to a random shorter length, possibly to
    // nothing.
    if (round % 4 == 0) bad.resize(rng() % bad.size());
    const std::string f = dir_ + "/fuzz.jpg";
    zt::test::WriteBytes(f, bad);
    fw::TImage target;
    try {
      LoadJpegIntoImage(f, &target);
    } catch (const fw::Exception& e) {
      // Damage may be reported only as a numbered JPEG error. Another message fails here, and
      // another exception type is not caught and fails the test.
      ASSERT_EQ(std::string(e.what()).rfind("JPEG error #", 0), 0u) << e.what();
      ++errors;
    }
  }
  // If no round failed, the damage would have been too slight to exercise the error path.
  EXPECT_GT(errors, 0);
}

TEST_F(JpegLoad, SavedSnapshotsLoadBack) {
  const std::string file = dir_ + "/ShOT1.jpg";
  SaveBitmapAsJpeg(file, fw::TBitmap(pattern_), 75);
  fw::TImage image;
  LoadJpegIntoImage(file, &image);
  EXPECT_EQ(image.size(), QSize(320, 240));
  // Saving loses detail, so the loaded picture is compared with djpeg's decoding of the saved file
  // and not with the pattern.
  EXPECT_EQ(zt::test::CompareRgb(image.Picture().Bitmap().ToRgb32(), Djpeg(file)), "");
}

namespace {

// The file with its frame header's height and width replaced.
std::string WithClaimedSize(std::string jpeg, int width, int height) {
  // The bound keeps i + 8, the last byte written below, inside the file.
  for (size_t i = 0; i + 9 < jpeg.size(); ++i) {
    const auto marker = uint8_t(jpeg[i + 1]);
    if (uint8_t(jpeg[i]) == 0xFF && (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)) {
      // From the marker's first byte, the height is at offsets 5 and 6 and the width at 7 and 8,
      // high byte first. A width of 60000 is 0xEA60 and is written as EA, 60.
      jpeg[i + 5] = char(height >> 8), jpeg[i + 6] = char(height);
      jpeg[i + 7] = char(width >> 8), jpeg[i + 8] = char(width);
      return jpeg;
    }
  }
  throw std::runtime_error("no frame header");
}

}  // namespace

TEST_F(JpegLoad, ClaimedSizesOverTheLimitAreRefusedBeforeDecoding) {
  const std::string base = zt::test::ReadBytes(Cjpeg("small.jpg", "-quality 80 -progressive"));
  struct Case {
    int width, height;
    bool allowed;
  };
  // The allowed 8192 by 4096 is 33554432 pixels, and one more column or row is refused. A side of
  // 65500 passes when the other is 1, so it is not the length of a side alone that decides.
  const Case cases[] = {
      {60000, 12000, false},  // a few hundred bytes asking for gigabytes
      {8193, 4096, false},
      {4096, 8193, false},
      {8192, 4096, true},
      {65500, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
    const std::string file = dir_ + "/claimed.jpg";
    zt::test::WriteBytes(file, WithClaimedSize(base, c.width, c.height));
    if (c.allowed) {
      EXPECT_NO_THROW(LoadJpegIntoImage(file, nullptr));
      continue;
    }
    // Refused without an image too, so the check does not depend on a bitmap being created.
    ExpectJpegError(file, nullptr, JERR_IMAGE_TOO_BIG);
    fw::TImage image;
    ExpectJpegError(file, &image, JERR_IMAGE_TOO_BIG);
    // The refusal has to come before a bitmap of the claimed size is attached to the control.
    EXPECT_FALSE(image.Picture().HasGraphic());
  }
}

TEST_F(JpegLoad, DamagedFilesDoNotLeakTheDecompressor) {
  const std::string broken = dir_ + "/broken.jpg";
  zt::test::WriteBytes(broken, std::string("\xFF\xD8\xFF\xC0\x00\x03", 6));
  const std::string cut = dir_ + "/cut.jpg";
  const std::string whole = zt::test::ReadBytes(Cjpeg("whole.jpg", "-quality 90"));
  zt::test::WriteBytes(cut, whole.substr(0, 200));
  auto loadAll = [&](int times) {
    for (int i = 0; i < times; ++i)
      for (const std::string& file : {broken, cut}) {
        // Whether a file fails or loads does not matter here; only the memory left behind counts.
        try {
          LoadJpegIntoImage(file, nullptr);
        } catch (const fw::Exception&) {
        }
      }
  };
  loadAll(50);  // the allocator's own first growth
  // uordblks is the number of bytes allocated and not yet freed, so memory that was released but
  // is still held by the allocator does not count.
  const size_t before = mallinfo2().uordblks;
  // Two files in 2000 rounds make 4000 loads. The 256 KiB allowed below come to about 65 bytes a
  // load, so even a small block lost each time would fail the test.
  loadAll(2000);
  const size_t after = mallinfo2().uordblks;
  // A leaked decompressor holds several kilobytes: 4000 of them would be megabytes.
  EXPECT_LT(after, before + 256 * 1024) << "grew by " << (after - before) << " bytes";
}
