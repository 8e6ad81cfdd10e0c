// Bitmaps with the classic pixel formats, the picture of an image control,
// and the reader of Windows bitmap files.
#include "framework/Graphics.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cstring>
#include <unordered_map>

#include "framework/Exceptions.h"
#include "framework/PictureLimits.h"
#include "platform/FileNames.h"

namespace fw {
namespace {

constexpr QRgb kBlack = 0xFF000000u;
constexpr QRgb kWhite = 0xFFFFFFFFu;

bool IsIndexed(QImage::Format f) {
  return f == QImage::Format_Mono || f == QImage::Format_MonoLSB || f == QImage::Format_Indexed8;
}

QImage::Format QtFormat(PixelFormat format) {
  switch (format) {
    case PixelFormat::pf1bit: return QImage::Format_Mono;
    case PixelFormat::pf4bit:
    case PixelFormat::pf8bit: return QImage::Format_Indexed8;
    case PixelFormat::pf15bit: return QImage::Format_RGB555;
    case PixelFormat::pf16bit: return QImage::Format_RGB16;
    case PixelFormat::pf24bit: return QImage::Format_BGR888;
    case PixelFormat::pfDevice:
    case PixelFormat::pf32bit:
    case PixelFormat::pfCustom: break;
  }
  return QImage::Format_RGB32;
}

PixelFormat FromQtFormat(QImage::Format f) {
  switch (f) {
    case QImage::Format_Mono:
    case QImage::Format_MonoLSB: return PixelFormat::pf1bit;
    case QImage::Format_Indexed8: return PixelFormat::pf8bit;
    case QImage::Format_RGB555: return PixelFormat::pf15bit;
    case QImage::Format_RGB16: return PixelFormat::pf16bit;
    case QImage::Format_BGR888: return PixelFormat::pf24bit;
    case QImage::Format_RGB32: return PixelFormat::pf32bit;
    default: return PixelFormat::pfCustom;
  }
}

// The 16 colours of the classic VGA palette, the table of 4-bit conversions.
const QList<QRgb>& VgaPalette() {
  static const QList<QRgb> table = {
      0xFF000000, 0xFF800000, 0xFF008000, 0xFF808000, 0xFF000080, 0xFF800080, 0xFF008080, 0xFFC0C0C0,
      0xFF808080, 0xFFFF0000, 0xFF00FF00, 0xFFFFFF00, 0xFF0000FF, 0xFFFF00FF, 0xFF00FFFF, 0xFFFFFFFF};
  return table;
}

const QList<QRgb>& MonoPalette() {
  static const QList<QRgb> table = {kBlack, kWhite};
  return table;
}

// Grey levels of the halftone palette that the 6x6x6 cube does not hold.
constexpr int kGreyCount = 40;
int GreyLevel(int k) { return (k * 255 * 2 + 41) / 82; }  // round(k * 255 / 41), k = 1..40

// The halftone index of the colour nearest to `rgb`: the nearest point of
// the cube (channel by channel) or the nearest of the extra greys.
uint8_t HalftoneIndex(QRgb rgb) {
  const int r = qRed(rgb), g = qGreen(rgb), b = qBlue(rgb);
  auto level = [](int c) { return (c + 25) / 51; };  // nearest of 0, 51, ..., 255
  const int lr = level(r), lg = level(g), lb = level(b);
  const int dr = r - lr * 51, dg = g - lg * 51, db = b - lb * 51;
  const int cubeDist = dr * dr + dg * dg + db * db;
  int bestGrey = 0, greyDist = INT32_MAX;
  {
    // The nearest grey to the colour is the nearest level to the mean.
    const double mean = (r + g + b) / 3.0;
    int k = static_cast<int>(mean * 41.0 / 255.0 + 0.5);
    for (int c = std::max(1, k - 1); c <= std::min(kGreyCount, k + 1); ++c) {
      const int v = GreyLevel(c);
      const int d = (r - v) * (r - v) + (g - v) * (g - v) + (b - v) * (b - v);
      if (d < greyDist) greyDist = d, bestGrey = c;
    }
  }
  if (greyDist < cubeDist) return static_cast<uint8_t>(214 + bestGrey);  // greys follow the cube
  const int cube = lr * 36 + lg * 6 + lb;
  if (cube == 0) return 0;
  if (cube == 215) return 255;
  return static_cast<uint8_t>(cube);  // cube entries 1..214 keep their cube number
}

// Maps 32-bit pixels to the nearest entries of `table` (Euclidean distance in RGB).
class NearestColor {
 public:
  explicit NearestColor(const QList<QRgb>& table) : table_(table), halftone_(table == HalftonePalette()) {}
  uint8_t operator()(QRgb rgb) {
    rgb |= 0xFF000000u;
    if (halftone_) return HalftoneIndex(rgb);
    if (rgb == last_ && haveLast_) return lastIndex_;
    auto it = cache_.find(rgb);
    uint8_t index;
    if (it != cache_.end()) {
      index = it->second;
    } else {
      index = Search(rgb);
      cache_.emplace(rgb, index);
    }
    last_ = rgb, lastIndex_ = index, haveLast_ = true;
    return index;
  }

