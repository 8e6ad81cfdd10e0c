// The reader of Windows bitmap files: every depth, RLE, top-down rows. The
// bytes are outside input: every offset and size is checked before use.
#include "framework/BitmapFile.h"

#include <QByteArray>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "framework/Exceptions.h"
#include "framework/ImageFiles.h"
#include "framework/PictureLimits.h"

namespace fw {
namespace {

// The bytes become a picture in whichever pixel format lets the rows be copied with the least
// conversion. LoadBitmapData wraps the data in Bytes, whose accessors check each range, and has
// ReadInfo turn the header into a BmpInfo. It then finds the colour table and the pixel data and
// takes one branch by compression and depth; run-length data goes through DecodeRle, and unusual
// channel masks through Channel. Input refused on the way ends in NotValid, so a caller gets a
// whole picture or an exception.
constexpr QRgb kBlack = 0xFF000000u;

[[noreturn]] void NotValid() { throw Exception("Bitmap image is not valid"); }

class Bytes {
 public:
  // Keeps a pointer into the array without owning it, so the array must outlive this object.
  explicit Bytes(const QByteArray& data) : p_(reinterpret_cast<const uchar*>(data.constData())), n_(size_t(data.size())) {}
  size_t Size() const { return n_; }
  const uchar* At(size_t at, size_t len) const {
    // The start is tested first so that n_ - at cannot wrap; adding at and len instead could
    // overflow and pass.
    if (at > n_ || len > n_ - at) NotValid();
    return p_ + at;
  }
  uint16_t U16(size_t at) const {
    const uchar* b = At(at, 2);
    return uint16_t(b[0] | (b[1] << 8));
  }
  uint32_t U32(size_t at) const {
    const uchar* b = At(at, 4);
    // Each byte is widened before its shift, since a top byte of 0x80 or more shifted by 24 would
    // overflow a signed int.
    return uint32_t(b[0]) | (uint32_t(b[1]) << 8) | (uint32_t(b[2]) << 16) | (uint32_t(b[3]) << 24);
  }

