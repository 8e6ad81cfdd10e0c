// GIF encoding: exact colour tables and one GIF89a image written through giflib.
#include "components/gif/GifCodec.h"

#include <gif_lib.h>

#include <array>
#include <cstring>
#include <memory>

namespace zt::gif {

bool VectorSink::Write(const uint8_t* data, size_t size) {
  bytes_.insert(bytes_.end(), data, data + size);
  return true;
}

// Counts up from one bit until the table is large enough: 5 colours pass 2 and 4 entries and stop
// at 8, so the result is 3. Zero or one colour still gives 1, and anything above 256 stops at 8,
// so callers must check the upper limit themselves.
int TableBits(size_t colorCount) {
  int bits = 1;
  while (bits < 8 && (size_t{1} << bits) < colorCount) ++bits;
  return bits;
}

// Four passes visit each row exactly once; a height of 5 gives 0, 4, 2, 1, 3. Position i holds the
// picture row stored i-th, which is how both the decoder and the encoder read it. A height of zero
// or less gives an empty list.
std::vector<int> InterlacedRowOrder(int height) {
  std::vector<int> order;
  // A negative height would turn into a huge unsigned size here, and reserve would throw.
  order.reserve(height > 0 ? height : 0);
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass)
    for (int y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  return order;
}

namespace {

// Colour -> table index, open addressing over a table four times the largest palette.
class ColorIndex {
 public:
  // Index of `rgb`, adding it when new; -1 once a 257th colour shows up.
  int Find(uint32_t rgb, std::vector<Rgb>& colors) {
    // Linear probing. At most 256 of the 1024 slots are ever filled, so the search always reaches
    // a match or an empty slot.
    uint32_t slot = Hash(rgb);
    for (;;) {
      const uint32_t key = keys_[slot];
      if (key == (rgb | kUsed)) return values_[slot];
      if (key == 0) break;
      slot = (slot + 1) & (kSlots - 1);
    }
    // Tested only after the lookup failed, so a full table still resolves the colours it already
    // holds.
    if (colors.size() == 256) return -1;
    keys_[slot] = rgb | kUsed;
    // The size before the push is the new colour's index, at most 255, so it fits the byte.
    values_[slot] = static_cast<uint8_t>(colors.size());
    colors.push_back(Rgb{static_cast<uint8_t>(rgb >> 16), static_cast<uint8_t>(rgb >> 8), static_cast<uint8_t>(rgb)});
    return values_[slot];
  }