 private:
  uint8_t Search(QRgb rgb) const {
    int best = 0, bestDist = INT32_MAX;
    for (int i = 0; i < table_.size() && i < 256; ++i) {
      const int dr = qRed(rgb) - qRed(table_[i]), dg = qGreen(rgb) - qGreen(table_[i]),
                db = qBlue(rgb) - qBlue(table_[i]);
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDist) bestDist = d, best = i;
    }
    return static_cast<uint8_t>(best);
  }
  QList<QRgb> table_;
  bool halftone_;
  std::unordered_map<QRgb, uint8_t> cache_;
  QRgb last_ = 0;
  uint8_t lastIndex_ = 0;
  bool haveLast_ = false;
};

// Any image as 32-bit RGB with the colour bytes as they are (alpha dropped).
QImage AsRgb32(const QImage& image) {
  if (image.format() == QImage::Format_RGB32) return image;
  if (image.hasAlphaChannel()) return image.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGB32);
  return image.convertToFormat(QImage::Format_RGB32);
}

// A 32-bit image mapped to an indexed format with `table`.
QImage ToIndexed(const QImage& rgb32, QImage::Format format, const QList<QRgb>& table) {
  QImage out(rgb32.size(), format);
  if (out.isNull()) return out;
  out.setColorTable(table);
  NearestColor nearest(out.colorTable());
  const bool mono = format == QImage::Format_Mono;
  for (int y = 0; y < rgb32.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(rgb32.constScanLine(y));
    uchar* dst = out.scanLine(y);
    if (mono) {
      std::memset(dst, 0, out.bytesPerLine());
      for (int x = 0; x < rgb32.width(); ++x)
        if (nearest(src[x])) dst[x >> 3] |= uchar(0x80 >> (x & 7));
    } else {
      for (int x = 0; x < rgb32.width(); ++x) dst[x] = nearest(src[x]);
    }
  }
  return out;
}

// The table that a new bitmap of an indexed format gets.
const QList<QRgb>& DefaultTable(QImage::Format format) {
  return format == QImage::Format_Indexed8 ? HalftonePalette() : MonoPalette();
}

// Fills the whole image with white (or the entry nearest to white).
void FillWhite(QImage& image) {
  if (IsIndexed(image.format())) {
    const uint8_t index = NearestColor(image.colorTable())(kWhite);
    if (image.format() == QImage::Format_Indexed8) {
      image.fill(uint(index));
    } else {
      for (int y = 0; y < image.height(); ++y) std::memset(image.scanLine(y), index ? 0xFF : 0x00, image.bytesPerLine());
    }
  } else {
    image.fill(QColor(Qt::white));
  }
}

QImage NewImage(int width, int height, QImage::Format format, const QList<QRgb>* table) {
  QImage image(width, height, format);
  if (image.isNull()) return image;
  if (IsIndexed(format)) image.setColorTable(table ? *table : DefaultTable(format));
  FillWhite(image);
  return image;
}

bool PixelAt(const uchar* monoRow, int x) { return monoRow[x >> 3] & (0x80 >> (x & 7)); }