 private:
  const uchar* p_;
  size_t n_;
};

enum : uint32_t { kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kAlphaBitFields = 6 };

struct BmpInfo {
  int width = 0, height = 0;
  bool topDown = false;
  int bits = 0;
  uint32_t compression = kRgb;
  uint32_t colorsUsed = 0;
  uint32_t masks[3] = {0, 0, 0};
  bool core = false;
  size_t headerEnd = 0;  // first byte after the header and its masks
};

// Offsets count from the start of the file, whose own header takes 14 bytes. The size field
// selects the layout: 12 means unsigned 16-bit dimensions, 16 to 124 means signed 32-bit ones.
BmpInfo ReadInfo(const Bytes& b) {
  BmpInfo info;
  const uint32_t size = b.U32(14);
  int32_t rawHeight = 0;
  if (size == 12) {
    info.core = true;
    info.width = b.U16(18);
    rawHeight = b.U16(20);
    info.bits = b.U16(24);
  } else if (size >= 16 && size <= 124) {
    info.width = int32_t(b.U32(18));
    rawHeight = int32_t(b.U32(22));
    info.bits = b.U16(28);
    // A field is read only when the header is long enough to hold it: compression ends at byte 34,
    // which is 14 + 20. Shorter headers keep the defaults.
    if (size >= 20) info.compression = b.U32(30);
    if (size >= 36) info.colorsUsed = b.U32(46);
    // OS/2 2.x headers use 3 and 4 for Huffman and RLE24, neither supported.
    if (size == 64 && (info.compression == 3 || info.compression == 4)) NotValid();
  } else {
    NotValid();
  }
  info.headerEnd = 14 + size;
  const bool fields = info.compression == kBitFields || info.compression == kAlphaBitFields;
  if (fields) {
    if (size >= 52) {
      for (int i = 0; i < 3; ++i) info.masks[i] = b.U32(54 + 4 * i);
    } else if (size == 40) {
      // With a 40-byte header the masks follow it, so headerEnd moves past them, from 54 to 66 for
      // three masks or to 70 for four. The fourth is skipped, not read.
      for (int i = 0; i < 3; ++i) info.masks[i] = b.U32(info.headerEnd + 4 * i);
      info.headerEnd += info.compression == kAlphaBitFields ? 16 : 12;
    } else {
      NotValid();
    }
  }
  // INT32_MIN has no positive counterpart, so it must be refused before the negation below.
  if (info.width <= 0 || rawHeight == 0 || rawHeight == INT32_MIN) NotValid();
  info.topDown = rawHeight < 0;
  info.height = info.topDown ? -rawHeight : rawHeight;
  if (!PictureSizeAllowed(uint64_t(info.width), uint64_t(info.height))) NotValid();
  switch (info.compression) {
    case kRgb:
      if (info.bits != 1 && info.bits != 4 && info.bits != 8 && info.bits != 16 && info.bits != 24 && info.bits != 32)
        NotValid();
      break;
    case kRle8:
      // Run-length data must be bottom-up because DecodeRle always counts its rows from the
      // bottom.
      if (info.bits != 8 || info.topDown) NotValid();
      break;
    case kRle4:
      if (info.bits != 4 || info.topDown) NotValid();
      break;
    case kBitFields:
    case kAlphaBitFields:
      if (info.bits != 16 && info.bits != 32) NotValid();
      break;
    default: NotValid();
  }
  return info;
}

// A channel of a bit-field pixel, scaled to 0..255.
struct Channel {
  uint32_t mask = 0;
  int shift = 0;
  uint32_t max = 0;
  explicit Channel(uint32_t m) : mask(m) {
    // A zero mask has no lowest set bit, so the search below would never end. max stays 0 and Get
    // then returns 0.
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    max = m >> shift;
  }
  // Half of max is added to round to nearest. With mask 0x7C00, shift is 10 and max 31, so a field
  // of 16 gives (4080 + 15) / 31 = 132.
  uint32_t Get(uint32_t px) const { return max ? (((px & mask) >> shift) * 255 + max / 2) / max : 0; }
};

QImage NewOrFail(int w, int h, QImage::Format f) {
  QImage image(w, h, f);
  if (image.isNull()) NotValid();
  return image;
}

void DecodeRle(const Bytes& b, size_t at, const BmpInfo& info, QImage& image) {
  const bool four = info.compression == kRle4;
  const int w = info.width, h = info.height;
  int x = 0, y = 0;  // y counts from the bottom row
  auto put = [&](int value) {
    // Pixels beyond the picture are dropped, but x still advances.
    if (x < w && y < h) image.scanLine(h - 1 - y)[x] = uchar(value);
    ++x;
  };
  for (;;) {
    // Data that fills the top row and moves past it may lack an end marker; running out of bytes
    // earlier is an error.
    if (y >= h) return;
    if (at + 2 > b.Size()) NotValid();
    const uchar* op = b.At(at, 2);
    at += 2;
    if (op[0] > 0) {
      // In 4-bit data the two halves of the byte alternate, high half first: the pair 05 12 gives
      // 1, 2, 1, 2, 1.
      for (int i = 0; i < op[0]; ++i) put(four ? ((i & 1) ? (op[1] & 15) : (op[1] >> 4)) : op[1]);
      continue;
    }
    switch (op[1]) {
      case 0: x = 0, ++y; break;
      case 1: return;
      case 2: {
        // A jump right and up; the pixels passed over keep the index 0 the image was filled with.
        const uchar* d = b.At(at, 2);
        at += 2;
        x += d[0], y += d[1];
        break;
      }
      default: {
        // Literal pixels, at least three, as 0 to 2 are the codes above. Five 4-bit pixels take 3
        // bytes, and the position moves on by 4.
        const int n = op[1];
        const size_t bytes = four ? size_t((n + 1) / 2) : size_t(n);
        const uchar* p = b.At(at, bytes);
        for (int i = 0; i < n; ++i) put(four ? ((i & 1) ? (p[i / 2] & 15) : (p[i / 2] >> 4)) : p[i]);
        at += (bytes + 1) & ~size_t(1);  // runs are padded to 16 bits
        break;
      }
    }
  }
}

}  // namespace

TBitmap LoadBitmapData(const QByteArray& data) {
  const Bytes b(data);
  // The length test comes first, so the two signature bytes exist when they are read.
  if (b.Size() < 14 + 12 || data[0] != 'B' || data[1] != 'M') NotValid();
  const BmpInfo info = ReadInfo(b);
  const uint32_t offBits = b.U32(10);
  const int w = info.width, h = info.height;

  // The colour table; the pixel data begins at the file header's offset when it is plausible.
  QList<QRgb> table;
  size_t pixelsAt = info.headerEnd;
  const size_t entry = info.core ? 3 : 4;
  if (info.bits <= 8) {
    size_t count = size_t{1} << info.bits;
    if (info.colorsUsed && info.colorsUsed < count) count = info.colorsUsed;
    // A table cut short by the pixel data is trimmed to fit: with headerEnd 54, offset 118 and
    // 4-byte entries, at most 16 colours are read.
    if (offBits >= info.headerEnd && offBits < b.Size())
      count = std::min(count, (offBits - info.headerEnd) / entry);
    const uchar* p = b.At(info.headerEnd, count * entry);
    for (size_t i = 0; i < count; ++i) table.push_back(qRgb(p[i * entry + 2], p[i * entry + 1], p[i * entry]));
    pixelsAt += count * entry;
    if (table.isEmpty()) NotValid();
  }
  if (offBits >= pixelsAt && offBits < b.Size()) pixelsAt = offBits;

  // File rows are padded to 4 bytes: 3 pixels of 24 bits fill 9 bytes and take 12.
  const uint64_t stride = ((uint64_t(w) * info.bits + 31) / 32) * 4;
  auto row = [&](int fileRow) { return info.topDown ? fileRow : h - 1 - fileRow; };

  if (info.compression == kRle8 || info.compression == kRle4) {
    QImage image = NewOrFail(w, h, QImage::Format_Indexed8);
    image.fill(0u);
    DecodeRle(b, pixelsAt, info, image);
    // Padding with black gives every index the data can hold an entry.
    table.resize(info.bits == 4 ? 16 : 256, kBlack);
    image.setColorTable(table);
    return TBitmap(image);
  }

  // Uncompressed rows; the last one may lack its padding.
  const uint64_t rowBytes = (uint64_t(w) * info.bits + 7) / 8;
  // This one check covers every row, so fileRowPtr needs none of its own.
  if (pixelsAt > b.Size() || stride * (h - 1) + rowBytes > b.Size() - pixelsAt) NotValid();
  const uchar* pixels = b.At(pixelsAt, size_t(stride * (h - 1) + rowBytes));
  auto fileRowPtr = [&](int i) { return pixels + stride * i; };

  if (info.bits == 1) {
    QImage image = NewOrFail(w, h, QImage::Format_Mono);
    table.resize(2, kBlack);
    image.setColorTable(table);
    for (int i = 0; i < h; ++i) std::memcpy(image.scanLine(row(i)), fileRowPtr(i), size_t(rowBytes));
    return TBitmap(image);
  }
  if (info.bits == 4 || info.bits == 8) {
    QImage image = NewOrFail(w, h, QImage::Format_Indexed8);
    // The highest index used in 8-bit data decides whether a short table must be extended.
    int maxIndex = 0;
    for (int i = 0; i < h; ++i) {
      const uchar* s = fileRowPtr(i);
      uchar* d = image.scanLine(row(i));
      if (info.bits == 8) {
        std::memcpy(d, s, size_t(w));
        for (int x = 0; x < w; ++x) maxIndex = std::max<int>(maxIndex, d[x]);
      } else {
        for (int x = 0; x < w; ++x) d[x] = (x & 1) ? (s[x / 2] & 15) : (s[x / 2] >> 4);
      }
    }
    if (info.bits == 4) table.resize(16, kBlack);
    else if (maxIndex >= table.size()) table.resize(256, kBlack);
    image.setColorTable(table);
    return TBitmap(image);
  }
  if (info.bits == 24) {
    // This format keeps blue, green, red in file order, so rows are copied as they are.
    QImage image = NewOrFail(w, h, QImage::Format_BGR888);
    for (int i = 0; i < h; ++i) std::memcpy(image.scanLine(row(i)), fileRowPtr(i), size_t(w) * 3);
    return TBitmap(image);
  }

  const bool fields = info.compression == kBitFields || info.compression == kAlphaBitFields;
  uint32_t masks[3] = {info.masks[0], info.masks[1], info.masks[2]};
  if (!fields) {
    if (info.bits == 16) masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
    else masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
  }
  if (info.bits == 16) {
    // These two layouts match QImage formats and are copied; other masks are converted pixel by
    // pixel below.
    const bool rgb555 = masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F;
    const bool rgb565 = masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
    if (rgb555 || rgb565) {
      QImage image = NewOrFail(w, h, rgb555 ? QImage::Format_RGB555 : QImage::Format_RGB16);
      for (int i = 0; i < h; ++i) std::memcpy(image.scanLine(row(i)), fileRowPtr(i), size_t(w) * 2);
      return TBitmap(image);
    }
  }
  const Channel r(masks[0]), g(masks[1]), bl(masks[2]);
  // Here the colours already sit where QRgb wants them; only the top byte is forced to opaque,
  // whatever the file holds there.
  const bool plain32 = info.bits == 32 && masks[0] == 0xFF0000 && masks[1] == 0xFF00 && masks[2] == 0xFF;
  QImage image = NewOrFail(w, h, QImage::Format_RGB32);
  for (int i = 0; i < h; ++i) {
    const uchar* s = fileRowPtr(i);
    auto* d = reinterpret_cast<QRgb*>(image.scanLine(row(i)));
    for (int x = 0; x < w; ++x) {
      const uint32_t px = info.bits == 16 ? uint32_t(s[2 * x] | (s[2 * x + 1] << 8))
                                          : uint32_t(s[4 * x]) | (uint32_t(s[4 * x + 1]) << 8) |
                                                (uint32_t(s[4 * x + 2]) << 16) | (uint32_t(s[4 * x + 3]) << 24);
      d[x] = plain32 ? (0xFF000000u | px) : qRgb(int(r.Get(px)), int(g.Get(px)), int(bl.Get(px)));
    }
  }
  return TBitmap(image);
}

TBitmap LoadBitmapFile(const std::string& fileName) { return LoadBitmapData(ReadPictureFile(fileName)); }

}  // namespace fw