 private:
  // Sits just above the 24 colour bits, so black is stored as 0x01000000 and differs from an empty
  // slot's 0. Callers must pass colours with the top byte clear.
  static constexpr uint32_t kUsed = 0x01000000u;
  static constexpr uint32_t kSlots = 1024;
  // Keeps the top 10 bits of the 32-bit product, a slot from 0 to 1023; the shift has to change
  // along with kSlots.
  static uint32_t Hash(uint32_t rgb) { return (rgb * 2654435761u) >> 22; }
  std::array<uint32_t, kSlots> keys_{};
  std::array<uint8_t, kSlots> values_{};
};

// Owns a giflib encoder and closes it on every path.
struct EncoderCloser {
  void operator()(GifFileType* gif) const {
    if (gif) EGifCloseFile(gif, nullptr);
  }
};
using EncoderPtr = std::unique_ptr<GifFileType, EncoderCloser>;

struct MapCloser {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// giflib's write callback: the sink comes back out of UserData, and a refused write is reported as
// 0 bytes, which giflib takes as a failure.
int WriteToSink(GifFileType* gif, const GifByteType* data, int size) {
  auto* sink = static_cast<ByteSink*>(gif->UserData);
  return sink->Write(data, static_cast<size_t>(size)) ? size : 0;
}

void Check(int result, const char* what) {
  if (result == GIF_ERROR) throw EncodeError(std::string("GIF encoder failed: ") + what);
}

// A sub-block's length is one byte, so longer text is split: 600 bytes become blocks of 255, 255
// and 90.
void PutComment(GifFileType* gif, const std::string& text) {
  Check(EGifPutExtensionLeader(gif, COMMENT_EXT_FUNC_CODE), "comment");
  for (size_t at = 0; at < text.size(); at += 255) {
    const size_t len = std::min<size_t>(255, text.size() - at);
    Check(EGifPutExtensionBlock(gif, static_cast<int>(len), text.data() + at), "comment");
  }
  Check(EGifPutExtensionTrailer(gif), "comment");
}

}  // namespace

std::optional<IndexedImage> IndexExactColors(const uint8_t* firstRow, ptrdiff_t bytesPerRow, int width,
                                             int height, bool interlaced) {
  IndexedImage out;
  out.width = width;
  out.height = height;
  // An empty size yields an image without pixels or colours, not the nullopt that means too many
  // colours; Encode rejects such an image.
  if (width <= 0 || height <= 0) return out;
  out.pixels.resize(static_cast<size_t>(width) * height);
  auto index = std::make_unique<ColorIndex>();
  const std::vector<int> order = interlaced ? InterlacedRowOrder(height) : std::vector<int>{};
  // Runs of one colour skip the hash lookup. lastIndex of -1 marks that nothing was looked up yet;
  // without it a black first pixel would match the initial lastRgb.
  uint32_t lastRgb = 0;
  int lastIndex = -1;
  for (int i = 0; i < height; ++i) {
    const int y = interlaced ? order[i] : i;
    const auto* src = reinterpret_cast<const uint32_t*>(firstRow + bytesPerRow * y);
    // Pixels land at their natural row even when scanned in interlace order; only the numbering of
    // the colours depends on the scan, and Encode reorders the rows itself.
    uint8_t* dst = out.pixels.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      const uint32_t rgb = src[x] & 0x00FFFFFFu;
      if (rgb != lastRgb || lastIndex < 0) {
        lastIndex = index->Find(rgb, out.colors);
        if (lastIndex < 0) return std::nullopt;
        lastRgb = rgb;
      }
      dst[x] = static_cast<uint8_t>(lastIndex);
    }
  }
  return out;
}

std::vector<uint32_t> QuantizeTo256(const uint8_t* firstRow, ptrdiff_t bytesPerRow, int width, int height) {
  if (width <= 0 || height <= 0) return {};
  const size_t count = static_cast<size_t>(width) * height;
  // GifQuantizeBuffer takes one plane per channel and fills indices with positions in the table.
  std::vector<GifByteType> red(count), green(count), blue(count), indices(count);
  for (int y = 0; y < height; ++y) {
    const auto* src = reinterpret_cast<const uint32_t*>(firstRow + bytesPerRow * y);
    const size_t row = static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x) {
      red[row + x] = static_cast<GifByteType>(src[x] >> 16);
      green[row + x] = static_cast<GifByteType>(src[x] >> 8);
      blue[row + x] = static_cast<GifByteType>(src[x]);
    }
  }
  int tableSize = 256;
  GifColorType table[256] = {};
  if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &tableSize, red.data(),
                        green.data(), blue.data(), indices.data(), table) == GIF_ERROR)
    throw EncodeError("GIF encoder failed: the colours could not be reduced to 256");
  std::vector<uint32_t> out(count);
  for (size_t i = 0; i < count; ++i) {
    const GifColorType& c = table[indices[i]];
    out[i] = 0xFF000000u | (uint32_t(c.Red) << 16) | (uint32_t(c.Green) << 8) | c.Blue;
  }
  return out;
}