// Unscaled copy of `src` (already clipped to both images) to `at` in `target`
// when it can go row by row without painting; false when it cannot.
bool FastCopy(QImage& target, QPoint at, const QImage& source, const QRect& src) {
  const QImage::Format tf = target.format(), sf = source.format();
  const int w = src.width();
  if (tf == sf) {
    if (IsIndexed(tf) && target.colorTable() != source.colorTable()) return false;
    if (tf == QImage::Format_Mono) {
      for (int y = 0; y < src.height(); ++y) {
        const uchar* s = source.constScanLine(src.top() + y);
        uchar* d = target.scanLine(at.y() + y);
        for (int x = 0; x < w; ++x) {
          const int dx = at.x() + x;
          const uchar bit = uchar(0x80 >> (dx & 7));
          if (PixelAt(s, src.left() + x)) d[dx >> 3] |= bit; else d[dx >> 3] &= uchar(~bit);
        }
      }
      return true;
    }
    if (source.depth() % 8 != 0) return false;
    const int bpp = source.depth() / 8;
    for (int y = 0; y < src.height(); ++y)
      std::memcpy(target.scanLine(at.y() + y) + at.x() * bpp, source.constScanLine(src.top() + y) + src.left() * bpp,
                  size_t(w) * bpp);
    return true;
  }
  if (tf == QImage::Format_RGB32 && sf == QImage::Format_BGR888) {
    for (int y = 0; y < src.height(); ++y) {
      const uchar* s = source.constScanLine(src.top() + y) + src.left() * 3;
      auto* d = reinterpret_cast<QRgb*>(target.scanLine(at.y() + y)) + at.x();
      for (int x = 0; x < w; ++x, s += 3) d[x] = 0xFF000000u | (uint32_t(s[2]) << 16) | (uint32_t(s[1]) << 8) | s[0];
    }
    return true;
  }
  if (tf == QImage::Format_BGR888 && sf == QImage::Format_RGB32) {
    for (int y = 0; y < src.height(); ++y) {
      const auto* s = reinterpret_cast<const QRgb*>(source.constScanLine(src.top() + y)) + src.left();
      uchar* d = target.scanLine(at.y() + y) + at.x() * 3;
      for (int x = 0; x < w; ++x, d += 3) d[0] = uchar(s[x]), d[1] = uchar(s[x] >> 8), d[2] = uchar(s[x] >> 16);
    }
    return true;
  }
  return false;
}

// Copies `srcRect` of `source` onto `dstRect` of `target`, stretching with
// nearest-neighbour sampling when the sizes differ; clipped to both images.
void Blit(QImage& target, QRect dstRect, const QImage& sourceImage, QRect srcRect) {
  if (target.isNull() || sourceImage.isNull() || dstRect.isEmpty() || srcRect.isEmpty()) return;
  // A second reference: when a bitmap is drawn onto itself, writing to the
  // target detaches it and the source keeps the pixels as they were.
  const QImage source = sourceImage;
  const double sx = double(dstRect.width()) / srcRect.width(), sy = double(dstRect.height()) / srcRect.height();
  const bool unscaled = dstRect.size() == srcRect.size();
  if (unscaled) {
    // Clip the source to its image and the destination to its image, in step.
    QRect s = srcRect.intersected(source.rect());
    QRect d = s.translated(dstRect.topLeft() - srcRect.topLeft()).intersected(target.rect());
    if (d.isEmpty()) return;
    s = d.translated(srcRect.topLeft() - dstRect.topLeft());
    if (FastCopy(target, d.topLeft(), source, s)) return;
    srcRect = s, dstRect = d;
  } else {
    const QRect s = srcRect.intersected(source.rect());
    if (s.isEmpty()) return;
    const QRectF d(dstRect.left() + (s.left() - srcRect.left()) * sx, dstRect.top() + (s.top() - srcRect.top()) * sy,
                   s.width() * sx, s.height() * sy);
    dstRect = d.toAlignedRect();
    srcRect = s;
  }
  const QImage src = source.hasAlphaChannel() ? AsRgb32(source) : source;
  if (IsIndexed(target.format())) {
    // Paint into a 32-bit copy of the area, then map it back to the table.
    const QRect area = dstRect.intersected(target.rect());
    if (area.isEmpty()) return;
    QImage work = AsRgb32(target.copy(area));
    {
      QPainter painter(&work);
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      painter.drawImage(QRectF(dstRect.translated(-area.topLeft())), src, QRectF(srcRect));
    }
    const QImage mapped = ToIndexed(work, target.format(), target.colorTable());
    FastCopy(target, area.topLeft(), mapped, mapped.rect());
    return;
  }
  QPainter painter(&target);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.drawImage(QRectF(dstRect), src, QRectF(srcRect));
}

}  // namespace

const QList<QRgb>& HalftonePalette() {
  static const QList<QRgb> table = [] {
    QList<QRgb> t(256);
    for (int i = 0; i < 216; ++i) t[i] = qRgb((i / 36) * 51, (i / 6 % 6) * 51, (i % 6) * 51);
    // Cube entry 215 is white; it moves to the end, after the greys.
    for (int k = 1; k <= kGreyCount; ++k) t[214 + k] = qRgb(GreyLevel(k), GreyLevel(k), GreyLevel(k));
    t[255] = kWhite;
    return t;
  }();
  return table;
}

