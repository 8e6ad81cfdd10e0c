#pragma once
// Bitmaps with the classic pixel formats and scan-line access, and the
// picture that an image control holds (nothing, a bitmap, or another graphic).
#include <QImage>
#include <QRect>
#include <string>

namespace fw {

enum class PixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };

class TBitmap {
 public:
  TBitmap() = default;
  explicit TBitmap(const QImage& image);
  /// A white bitmap of the given size and pixel format.
  TBitmap(int width, int height, PixelFormat format = PixelFormat::pfDevice);

  int Width() const { return image_.width(); }
  int Height() const { return image_.height(); }
  bool Empty() const { return image_.isNull() || image_.width() == 0 || image_.height() == 0; }

  /// Resizes, keeping the pixels that still fit; new pixels are white.
  void SetSize(int width, int height);

  PixelFormat GetPixelFormat() const;
  /// Converts in place: pf1bit mono, pf8bit through a halftone palette
  /// (black at index 0), pf24bit packed 3 bytes (B, G, R), pf32bit B, G, R, x.
  void SetPixelFormat(PixelFormat format);
  /// Converts the pixels to `format` when the bitmap holds any and has
  /// another format; an empty bitmap is left as it is.
  void ConvertPixels(PixelFormat format) {
    if (!Empty() && GetPixelFormat() != format) SetPixelFormat(format);
  }

  /// Bytes of row y in the current pixel format.
  uchar* ScanLine(int y);
  const uchar* ScanLine(int y) const;

  /// Draws `source` with its top left at (x, y), unscaled, clipped.
  void Draw(int x, int y, const TBitmap& source);
  /// Copies `sourceRect` of `source` onto `destRect`, stretching when the sizes differ.
  void CopyRect(const QRect& destRect, const TBitmap& source, const QRect& sourceRect);

  const QImage& Image() const { return image_; }
  QImage& Image() { return image_; }
  /// The pixels as 32-bit RGB (for display and encoders).
  QImage ToRgb32() const;

 private:
  QImage image_;
  // The format that an empty bitmap takes when it is given a size.
  QImage::Format emptyFormat_ = QImage::Format_RGB32;
};

/// The halftone palette that 8-bit conversions use: black first, white last.
const QList<QRgb>& HalftonePalette();

class TPicture {
 public:
  enum class Kind { None, Bitmap, Other };

  Kind GraphicKind() const { return kind_; }
  bool HasGraphic() const { return kind_ != Kind::None; }
  int Width() const { return kind_ == Kind::None ? 0 : bitmap_.Width(); }
  int Height() const { return kind_ == Kind::None ? 0 : bitmap_.Height(); }

  /// The picture as a bitmap. An empty picture gets an empty bitmap without
  /// pixels; another graphic is replaced by a bitmap of its pixels.
  TBitmap& Bitmap();
  /// The bitmap when the picture holds one, else null.
  const TBitmap* BitmapIfAny() const { return kind_ == Kind::Bitmap ? &bitmap_ : nullptr; }

  /// Pixels for display (bitmap or other graphic).
  const QImage& DisplayImage() const { return bitmap_.Image(); }

  void SetBitmap(const TBitmap& bitmap);
  /// Holds a graphic that is not a bitmap (a loaded JPEG or GIF).
  void SetOther(const QImage& image);
  void Clear();

  /// The framework's picture loader: the format is chosen by the extension.
  /// ".bmp" gives a bitmap ("Bitmap image is not valid" for a bad file);
  /// ".jpg"/".jpeg" and ".gif" give other graphics. Unknown extension:
  /// "Unknown picture file extension (.xyz)". Missing file: "Cannot open file".
  void LoadFromFile(const std::string& fileName);

 private:
  Kind kind_ = Kind::None;
  TBitmap bitmap_;
};

} // namespace fw
