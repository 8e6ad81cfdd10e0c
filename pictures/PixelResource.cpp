/*
 * Stores 24-bit pictures as a short header plus raw rows, and reads them back as images that point
 * straight into the stored bytes. A lent picture passes from the resource look-up through the
 * header checks into a bitmap, with no pixel decoded on the way. A cut is a writable mapping of
 * those same bytes that keeps the picture's row stride, so one offset calculation serves both
 * making the cut and asking later which of its pages were written.
 */
#include "pictures/PixelResource.h"

#include <cstdint>
#include <cstring>

#include "framework/Resources.h"
#include "platform/ProgramPages.h"

namespace {

constexpr char kMagic[4] = {'Z', 'T', '2', '4'};
constexpr size_t kHeaderSize = 16;

void PutWord(std::string& out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out.push_back(char((value >> (8 * i)) & 0xFF));
}

uint32_t Word(std::string_view data, size_t at) {
  uint32_t value = 0;
  // Without the uint8_t step, a byte of 0x80 or more would sign-extend where char is signed and
  // set every higher bit.
  for (int i = 0; i < 4; ++i) value |= uint32_t(uint8_t(data[at + size_t(i)])) << (8 * i);
  return value;
}

} // namespace

std::string EncodePixelResource(const QImage& picture) {
  if (picture.isNull() || picture.format() != QImage::Format_BGR888) return {};
  std::string out(kMagic, sizeof kMagic);
  PutWord(out, uint32_t(picture.width()));
  PutWord(out, uint32_t(picture.height()));
  PutWord(out, uint32_t(picture.bytesPerLine()));
  out.append(reinterpret_cast<const char*>(picture.constBits()), size_t(picture.sizeInBytes()));
  return out;
}

std::optional<QImage> ViewPixelResource(std::string_view data) {
  if (data.size() < kHeaderSize || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) return std::nullopt;
  const uint64_t width = Word(data, 4), height = Word(data, 8), perRow = Word(data, 12);
  // The limits also keep the arithmetic in range: perRow fits 32 bits and height 15, so their
  // 64-bit product below cannot wrap. A width of 5 needs 15 bytes of pixels, so the smallest
  // perRow accepted is 16.
  if (width == 0 || height == 0 || width > 32767 || height > 32767 || perRow < 3 * width || perRow % 4 != 0)
    return std::nullopt;
  if (perRow * height != data.size() - kHeaderSize) return std::nullopt;
  const auto* rows = reinterpret_cast<const uchar*>(data.data() + kHeaderSize);
  if (reinterpret_cast<uintptr_t>(rows) % 4 != 0) return std::nullopt;
  QImage picture(rows, int(width), int(height), qsizetype(perRow), QImage::Format_BGR888);
  if (picture.isNull()) return std::nullopt;
  return picture;
}

std::optional<fw::TBitmap> LendPixelResource(const std::string& name) {
  if (!fw::HasResource("BGR24", name)) return std::nullopt;
  const std::optional<QImage> picture = ViewPixelResource(fw::LendResource("BGR24", name));
  if (!picture) return std::nullopt;
  return fw::TBitmap(*picture);
}

namespace {

// The bytes that hold `rect` of `image`, from its first pixel to its last.
struct RectBytes {
  const uchar* first;
  size_t size;
};

RectBytes BytesOf(const QImage& image, const QRect& rect) {
  const qsizetype perRow = image.bytesPerLine(), perPixel = image.depth() / 8;
  // The last row counts only up to the rectangle's right edge. At 24 bits and 60 bytes per row, a
  // 10x3 rectangle at (4, 2) starts at byte 132 and spans 2 * 60 + 30 = 150 bytes.
  return RectBytes{image.constBits() + rect.top() * perRow + rect.left() * perPixel,
                   size_t((rect.height() - 1) * perRow + rect.width() * perPixel)};
}

} // namespace

std::optional<QImage> CopyOnWriteCut(const QImage& picture, const QRect& rect,
                                     std::weak_ptr<zt::platform::ProgramPages>* pages) {
  if (picture.isNull() || rect.isEmpty() || !picture.rect().contains(rect)) return std::nullopt;
  // The cut gets no colour table, and a pixel smaller than a byte has no address of its own.
  if (picture.colorCount() != 0 || picture.depth() % 8 != 0) return std::nullopt;
  const RectBytes bytes = BytesOf(picture, rect);
  if (reinterpret_cast<uintptr_t>(bytes.first) % 4 != 0) return std::nullopt;
  using Owned = std::shared_ptr<zt::platform::ProgramPages>;
  auto owned = std::make_unique<Owned>(zt::platform::ProgramPages::Map(bytes.first, bytes.size));
  if (!*owned) return std::nullopt;
  // The picture owns the mapping from here on and drops it with its last copy.
  QImage cut(
      (*owned)->Bytes(), rect.width(), rect.height(), picture.bytesPerLine(), picture.format(),
      [](void* info) { delete static_cast<Owned*>(info); }, owned.get());
  if (cut.isNull()) return std::nullopt;
  if (pages) *pages = *owned;
  // Until here the unique_ptr frees the holder on an early return; now the image's cleanup does,
  // and keeping both would delete it twice.
  owned.release();
  return cut;
}

bool CutShowsUnchanged(const QImage& cut, const zt::platform::ProgramPages& pages, const QImage& picture,
                       const QRect& area) {
  // The cut must be the mapping of exactly this picture, row for row.
  if (area.isEmpty() || cut.constBits() != pages.Bytes() || picture.constBits() != pages.Original() ||
      picture.bytesPerLine() != cut.bytesPerLine() || picture.format() != cut.format() ||
      !cut.rect().contains(area) || !picture.rect().contains(area))
    return false;
  // Equal first pixels and strides put the area at the same offset in both pictures.
  const RectBytes bytes = BytesOf(cut, area);
  return pages.Unwritten(bytes.first, bytes.size);
}

void ReleaseReadPixels(const QImage& picture) {
  if (!picture.isNull()) zt::platform::ReleaseReadPages(picture.constBits(), std::size_t(picture.sizeInBytes()));
}
