// The stored form of a 24-bit picture: written and read back in place, and
// every damaged or misplaced form refused.
#include <gtest/gtest.h>

#include <QImage>
#include <array>
#include <cstring>
#include <string>

#include "pictures/PixelResource.h"
#include "tests/support/Mappings.h"

namespace {

// Each channel rises at its own rate over x and y, so swapped channels, swapped axes or a row
// shifted by its padding give pixels that no longer compare equal.
QImage Sample(int width, int height) {
  QImage picture(width, height, QImage::Format_BGR888);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) picture.setPixel(x, y, qRgb(x * 7, y * 11, (x + y) * 3));
  return picture;
}

// Stores the value lowest byte first, whatever the machine's own order: 40000 is 0x9C40 and
// becomes 40 9C 00 00. The four bytes must already be there, as the string is not grown.
void PutWord(std::string& data, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) data[at + size_t(i)] = char((value >> (8 * i)) & 0xFF);
}

// A buffer whose first byte sits `offset` bytes past a 16-byte boundary.
struct Placed {
  // The alignment of the array makes the offset alone decide how the data lies in memory. Offset
  // and data together must fit in 4096 bytes, and the returned view points in here, so the object
  // has to outlive it.
  alignas(16) char bytes[4096];
  std::string_view At(const std::string& data, size_t offset) {
    std::memcpy(bytes + offset, data.data(), data.size());
    return {bytes + offset, data.size()};
  }
};

// 64 by 64 pixels of rows 192 bytes long, compiled into the test program as a
// lent picture's are into the program.
constexpr int kSide = 64;
// As a constexpr function it fills the stored array at compile time and gives a fresh reference at
// run time. The row number i / 192 is mixed in, so byte 193 is (193 * 37) ^ 1, cut to 228.
constexpr std::array<uchar, 3 * kSide * kSide> StoredRows() {
  std::array<uchar, 3 * kSide * kSide> rows{};
  for (size_t i = 0; i < rows.size(); ++i) rows[i] = uchar((i * 37) ^ (i / 192));
  return rows;
}
alignas(4) constexpr std::array<uchar, 3 * kSide * kSide> kStoredRows = StoredRows();

// The picture only borrows the array: QImage neither copies nor frees bytes handed to it as a
// const pointer.
QImage StoredPicture() {
  return QImage(kStoredRows.data(), kSide, kSide, 3 * kSide, QImage::Format_BGR888);
}

} // namespace

TEST(PixelResource, ReadsBackTheSamePixelsInPlace) {
  // 5 pixels make 15 bytes a row: each row is padded to 16.
  const QImage picture = Sample(5, 3);
  const std::string data = EncodePixelResource(picture);
  ASSERT_EQ(data.size(), 16u + 16u * 3u);
  Placed placed;
  const std::string_view view = placed.At(data, 0);
  const std::optional<QImage> read = ViewPixelResource(view);
  ASSERT_TRUE(read.has_value());
  EXPECT_EQ(read->format(), QImage::Format_BGR888);
  EXPECT_EQ(*read, picture);
  // The header takes 16 bytes, so the first row has to start at byte 16 of the view itself.
  EXPECT_EQ(read->constBits(), reinterpret_cast<const uchar*>(view.data()) + 16) << "the rows were copied";
}

TEST(PixelResource, WritesOnlyNonEmpty24BitPictures) {
  EXPECT_EQ(EncodePixelResource(QImage()), "");
  EXPECT_EQ(EncodePixelResource(Sample(4, 4).convertToFormat(QImage::Format_RGB32)), "");
}