// ---- TBitmap ---------------------------------------------------------------

TBitmap::TBitmap(const QImage& image)
    : image_(image.format() == QImage::Format_MonoLSB ? image.convertToFormat(QImage::Format_Mono) : image) {
  if (!image_.isNull()) emptyFormat_ = image_.format();
}

TBitmap::TBitmap(int width, int height, PixelFormat format) : emptyFormat_(QtFormat(format)) {
  SetSize(width, height);
  if (format == PixelFormat::pf4bit) SetPixelFormat(format);
}

void TBitmap::SetSize(int width, int height) {
  if (width == Width() && height == Height() && !image_.isNull()) return;
  if (width <= 0 || height <= 0) {
    if (!image_.isNull()) emptyFormat_ = image_.format();
    image_ = QImage();
    return;
  }
  const QImage::Format format = image_.isNull() ? emptyFormat_ : image_.format();
  const QList<QRgb> table = image_.isNull() ? DefaultTable(format) : image_.colorTable();
  QImage resized = NewImage(width, height, format, IsIndexed(format) ? &table : nullptr);
  if (resized.isNull()) throw Exception("Out of system resources");
  if (!image_.isNull()) {
    const QRect keep = image_.rect().intersected(resized.rect());
    FastCopy(resized, QPoint(0, 0), image_, keep);
  }
  image_ = resized;
}

PixelFormat TBitmap::GetPixelFormat() const {
  return FromQtFormat(image_.isNull() ? emptyFormat_ : image_.format());
}

void TBitmap::SetPixelFormat(PixelFormat format) {
  if (format == PixelFormat::pfCustom) return;
  const QImage::Format target = QtFormat(format);
  if (image_.isNull()) {
    emptyFormat_ = target;
    return;
  }
  const bool same = image_.format() == target &&
                    !(format == PixelFormat::pf4bit && image_.colorTable() != VgaPalette());
  if (same) return;
  if (target == QImage::Format_Indexed8 || target == QImage::Format_Mono) {
    const QList<QRgb>& table = format == PixelFormat::pf1bit   ? MonoPalette()
                               : format == PixelFormat::pf4bit ? VgaPalette()
                                                               : HalftonePalette();
    image_ = ToIndexed(AsRgb32(image_), target, table);
  } else {
    image_ = AsRgb32(image_).convertToFormat(target);
  }
  if (image_.isNull()) throw Exception("Out of system resources");
  emptyFormat_ = image_.format();
}

uchar* TBitmap::ScanLine(int y) {
  if (y < 0 || y >= Height()) throw Exception("Scan line index out of range");
  return image_.scanLine(y);
}

const uchar* TBitmap::ScanLine(int y) const {
  if (y < 0 || y >= Height()) throw Exception("Scan line index out of range");
  return image_.constScanLine(y);
}

void TBitmap::Draw(int x, int y, const TBitmap& source) {
  if (source.Empty()) return;
  Blit(image_, QRect(x, y, source.Width(), source.Height()), source.image_, source.image_.rect());
}

void TBitmap::CopyRect(const QRect& destRect, const TBitmap& source, const QRect& sourceRect) {
  Blit(image_, destRect, source.image_, sourceRect);
}

QImage TBitmap::ToRgb32() const { return image_.isNull() ? QImage() : AsRgb32(image_); }

// ---- TPicture --------------------------------------------------------------

TBitmap& TPicture::Bitmap() {
  kind_ = Kind::Bitmap;
  return bitmap_;
}

void TPicture::SetBitmap(const TBitmap& bitmap) {
  kind_ = Kind::Bitmap;
  bitmap_ = bitmap;
}

void TPicture::SetOther(const QImage& image) {
  kind_ = Kind::Other;
  bitmap_ = TBitmap(image);
}

void TPicture::Clear() {
  kind_ = Kind::None;
  bitmap_ = TBitmap();
}

namespace {

// Opened by the name's bytes, whatever they are.
QByteArray ReadPictureFile(const std::string& fileName) {
  std::string data;
  if (!zt::platform::ReadWholeFile(fileName, data)) throw Exception("Cannot open file " + fileName);
  return QByteArray(data.data(), qsizetype(data.size()));
}

std::string LowerExtension(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  std::string ext = fileName.substr(dot);
  for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return ext;
}

}  // namespace

