#pragma once
// GIF codec over giflib. The decoder gives the first image of a GIF with the
// logical screen widened to every image; the encoder writes one GIF89a image
// with an exact colour table and the fixed block order the program needs.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace zt::gif {

/// One colour of a colour table.
struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

/// The first image of a decoded GIF.
struct DecodedGif {
  int screenWidth = 0;   // logical screen, widened to reach every image's right edge
  int screenHeight = 0;  // ... and lowered to reach every image's bottom edge
  int imageCount = 0;    // images whose descriptors were read
  int left = 0, top = 0, width = 0, height = 0;  // the first image's place
  int transparentIndex = -1;                      // of the first image, -1 when none
  std::vector<uint32_t> pixels;  // first image, 0xFFRRGGBB, rows top to bottom
};

/// Decodes the first image of a GIF. Nothing when the data holds no GIF or
/// its first image cannot be decoded; damage after the first image only stops
/// the widening of the screen.
std::optional<DecodedGif> Decode(const uint8_t* data, size_t size);

/// Pixels mapped to a table of their distinct colours.
struct IndexedImage {
  int width = 0, height = 0;
  std::vector<uint8_t> pixels;  // row-major, rows top to bottom
  std::vector<Rgb> colors;      // distinct colours in order of first occurrence
};

/// Row order of the GIF interlace: rows 0, 8, 16, ..., then 4, 12, ..., then
/// 2, 6, ..., then 1, 3, ...
std::vector<int> InterlacedRowOrder(int height);

/// Maps 32-bit pixels (0x??RRGGBB; the top byte is ignored) to their exact
/// colours. Colours are numbered in the order they first occur when rows are
/// scanned top to bottom (in interlace pass order when `interlaced`) and each
/// row left to right. Nothing when there are more than 256 colours.
std::optional<IndexedImage> IndexExactColors(const uint8_t* firstRow, ptrdiff_t bytesPerRow, int width,
                                             int height, bool interlaced);

/// Reduces 32-bit pixels (0x??RRGGBB) to at most 256 colours with giflib's
/// quantiser (GifQuantizeBuffer), giving 0xFFRRGGBB pixels of the same size
/// whose colours fit one GIF colour table. Raises EncodeError when giflib
/// cannot reduce them (out of memory).
std::vector<uint32_t> QuantizeTo256(const uint8_t* firstRow, ptrdiff_t bytesPerRow, int width, int height);

/// Where the encoder's bytes go.
class ByteSink {
 public:
  virtual ~ByteSink() = default;
  /// False when the bytes could not be taken.
  virtual bool Write(const uint8_t* data, size_t size) = 0;
};

/// A sink that appends to a vector.
class VectorSink final : public ByteSink {
 public:
  bool Write(const uint8_t* data, size_t size) override;
  std::vector<uint8_t>& Bytes() { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

/// An error of the encoder (giflib or the sink failed, or the image cannot be a GIF).
class EncodeError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct EncodeOptions {
  bool interlaced = false;
  int transparentIndex = -1;  // sets the transparency flag when 0..colours-1
  std::string imageComment;   // a comment extension before the image when not empty
  std::string finalComment;   // a comment extension of one sub-block after the image (1..255 bytes)
};

/// Writes "GIF89a", the screen descriptor (flag 0x80 + N - 1), the global
/// table padded with black to 2^N entries, the image comment, the graphic
/// control extension (disposal 1, delay 0), the image descriptor, the LZW
/// data, the final comment and the trailer. Raises EncodeError.
void Encode(const IndexedImage& image, const EncodeOptions& options, ByteSink& sink);

/// The smallest N from 1 to 8 with 2^N at least `colorCount`.
int TableBits(size_t colorCount);

}  // namespace zt::gif