TEST(PixelResource, RefusesDamagedOrMisplacedData) {
  // The words at 4, 8 and 12 hold the width, the height and the bytes per row, which the cases
  // below overwrite one at a time.
  const std::string good = EncodePixelResource(Sample(4, 2));  // 12 bytes a row, no padding
  ASSERT_EQ(good.size(), 16u + 24u);
  struct Case {
    const char* what;
    std::string data;
    size_t offset;
  };
  const auto with = [&](size_t at, uint32_t value) {
    std::string data = good;
    PutWord(data, at, value);
    return data;
  };
  std::string magic = good;
  magic[3] = '2';
  // The good form has 24 bytes of rows. Rows of 16 bytes would need 32 and a height of 3 would
  // need 36, so both run past the end. The height 0x7FFFFFFF times 12 wraps to 0xFFFFFFF4 in 32
  // bits, so the size has to be worked out in a wider type.
  const Case cases[] = {
      {"no header", good.substr(0, 15), 0},
      {"another magic", magic, 0},
      {"no width", with(4, 0), 0},
      {"no height", with(8, 0), 0},
      {"a width past Qt's limit", with(4, 40000), 0},
      {"rows shorter than the width", with(12, 8), 0},
      {"rows not on 4-byte boundaries", with(12, 13), 0},
      {"rows longer than the bytes", with(12, 16), 0},
      {"a height past the bytes", with(8, 3), 0},
      {"bytes after the rows", good + "x", 0},
      {"bytes missing", good.substr(0, good.size() - 1), 0},
      {"a height whose bytes overflow", with(8, 0x7FFFFFFF), 0},
      {"rows off a 4-byte boundary in memory", good, 2},
  };
  for (const Case& c : cases) {
    Placed placed;
    EXPECT_FALSE(ViewPixelResource(placed.At(c.data, c.offset)).has_value()) << c.what;
  }
  Placed placed;
  EXPECT_TRUE(ViewPixelResource(placed.At(good, 4)).has_value()) << "4-byte boundaries suffice";
}

TEST(PixelResource, NothingForAResourceTheProgramDoesNotHold) {
  EXPECT_FALSE(LendPixelResource("NOSUCHPICTURE").has_value());
}

TEST(PixelResource, ACutOfALentPictureIsCopiedOnlyWhereItIsWritten) {
  const QImage stored = StoredPicture();
  // The cut starts at byte 8 * 192 + 4 * 3 = 1548 of the rows, a multiple of 4 as a cut needs.
  const QRect rect(4, 8, 40, 50);
  std::optional<QImage> cut = CopyOnWriteCut(stored, rect);
  ASSERT_TRUE(cut.has_value());
  EXPECT_EQ(*cut, stored.copy(rect));
  const uchar* const pixels = cut->constBits();
  EXPECT_EQ(zt::test::MappedFile(pixels), zt::test::MappedFile(kStoredRows.data()))
      << "mapped from the program, not copied";

  cut->setPixel(10, 20, qRgb(1, 2, 3));
  EXPECT_EQ(cut->constBits(), pixels) << "a write copied the whole picture";
  EXPECT_EQ(cut->pixel(10, 20), qRgb(1, 2, 3));
  EXPECT_EQ(kStoredRows, StoredRows()) << "the program's pixels stay";
  // Only the 4 KiB page holding the written pixel became private; the stored rows take 12 KiB in
  // all.
  EXPECT_EQ(zt::test::MappingOf(pixels)->copiedKiB, 4);

  // The mapping goes with the picture's last copy.
  QImage kept = *cut;
  cut.reset();
  EXPECT_EQ(zt::test::MappedFile(kept.constBits()), zt::test::MappedFile(kStoredRows.data()));
  kept = QImage();
  // The address is only looked up here; the pixels behind it went with the last copy and must not
  // be read.
  EXPECT_NE(zt::test::MappedFile(pixels), zt::test::MappedFile(kStoredRows.data()));
}

TEST(PixelResource, NoCutOfPixelsThatAreNotTheProgramsOrOffABoundary) {
  const QImage stored = StoredPicture();
  struct Case {
    const char* what;
    QImage picture;
    QRect rect;
  };
  // Column 1 starts 3 bytes into its row, off the boundary, and columns 60 to 67 pass the last
  // one, 63.
  const Case cases[] = {
      {"a picture on the heap", stored.copy(), QRect(0, 0, 8, 8)},
      {"a cut starting off a 4-byte boundary", stored, QRect(1, 0, 8, 8)},
      {"a cut past the picture", stored, QRect(60, 0, 8, 8)},
      {"an empty cut", stored, QRect(0, 0, 0, 8)},
      {"no picture", QImage(), QRect(0, 0, 8, 8)},
  };
  for (const Case& c : cases) EXPECT_FALSE(CopyOnWriteCut(c.picture, c.rect).has_value()) << c.what;
}