void TPicture::LoadFromFile(const std::string& fileName) {
  const std::string ext = LowerExtension(fileName);
  if (ext == ".bmp") {
    SetBitmap(LoadBitmapFile(fileName));
    return;
  }
  if (ext != ".jpg" && ext != ".jpeg" && ext != ".gif")
    throw Exception("Unknown picture file extension (" + ext + ")");
  const QByteArray data = ReadPictureFile(fileName);
  QImage image = QImage::fromData(data, ext == ".gif" ? "GIF" : "JPEG");
  if (image.isNull()) throw Exception("Cannot read the picture " + fileName);
  SetOther(image);
}

// ---- Windows bitmap files ---------------------------------------------------

namespace {

[[noreturn]] void NotValid() { throw Exception("Bitmap image is not valid"); }

class Bytes {
 public:
  explicit Bytes(const QByteArray& data) : p_(reinterpret_cast<const uchar*>(data.constData())), n_(size_t(data.size())) {}
  size_t Size() const { return n_; }
  const uchar* At(size_t at, size_t len) const {
    if (at > n_ || len > n_ - at) NotValid();
    return p_ + at;
  }
  uint16_t U16(size_t at) const {
    const uchar* b = At(at, 2);
    return uint16_t(b[0] | (b[1] << 8));
  }
  uint32_t U32(size_t at) const {
    const uchar* b = At(at, 4);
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
      for (int i = 0; i < 3; ++i) info.masks[i] = b.U32(info.headerEnd + 4 * i);
      info.headerEnd += info.compression == kAlphaBitFields ? 16 : 12;
    } else {
      NotValid();
    }
  }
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
    if (!m) return;
    while (!((m >> shift) & 1)) ++shift;
    max = m >> shift;
  }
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
    if (x < w && y < h) image.scanLine(h - 1 - y)[x] = uchar(value);
    ++x;
  };
  for (;;) {
    if (y >= h) return;
    if (at + 2 > b.Size()) NotValid();
    const uchar* op = b.At(at, 2);
    at += 2;
    if (op[0] > 0) {
      for (int i = 0; i < op[0]; ++i) put(four ? ((i & 1) ? (op[1] & 15) : (op[1] >> 4)) : op[1]);
      continue;
    }
    switch (op[1]) {
      case 0: x = 0, ++y; break;
      case 1: return;
      case 2: {
        const uchar* d = b.At(at, 2);
        at += 2;
        x += d[0], y += d[1];
        break;
      }
      default: {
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
    if (offBits >= info.headerEnd && offBits < b.Size())
      count = std::min(count, (offBits - info.headerEnd) / entry);
    const uchar* p = b.At(info.headerEnd, count * entry);
    for (size_t i = 0; i < count; ++i) table.push_back(qRgb(p[i * entry + 2], p[i * entry + 1], p[i * entry]));
    pixelsAt += count * entry;
    if (table.isEmpty()) NotValid();
  }
  if (offBits >= pixelsAt && offBits < b.Size()) pixelsAt = offBits;

  const uint64_t stride = ((uint64_t(w) * info.bits + 31) / 32) * 4;
  auto row = [&](int fileRow) { return info.topDown ? fileRow : h - 1 - fileRow; };

  if (info.compression == kRle8 || info.compression == kRle4) {
    QImage image = NewOrFail(w, h, QImage::Format_Indexed8);
    image.fill(0u);
    DecodeRle(b, pixelsAt, info, image);
    table.resize(info.bits == 4 ? 16 : 256, kBlack);
    image.setColorTable(table);
    return TBitmap(image);
  }

  // Uncompressed rows; the last one may lack its padding.
  const uint64_t rowBytes = (uint64_t(w) * info.bits + 7) / 8;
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
    const bool rgb555 = masks[0] == 0x7C00 && masks[1] == 0x03E0 && masks[2] == 0x001F;
    const bool rgb565 = masks[0] == 0xF800 && masks[1] == 0x07E0 && masks[2] == 0x001F;
    if (rgb555 || rgb565) {
      QImage image = NewOrFail(w, h, rgb555 ? QImage::Format_RGB555 : QImage::Format_RGB16);
      for (int i = 0; i < h; ++i) std::memcpy(image.scanLine(row(i)), fileRowPtr(i), size_t(w) * 2);
      return TBitmap(image);
    }
  }
  const Channel r(masks[0]), g(masks[1]), bl(masks[2]);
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
