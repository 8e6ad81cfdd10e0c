// GIF loading into image controls and GIF writing with the program's comment.
#include "pictures/KvbGif.h"

#include <QApplication>
#include <QImage>

#include <optional>
#include <vector>

#include <cstring>

#include "components/gif/GifCodec.h"
#include "framework/Exceptions.h"
#include "framework/Resources.h"
#include "platform/FileNames.h"

namespace {

// The size a control takes from a GIF that cannot be decoded.
constexpr int kEmptyDecoderSize = 105;

using Decoded = std::optional<zt::gif::DecodedGif>;

// The bytes are decoded in place, without a copy, so data must stay alive until this returns.
Decoded DecodeData(const QByteArray& data) {
  return zt::gif::Decode(reinterpret_cast<const uint8_t*>(data.constData()), size_t(data.size()));
}

// The decoded image as a device-format bitmap that takes over its pixels
// (already 0xFFRRGGBB rows) instead of filling and copying them.
fw::TBitmap AdoptPixels(std::vector<uint32_t>&& pixels, int width, int height) {
  // The vector moves to the heap because the image may outlive this call; the image's cleanup
  // function deletes it. Rows are packed at width * 4 bytes, so the vector must hold at least
  // width * height pixels.
  auto* owned = new std::vector<uint32_t>(std::move(pixels));
  QImage image(reinterpret_cast<uchar*>(owned->data()), width, height, width * 4, QImage::Format_RGB32,
               [](void* held) { delete static_cast<std::vector<uint32_t>*>(held); }, owned);
  if (image.isNull()) {  // the cleanup is not called for an image never made
    delete owned;
    throw fw::Exception("Out of system resources");
  }
  return fw::TBitmap(image);
}

// Decoded is taken by value so that its pixels can be moved out. Both loaders read and decode
// before calling this, so their read errors are raised even for a null Image.
void ShowDecoded(Decoded decoded, fw::TImage* Image) {
  if (!Image) return;
  if (!decoded) {
    Image->resize(kEmptyDecoderSize, kEmptyDecoderSize);
    Image->Picture().Clear();
    Image->PictureChanged();
    return;
  }
  Image->resize(decoded->screenWidth, decoded->screenHeight);
  const int w = decoded->width, h = decoded->height;
  // An image at the origin with exactly w * h pixels is already the finished bitmap, so its vector
  // is handed over. The count matters: AdoptPixels does not check it and would otherwise describe
  // memory past the vector's end.
  if (decoded->left == 0 && decoded->top == 0 && w > 0 && h > 0 && decoded->pixels.size() == size_t(w) * size_t(h)) {
    Image->Picture().SetBitmap(AdoptPixels(std::move(decoded->pixels), w, h));
    Image->PictureChanged();
    return;
  }
  // The bitmap has the first image's size and holds that image at its own offset.
  fw::TBitmap bitmap(w, h, fw::PixelFormat::pfDevice);
  // Capping the offset at the bitmap's size leaves nothing to copy when the image starts beyond
  // it. For a 10 x 8 image at (3, 2), rows 2 to 7 take source rows 0 to 5, 7 pixels (28 bytes)
  // each, from byte 12.
  const int x0 = std::min(decoded->left, w), y0 = std::min(decoded->top, h);
  for (int y = y0; y < h; ++y)
    std::memcpy(bitmap.ScanLine(y) + 4 * x0, decoded->pixels.data() + size_t(y - y0) * w, size_t(w - x0) * 4);
  Image->Picture().SetBitmap(bitmap);
  Image->PictureChanged();
}

// The 24-bit colour of a 0x00BBGGRR value, as 0x00RRGGBB.
uint32_t RgbOf(uint32_t color) { return ((color & 0xFF) << 16) | (color & 0xFF00) | ((color >> 16) & 0xFF); }

// QApplication::beep needs a QApplication; with no application object, or a plain
// QCoreApplication, the cast gives null and nothing sounds.
void Beep() {
  if (qobject_cast<QApplication*>(QCoreApplication::instance())) QApplication::beep();
}

// The finished GIF, or nothing when the bitmap cannot be written.
std::optional<std::vector<uint8_t>> EncodeBitmap(const fw::TBitmap& Bitmap, bool Interlaced, bool Transparent,
                                                 uint32_t TransparentColor, const std::string& Comment) {
  if (Bitmap.Empty()) return std::nullopt;
  const QImage pixels = Bitmap.ToRgb32();
  const auto indexed = zt::gif::IndexExactColors(pixels.constBits(), pixels.bytesPerLine(), pixels.width(),
                                                 pixels.height(), Interlaced);
  if (!indexed) return std::nullopt;

  zt::gif::EncodeOptions options;
  options.interlaced = Interlaced;
  // Both branches leave a final comment of exactly 135 bytes: a 5-byte comment gets 130 spaces,
  // and one of 136 goes whole into the image comment, with 135 spaces at the end. The test also
  // keeps the subtraction below from wrapping.
  if (Comment.size() > GifFinalCommentLength) {
    options.imageComment = Comment;
    options.finalComment.assign(GifFinalCommentLength, ' ');
  } else {
    options.finalComment = Comment + std::string(GifFinalCommentLength - Comment.size(), ' ');
  }
  if (Transparent) {
    // The caller's value has red in its low byte, while palette entries are compared as 0xRRGGBB:
    // 0x0000FF, red, becomes 0xFF0000. A colour not in the palette leaves transparentIndex at its
    // default, and the GIF is still written.
    const uint32_t rgb = RgbOf(TransparentColor);
    for (size_t i = 0; i < indexed->colors.size(); ++i) {
      const zt::gif::Rgb& c = indexed->colors[i];
      if (((uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b) == rgb) {
        options.transparentIndex = int(i);
        break;
      }
    }
  }
  zt::gif::VectorSink sink;
  try {
    zt::gif::Encode(*indexed, options, sink);
  } catch (const zt::gif::EncodeError&) {
    Beep();
    return std::nullopt;
  } catch (const std::bad_alloc&) {
    Beep();
    return std::nullopt;
  }
  return std::move(sink.Bytes());
}

}  // namespace

void LoadGifResIntoImage(const std::string& ResName, fw::TImage* Image) {
  ShowDecoded(DecodeData(fw::LoadResource("GIF", ResName)), Image);
}

void LoadGifIntoImage(const std::string& FileName, fw::TImage* Image) {
  if (!zt::platform::FileExists(FileName)) return;
  std::string data;
  if (!zt::platform::ReadWholeFile(FileName, data)) throw fw::Exception("Cannot open file " + FileName);
  ShowDecoded(DecodeData(QByteArray::fromRawData(data.data(), qsizetype(data.size()))), Image);
}

bool WriteBitmapAsGif(const fw::TBitmap& Bitmap, QByteArray& Stream, bool Interlaced, bool Transparent,
                      uint32_t TransparentColor, const std::string& Comment) {
  const auto gif = EncodeBitmap(Bitmap, Interlaced, Transparent, TransparentColor, Comment);
  if (!gif) return false;
  Stream.append(reinterpret_cast<const char*>(gif->data()), qsizetype(gif->size()));
  return true;
}

bool WriteBitmapAsGif(const fw::TBitmap& Bitmap, QBuffer& Stream, bool Interlaced, bool Transparent,
                      uint32_t TransparentColor, const std::string& Comment) {
  if (!WriteBitmapAsGif(Bitmap, Stream.buffer(), Interlaced, Transparent, TransparentColor, Comment)) return false;
  // The append went straight to the byte array, not through the device, so an open buffer's
  // position has to be moved separately.
  if (Stream.isOpen()) Stream.seek(Stream.size());
  return true;
}

bool SaveBitmapAsGif(const fw::TBitmap& Bitmap, const std::string& FileName, bool Interlaced, bool Transparent,
                     uint32_t TransparentColor, const std::string& Comment) {
  // The GIF is built in memory first, so a failed encoding leaves a file already at FileName
  // untouched.
  QByteArray stream;
  if (!WriteBitmapAsGif(Bitmap, stream, Interlaced, Transparent, TransparentColor, Comment)) return false;
  if (!zt::platform::WriteWholeFile(FileName, stream.toStdString()))
    throw fw::Exception("Cannot create file " + FileName);
  return true;
}

fw::TBitmap WithGifColors(const fw::TBitmap& Bitmap) {
  if (Bitmap.Empty()) return Bitmap;
  const QImage pixels = Bitmap.ToRgb32();
  // The index itself is thrown away: getting one shows that the exact colours fit.
  if (zt::gif::IndexExactColors(pixels.constBits(), pixels.bytesPerLine(), pixels.width(), pixels.height(), false))
    return Bitmap;
  try {
    return AdoptPixels(zt::gif::QuantizeTo256(pixels.constBits(), pixels.bytesPerLine(), pixels.width(), pixels.height()),
                       pixels.width(), pixels.height());
  } catch (const zt::gif::EncodeError& e) {
    throw fw::Exception(e.what());
  } catch (const std::bad_alloc&) {
    throw fw::Exception("Out of memory while reducing the picture to 256 colours");
  }
}
