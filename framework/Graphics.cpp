// Bitmaps with the classic pixel formats, their copying, and the picture of
// an image control.
#include "framework/Graphics.h"

#include <QPainter>

#include <algorithm>
#include <cstring>
#include <unordered_map>

#include "framework/BitmapFile.h"
#include "framework/Exceptions.h"
#include "framework/ImageFiles.h"
#include "platform/AsciiCase.h"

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
    const size_t bpp = size_t(source.depth() / 8), bytes = size_t(w) * bpp;
    for (int y = 0; y < src.height(); ++y) {
      const uchar* from = source.constScanLine(src.top() + y) + src.left() * bpp;
      // A row that already holds these pixels is not written: it stays
      // shared, or uncopied in a picture mapped from the program file.
      if (std::memcmp(target.constScanLine(at.y() + y) + at.x() * bpp, from, bytes) == 0) continue;
      std::memcpy(target.scanLine(at.y() + y) + at.x() * bpp, from, bytes);
    }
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

std::string LowerExtension(const std::string& fileName) {
  const size_t slash = fileName.find_last_of('/');
  const size_t dot = fileName.find_last_of('.');
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
  return zt::platform::LowerAscii(fileName.substr(dot));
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

}  // namespace fw
