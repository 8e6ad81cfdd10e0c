// Loading GIF files and resources into image controls: the screen widened
// to every frame, the first frame at its offset, transparency, undecodable
// files, missing files and resources; files from ImageMagick and gifsicle.
#include <gtest/gtest.h>

#include <QApplication>

#include "framework/Exceptions.h"
#include "framework/Image.h"
#include "gui/pictures/PictureApp.h"
#include "pictures/KvbGif.h"
#include "unit/pictures/PictureTools.h"

using zt::test::Quote;

namespace {

// These tests write GIF files with outside tools or by hand, load them into an image control and
// compare the control's size and pixels with an independent decoding. SetUp creates the
// application object before any control exists and gives the test a scratch folder. MagickGif then
// turns a seeded test pattern into a GIF there, and single tests reshape it with gifsicle or by
// editing its bytes. A missing file leaves the control alone, an undecodable one gives an empty
// control of 105 by 105, and a missing resource throws.
class GifLoad : public ::testing::Test {
 protected:
  void SetUp() override {
    zt::test::PictureApp();
    dir_ = zt::test::Scratch("gifload");
  }
  // A GIF of the test pattern made by ImageMagick.
  std::string MagickGif(const std::string& name, int w, int h, const std::string& options = "", unsigned seed = 7) {
    // Called before the tool is used, as everything after it depends on convert.
    zt::test::RequireTool("convert");
    const std::string ppm = dir_ + "/" + name + ".ppm";
    zt::test::WritePpm(ppm, zt::test::TestPattern(w, h, seed));
    const std::string out = dir_ + "/" + name;
    // At most 64 colours are kept, which makes the colour table 3 * 64 = 192 bytes long. The bad
    // file without an image relies on that length.
    zt::test::Run("convert " + Quote(ppm) + " -colors 64 " + options + " " + Quote(out));
    return out;
  }
  std::string dir_;
};

}  // namespace

TEST_F(GifLoad, AOneImageGifReplacesTheBitmapWithOrWithoutAutoSize) {
  const std::string file = MagickGif("big.gif", 640, 434);
  const QImage want = zt::test::MagickDecode(file);
  for (bool autoSize : {false, true}) {
    SCOPED_TRACE(autoSize);
    fw::TImage image;
    // The control starts with a smaller bitmap, so drawing into it instead of replacing it would
    // leave 320 by 224.
    image.Picture().SetBitmap(fw::TBitmap(320, 224));
    image.SetAutoSize(autoSize);
    image.resize(320, 224);
    LoadGifIntoImage(file, &image);
    EXPECT_EQ(image.size(), QSize(640, 434));
    ASSERT_EQ(image.Picture().GraphicKind(), fw::TPicture::Kind::Bitmap);
    EXPECT_EQ(zt::test::CompareRgb(image.Picture().Bitmap().ToRgb32(), want), "");
  }
}

TEST_F(GifLoad, TheScreenReachesEveryFrameAndTheFirstFrameSitsAtItsOffset) {
  zt::test::RequireTool("gifsicle");
  const std::string a = MagickGif("a.gif", 50, 40, "", 1), b = MagickGif("b.gif", 30, 30, "", 2);
  const std::string anim = dir_ + "/anim.gif";
  // The second frame covers 100 + 30 = 130 by 90 + 30 = 120, well past the 60 by 50 screen written
  // in the file, so the loader has to widen the screen.
  zt::test::Run("gifsicle --logical-screen 60x50 --position 10,5 " + Quote(a) + " --position 100,90 " + Quote(b) +
                " -o " + Quote(anim));
  const QImage first = zt::test::MagickDecode(a);
  for (bool autoSize : {false, true}) {
    SCOPED_TRACE(autoSize);
    fw::TImage image;
    image.SetAutoSize(autoSize);
    LoadGifIntoImage(anim, &image);
    // Without automatic sizing the control keeps the widened screen; with it,
    // the picture (the first frame's size) decides.
    EXPECT_EQ(image.size(), autoSize ? QSize(50, 40) : QSize(130, 120));
    const fw::TBitmap& bmp = image.Picture().Bitmap();
    ASSERT_EQ(bmp.Width(), 50);
    ASSERT_EQ(bmp.Height(), 40);
    const QImage px = bmp.ToRgb32();
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 50; ++x) {
        // The bitmap has the first frame's size, but the frame is drawn at its offset, so its
        // right and lower edges are cut off. Pixel (10,5) shows the frame's (0,0), pixel (49,39)
        // shows (39,34), and the strip to the left and above stays white.
        const QRgb want = (x >= 10 && y >= 5) ? first.pixel(x - 10, y - 5) : 0xFFFFFFFFu;
        // The alpha byte is set on both sides so that only the colour is compared.
        ASSERT_EQ(px.pixel(x, y) | 0xFF000000u, want | 0xFF000000u) << x << "," << y;
      }
  }
}