void Encode(const IndexedImage& image, const EncodeOptions& options, ByteSink& sink) {
  if (image.width <= 0 || image.height <= 0 || image.width > 0xFFFF || image.height > 0xFFFF)
    throw EncodeError("GIF encoder failed: the image size cannot be stored in a GIF");
  if (image.colors.empty() || image.colors.size() > 256)
    throw EncodeError("GIF encoder failed: the colour table needs 1 to 256 colours");
  if (image.pixels.size() != static_cast<size_t>(image.width) * image.height)
    throw EncodeError("GIF encoder failed: the pixel count does not match the size");
  if (options.finalComment.empty() || options.finalComment.size() > 255)
    throw EncodeError("GIF encoder failed: the final comment must fill one sub-block");

  // Five colours give 3 bits and 8 entries, the last three black. GifMakeMapObject accepts only
  // power-of-two counts.
  const int bits = TableBits(image.colors.size());
  std::vector<GifColorType> table(size_t{1} << bits, GifColorType{0, 0, 0});
  for (size_t i = 0; i < image.colors.size(); ++i)
    table[i] = GifColorType{image.colors[i].r, image.colors[i].g, image.colors[i].b};
  std::unique_ptr<ColorMapObject, MapCloser> map(GifMakeMapObject(static_cast<int>(table.size()), table.data()));
  if (!map) throw EncodeError("GIF encoder failed: out of memory");

  int error = 0;
  EncoderPtr gif(EGifOpen(&sink, WriteToSink, &error));
  if (!gif) throw EncodeError("GIF encoder failed: cannot start");
  // Must precede the screen descriptor, whose call writes the signature.
  EGifSetGifVersion(gif.get(), true);
  // Colour resolution 1 keeps bits 4-6 of the screen flag at zero: 0x80 + N - 1.
  Check(EGifPutScreenDesc(gif.get(), image.width, image.height, 1, 0, map.get()), "screen descriptor");

  if (!options.imageComment.empty()) PutComment(gif.get(), options.imageComment);

  // An index outside the real colours, padding included, clears the flag instead of raising an
  // error.
  const bool transparent = options.transparentIndex >= 0 &&
                           options.transparentIndex < static_cast<int>(image.colors.size());
  // 0x04 is disposal 1 shifted into place, and the two zeros are the delay; transparent index 3
  // gives 05 00 00 03.
  const GifByteType control[4] = {static_cast<GifByteType>(0x04 | (transparent ? 0x01 : 0x00)), 0, 0,
                                  static_cast<GifByteType>(transparent ? options.transparentIndex : 0)};
  Check(EGifPutExtension(gif.get(), GRAPHICS_EXT_FUNC_CODE, 4, control), "graphic control extension");

  Check(EGifPutImageDesc(gif.get(), 0, 0, image.width, image.height, options.interlaced, nullptr),
        "image descriptor");
  // giflib masks the pixels of each line in place, so it gets a copy.
  std::vector<GifPixelType> line(image.width);
  auto putRow = [&](int y) {
    std::memcpy(line.data(), image.pixels.data() + static_cast<size_t>(y) * image.width, image.width);
    Check(EGifPutLine(gif.get(), line.data(), image.width), "image data");
  };
  if (options.interlaced) {
    // The descriptor only sets the interlace flag; giflib stores rows as they arrive, so they must
    // be sent in pass order.
    for (int y : InterlacedRowOrder(image.height)) putRow(y);
  } else {
    for (int y = 0; y < image.height; ++y) putRow(y);
  }

  // Written as a single sub-block, hence the 255-byte limit checked at the top.
  Check(EGifPutExtension(gif.get(), COMMENT_EXT_FUNC_CODE, static_cast<int>(options.finalComment.size()),
                         options.finalComment.data()),
        "final comment");
  // Closing writes the trailer; a failure there is a failure of the write.
  GifFileType* raw = gif.release();
  // The handle was released beforehand, so EncoderCloser cannot close it again when this throws.
  if (EGifCloseFile(raw, &error) == GIF_ERROR) throw EncodeError("GIF encoder failed: trailer");
}

}  // namespace zt::gif
