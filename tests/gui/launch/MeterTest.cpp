// The progress meter: the highlighted part grows from the left of its
// rectangle, the rest shows the normal picture, and equal widths draw once.
#include "components/unzip/VCLUnZip.h"
#include "launch/Meter.h"
#include "tests/gui/launch/LaunchFixture.h"
#include "tests/support/Mappings.h"

namespace zt::test {
namespace {

class Meter : public LaunchTest {
 protected:
  void SetUp() override {
    LaunchTest::SetUp();
    StartWindows();
    PaintSkinPictures();
    PercWidth = 0;
  }
  // The highlighted columns of the meter's top and bottom rows; false when a
  // column is neither highlighted nor normal or the rows disagree.
  static int HighlightedColumns() {
    int green = 0;
    for (int x = 132; x < 279; ++x) {
      const QRgb top = BackPixel(x, 247), bottom = BackPixel(x, 377);
      EXPECT_EQ(top, bottom) << x;
      EXPECT_TRUE(top == kGreen || top == kBlue) << x;
      if (top == kGreen) {
        EXPECT_EQ(x, 132 + green) << "the highlighted part is not one run from the left";
        ++green;
      }
    }
    return green;
  }
  static void ExpectOutsideUntouched() {
    for (auto [x, y] : {std::pair{131, 247}, {279, 247}, {132, 246}, {132, 378}, {278, 378}, {0, 0}})
      EXPECT_EQ(BackPixel(x, y), kRed) << x << "," << y;
  }
};

TEST_F(Meter, WidthsOfTheRuleAreDrawnInsideTheRectangle) {
  const std::pair<int, int> cases[] = {{1, 1}, {10, 15}, {25, 37}, {50, 73}, {75, 110}, {99, 146}, {100, 147}, {0, 0}};
  for (auto [percent, width] : cases) {
    F_ZTMAN->DrawPerc(F_ZTMAN->UNZIP, percent);
    EXPECT_EQ(PercWidth, width) << percent;
    EXPECT_EQ(HighlightedColumns(), width) << percent;
    ExpectOutsideUntouched();
  }
}

TEST_F(Meter, AnEqualWidthIsNotDrawnAgain) {
  F_ZTMAN->DrawPerc(F_ZTMAN->UNZIP, 10);
  // Mark the area: a second report with the same width must leave the mark.
  QImage& pixels = F_ZTMAN->Canvas().back->Picture().Bitmap().Image();
  pixels.setPixel(200, 300, 0xFF000000);
  F_ZTMAN->DrawPerc(F_ZTMAN->UNZIP, 10);
  EXPECT_EQ(BackPixel(200, 300), 0xFF000000);
  F_ZTMAN->DrawPerc(F_ZTMAN->UNZIP, 11);  // 16.17 -> 16: a new width
  EXPECT_EQ(BackPixel(200, 300), kBlue);
  EXPECT_EQ(HighlightedColumns(), 16);
}

TEST_F(Meter, ANewExtractionAtALowerPercentShrinksTheMeter) {
  F_ZTMAN->DrawPerc(F_ZTMAN->UNZIP, 100);
  EXPECT_EQ(HighlightedColumns(), 147);
  F_ZTMAN->DrawPerc(F_ZTMAN->UNZIP, 5);
  EXPECT_EQ(HighlightedColumns(), 7);
  EXPECT_EQ(PercWidth, 7);
}

TEST_F(Meter, ClearPercEmptiesTheHiddenImageAndLeavesTheMeterDrawn) {
  QImage pixels(147, 131, QImage::Format_RGB32);
  pixels.fill(kGreen);
  F_ZTMAN->Canvas().Img_Perc->Picture().SetBitmap(fw::TBitmap(pixels));
  F_ZTMAN->DrawPerc(F_ZTMAN->UNZIP, 50);
  F_ZTMAN->ClearPerc(F_ZTMAN->UNZIP, 0, "file");
  EXPECT_FALSE(F_ZTMAN->Canvas().Img_Perc->Picture().HasGraphic());
  EXPECT_EQ(HighlightedColumns(), 73);
}

TEST_F(Meter, TheExtractionDrivesTheMeter) {
  std::vector<int> percents;
  std::vector<int> widths;
  QObject::connect(F_ZTMAN->UNZIP, &TVCLUnZip::OnTotalPercentDone, F_ZTMAN, [&](QObject*, int percent) {
    percents.push_back(percent);
    widths.push_back(PercWidth);  // after DrawPerc, which was connected first
  });
  int members = 0;
  QObject::connect(F_ZTMAN->UNZIP, &TVCLUnZip::OnEndUnZip, F_ZTMAN,
                   [&](QObject*, int, const std::string&) { ++members; });
  Launch();
  ASSERT_EQ(dialogs->boxes.size(), 0u) << dialogs->boxes.front().text;
  ASSERT_FALSE(percents.empty());
  EXPECT_EQ(percents.back(), 100);
  EXPECT_EQ(widths.back(), 147);
  for (size_t i = 0; i < percents.size(); ++i) EXPECT_EQ(widths[i], MeterWidth(147, percents[i])) << i;
  EXPECT_EQ(members, 6);  // two emulator files, two BIOS files, two ROM files
  // The launch then put the whole rectangle back from the normal picture.
  EXPECT_EQ(HighlightedColumns(), 0);
}

// With the built-in skin, what a launch draws over the background (the
// meter, the spots put back) leaves none of its pages copied once it is over.
TEST_F(LaunchTest, ALaunchLeavesTheBuiltInBackgroundUncopied) {
  StartWindows();
  PercWidth = 0;
  const uchar* const background = F_ZTMAN->Canvas().back->Picture().BitmapIfAny()->Image().constBits();
  const std::string program = MappedFile(reinterpret_cast<const void*>(&Entries));
  ASSERT_EQ(MappedFile(background), program) << "the background is the program's pages";
  F_ZTMAN->ShowActImg(F_ZTMAN->Canvas().Img_ZTO, {}, 0, 0);
  ASSERT_GT(CopiedKiBOver(background, 640 * 433 * 3), 0) << "the spot lit up";
  Launch();
  ASSERT_EQ(Runs().size(), 1u);
  EXPECT_GT(PercWidth, 0) << "the meter was drawn";
  ASSERT_EQ(F_ZTMAN->Canvas().back->Picture().BitmapIfAny()->Image().constBits(), background);
  EXPECT_EQ(CopiedKiBOver(background, 640 * 433 * 3), 0);
  // The meter read rows of the highlighted picture, and the spots rows of
  // both: none of their whole pages stays mapped in.
  for (const fw::TImage* picture : {F_ZTMAN->Canvas().ImgH, F_ZTMAN->Canvas().Imgh2}) {
    const QImage& pixels = picture->Picture().BitmapIfAny()->Image();
    ASSERT_EQ(MappedFile(pixels.constBits()), program) << "the program's own pixels";
    const WholePages whole = WholePagesOf(pixels.constBits(), std::size_t(pixels.sizeInBytes()));
    EXPECT_EQ(CountPages(whole.first, whole.size, false), 0) << picture->objectName().toStdString();
  }
}

} // namespace
} // namespace zt::test