TEST_F(GifLoad, TransparentPixelsKeepTheirTableColour) {
  zt::test::RequireTool("gifsicle");
  QImage img(6, 4, QImage::Format_RGB32);
  img.fill(qRgb(0, 0, 255));
  img.setPixel(2, 2, qRgb(255, 0, 0));
  const std::string ppm = dir_ + "/t.ppm", gif = dir_ + "/t.gif", transparent = dir_ + "/tt.gif";
  zt::test::WritePpm(ppm, img);
  zt::test::Run("convert " + Quote(ppm) + " " + Quote(gif));
  zt::test::Run("gifsicle --transparent '#FF0000' " + Quote(gif) + " -o " + Quote(transparent));
  // Confirms that gifsicle really marked a colour as transparent; otherwise the load below would
  // test an ordinary GIF.
  ASSERT_NE(zt::test::Capture("gifsicle --info " + Quote(transparent)).find("transparent"), std::string::npos);
  fw::TImage image;
  LoadGifIntoImage(transparent, &image);
  // The transparent pixel keeps its red from the colour table and is not replaced by a background
  // colour.
  EXPECT_EQ(image.Picture().Bitmap().ToRgb32().pixel(2, 2) & 0xFFFFFFu, 0xFF0000u);
  EXPECT_EQ(image.Picture().Bitmap().ToRgb32().pixel(0, 0) & 0xFFFFFFu, 0x0000FFu);
}

// The GIF with its global colour table moved into the first image as a local one.
std::string WithLocalTable(const std::string& gif) {
  const uint8_t flag = uint8_t(gif[10]);
  if (!(flag & 0x80)) throw std::runtime_error("no global table");
  // The low three bits n stand for 2^(n+1) entries of 3 bytes. For 64 colours n is 5, so the size
  // is 3 << 6 = 192 and the table covers bytes 13 to 204.
  const size_t tableSize = size_t(3) << ((flag & 7) + 1);
  const std::string table = gif.substr(13, tableSize);
  std::string out = gif.substr(0, 13);
  out[10] = char(flag & 0x70);  // no global table
  size_t at = 13 + tableSize;
  // An extension is 0x21, a label, then blocks that each begin with their length, up to a length
  // of 0. For one block of 4 bytes, p goes from at + 2 to at + 7, and 8 bytes are copied. A file
  // that ends too early makes at() throw.
  while (uint8_t(gif.at(at)) == 0x21) {  // extensions up to the image
    size_t p = at + 2;
    while (uint8_t(gif.at(p)) != 0) p += uint8_t(gif[p]) + 1;
    out += gif.substr(at, p + 1 - at);
    at = p + 1;
  }
  if (uint8_t(gif.at(at)) != 0x2C) throw std::runtime_error("no image descriptor");
  std::string desc = gif.substr(at, 10);
  // Marks a local table and gives it the size bits of the former global one. Bit 0x40 is kept,
  // since the image data that follows is still interlaced if it was before.
  desc[9] = char(0x80 | (uint8_t(desc[9]) & 0x40) | (flag & 7));
  // A local table stands directly between the image descriptor and the image data.
  return out + desc + table + gif.substr(at + 10);
}

TEST_F(GifLoad, InterlacedAndLocalTableGifsLoad) {
  zt::test::RequireTool("gifsicle");
  const std::string plain = MagickGif("p.gif", 91, 67);
  const std::string interlaced = dir_ + "/i.gif", local = dir_ + "/l.gif";
  zt::test::Run("gifsicle -i " + Quote(plain) + " -o " + Quote(interlaced));
  ASSERT_NE(zt::test::Capture("gifsicle --info " + Quote(interlaced)).find("interlaced"), std::string::npos);
  // Made from the interlaced file, so this one is interlaced and has a local table as well.
  zt::test::WriteBytes(local, WithLocalTable(zt::test::ReadBytes(interlaced)));
  ASSERT_NE(zt::test::Capture("gifsicle --info " + Quote(local)).find("local color table"), std::string::npos);
  for (const std::string& f : {interlaced, local}) {
    SCOPED_TRACE(f);
    fw::TImage image;
    LoadGifIntoImage(f, &image);
    // Neither change touches the colours of the picture, so both files must decode to the same
    // pixels as the plain one.
    EXPECT_EQ(zt::test::CompareRgb(image.Picture().Bitmap().ToRgb32(), zt::test::MagickDecode(plain)), "");
  }
}

TEST_F(GifLoad, AMissingFileChangesNothing) {
  fw::TImage image;
  image.Picture().SetBitmap(fw::TBitmap(12, 8));
  image.resize(40, 30);
  LoadGifIntoImage(dir_ + "/none.gif", &image);
  EXPECT_EQ(image.size(), QSize(40, 30));
  EXPECT_EQ(image.Picture().Width(), 12);
  // With a missing file the null image must not be touched either.
  EXPECT_NO_THROW(LoadGifIntoImage(dir_ + "/none.gif", nullptr));
}

TEST_F(GifLoad, AnUndecodableGifGivesAnEmpty105Square) {
  const std::string good = zt::test::ReadBytes(MagickGif("g.gif", 40, 30));
  // The cases fail at different depths. "header only" stops after the 13 bytes before the colour
  // table; "no image" has the table too, 13 + 192 = 205 bytes, and then the ";" that ends a GIF.
  const std::pair<const char*, std::string> bad[] = {
      {"text", "not a picture"},
      {"empty", ""},
      {"header only", good.substr(0, 13)},
      {"first image cut", good.substr(0, good.size() / 2)},
      {"no image", good.substr(0, 13 + 3 * 64) + ";"},
  };
  for (const auto& [what, data] : bad) {
    SCOPED_TRACE(what);
    const std::string f = dir_ + "/bad.gif";
    zt::test::WriteBytes(f, data);
    for (bool autoSize : {false, true}) {
      fw::TImage image;
      image.SetAutoSize(autoSize);
      // A picture is present beforehand, so the check for no graphic shows that the old one was
      // dropped.
      image.Picture().SetBitmap(fw::TBitmap(12, 8));
      image.resize(12, 8);
      EXPECT_NO_THROW(LoadGifIntoImage(f, &image));
      EXPECT_EQ(image.size(), QSize(105, 105));
      EXPECT_FALSE(image.Picture().HasGraphic());
    }
  }
}

TEST_F(GifLoad, DamageAfterTheFirstImageStillShowsIt) {
  zt::test::RequireTool("gifsicle");
  const std::string a = MagickGif("a.gif", 20, 10, "", 1), b = MagickGif("b.gif", 20, 10, "", 2);
  const std::string anim = dir_ + "/two.gif";
  zt::test::Run("gifsicle " + Quote(a) + " " + Quote(b) + " -o " + Quote(anim));
  std::string d = zt::test::ReadBytes(anim);
  const std::string cut = dir_ + "/two-cut.gif";
  // The 20 bytes come off the end of the file, where the second image is, and leave the first
  // image complete.
  zt::test::WriteBytes(cut, d.substr(0, d.size() - 20));
  fw::TImage image;
  LoadGifIntoImage(cut, &image);
  EXPECT_EQ(zt::test::CompareRgb(image.Picture().Bitmap().ToRgb32(), zt::test::MagickDecode(a)), "");
}

TEST_F(GifLoad, RandomDamageNeverCrashes) {
  const std::string good = zt::test::ReadBytes(MagickGif("f.gif", 64, 48, "-interlace GIF"));
  // The fixed seed makes each run produce the same damaged files, so a failing round can be
  // repeated.
  std::mt19937 rng(9);
  for (int round = 0; round < 300; ++round) {
    std::string d = good;
    for (int k = 0; k < 5; ++k) d[rng() % d.size()] = char(rng());
    // Rounds 0, 3, 6 and so on are also cut to a random length, from 0 up to one byte less than
    // the full size.
    if (round % 3 == 0) d.resize(rng() % d.size());
    const std::string f = dir_ + "/fuzz.gif";
    zt::test::WriteBytes(f, d);
    fw::TImage image;
    ASSERT_NO_THROW(LoadGifIntoImage(f, &image));
    // Only two outcomes are allowed: the empty square for an undecodable file, or a picture.
    ASSERT_TRUE(image.size() == QSize(105, 105) || image.Picture().HasGraphic());
  }
}

TEST_F(GifLoad, WrittenGifsLoadBack) {
  fw::TBitmap b(zt::test::TestPattern(30, 20));
  b.SetPixelFormat(fw::PixelFormat::pf8bit);
  const std::string f = dir_ + "/w.GiF";
  ASSERT_TRUE(SaveBitmapAsGif(b, f, false, false, 0, "Zentrox"));
  fw::TImage image;
  LoadGifIntoImage(f, &image);
  EXPECT_EQ(image.size(), QSize(30, 20));
  // Compared with the bitmap after its change to 8 bits, not with the pattern, because that change
  // may already have altered colours.
  EXPECT_EQ(zt::test::CompareRgb(image.Picture().Bitmap().ToRgb32(), b.ToRgb32()), "");
}

TEST_F(GifLoad, ResourcesLoadAndAMissingOneIsAnError) {
  try {
    // The null image does not hide the error: a missing resource throws, whereas a missing file is
    // passed over in silence.
    LoadGifResIntoImage("NOSUCHPICTURE", nullptr);
    FAIL() << "no error";
  } catch (const fw::Exception& e) {
    EXPECT_STREQ(e.what(), "Resource NOSUCHPICTURE not found");
  }
  for (const char* name : {"DEFMAIN", "DEFMAINO"}) {
    SCOPED_TRACE(name);
    fw::TImage image;
    image.SetAutoSize(true);
    LoadGifResIntoImage(name, &image);
    EXPECT_EQ(image.size(), QSize(640, 434));
    EXPECT_EQ(image.Picture().Bitmap().Width(), 640);
  }
}
