// GIF decoding through giflib's record reader: the first image in full, the
// descriptors of the others for the size of the logical screen.
#include "components/gif/GifCodec.h"

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace zt::gif {
namespace {

struct MemoryReader {
  const uint8_t* data;
  size_t size;
  size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* out, int wanted) {
  auto* reader = static_cast<MemoryReader*>(gif->UserData);
  const size_t n = std::min(static_cast<size_t>(wanted < 0 ? 0 : wanted), reader->size - reader->at);
  std::memcpy(out, reader->data + reader->at, n);
  reader->at += n;
  return static_cast<int>(n);
}

struct DecoderCloser {
  void operator()(GifFileType* gif) const {
    if (gif) DGifCloseFile(gif, nullptr);
  }
};
using DecoderPtr = std::unique_ptr<GifFileType, DecoderCloser>;

// The colour of each index; a GIF without any table gets a grey ramp, and
// indexes beyond the table are black.
std::array<uint32_t, 256> Palette(const ColorMapObject* map) {
  std::array<uint32_t, 256> colors{};
  for (int i = 0; i < 256; ++i) {
    if (map && map->Colors) {
      if (i < map->ColorCount) {
        const GifColorType& c = map->Colors[i];
        colors[i] = 0xFF000000u | (uint32_t{c.Red} << 16) | (uint32_t{c.Green} << 8) | c.Blue;
      } else {
        colors[i] = 0xFF000000u;
      }
    } else {
      colors[i] = 0xFF000000u | (uint32_t(i) << 16) | (uint32_t(i) << 8) | uint32_t(i);
    }
  }
  return colors;
}

// Reads the raster of the current image into `out` (rows top to bottom).
bool ReadRaster(GifFileType* gif, DecodedGif& out) {
  const GifImageDesc& desc = gif->Image;
  const auto palette = Palette(desc.ColorMap ? desc.ColorMap : gif->SColorMap);
  const int width = desc.Width, height = desc.Height;
  std::vector<GifPixelType> line(width);
  // Rows arrive in storage order; they are placed as they come so that a
  // short file fails before a large picture is allocated in full.
  std::vector<int> rows = desc.Interlace ? InterlacedRowOrder(height) : std::vector<int>{};
  std::vector<std::vector<uint32_t>> decoded(height);
  for (int i = 0; i < height; ++i) {
    if (DGifGetLine(gif, line.data(), width) == GIF_ERROR) return false;
    std::vector<uint32_t>& row = decoded[desc.Interlace ? rows[i] : i];
    row.resize(width);
    for (int x = 0; x < width; ++x) row[x] = palette[line[x]];
  }
  out.pixels.clear();
  out.pixels.reserve(static_cast<size_t>(width) * height);
  for (auto& row : decoded) out.pixels.insert(out.pixels.end(), row.begin(), row.end());
  return true;
}

// Skips the LZW data of an image that is not decoded.
bool SkipRaster(GifFileType* gif) {
  int codeSize = 0;
  GifByteType* block = nullptr;
  if (DGifGetCode(gif, &codeSize, &block) == GIF_ERROR) return false;
  while (block != nullptr)
    if (DGifGetCodeNext(gif, &block) == GIF_ERROR) return false;
  return true;
}

}  // namespace

std::optional<DecodedGif> Decode(const uint8_t* data, size_t size) {
  MemoryReader reader{data, size};
  int error = 0;
  DecoderPtr gif(DGifOpen(&reader, ReadFromMemory, &error));
  if (!gif) return std::nullopt;

  DecodedGif out;
  out.screenWidth = gif->SWidth;
  out.screenHeight = gif->SHeight;
  int pendingTransparent = -1;
  bool haveFirst = false;
  for (;;) {
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &record) == GIF_ERROR) break;
    if (record == TERMINATE_RECORD_TYPE) break;
    if (record == EXTENSION_RECORD_TYPE) {
      int code = 0;
      GifByteType* ext = nullptr;
      if (DGifGetExtension(gif.get(), &code, &ext) == GIF_ERROR) break;
      bool failed = false;
      if (code == GRAPHICS_EXT_FUNC_CODE && ext != nullptr && ext[0] >= 4)
        pendingTransparent = (ext[1] & 0x01) ? ext[4] : -1;
      while (ext != nullptr)
        if (DGifGetExtensionNext(gif.get(), &ext) == GIF_ERROR) {
          failed = true;
          break;
        }
      if (failed) break;
      continue;
    }
    if (record != IMAGE_DESC_RECORD_TYPE) break;
    if (DGifGetImageDesc(gif.get()) == GIF_ERROR) break;
    const GifImageDesc& desc = gif->Image;
    if (desc.Width <= 0 || desc.Height <= 0) break;
    ++out.imageCount;
    out.screenWidth = std::max(out.screenWidth, desc.Left + desc.Width);
    out.screenHeight = std::max(out.screenHeight, desc.Top + desc.Height);
    if (!haveFirst) {
      out.left = desc.Left;
      out.top = desc.Top;
      out.width = desc.Width;
      out.height = desc.Height;
      out.transparentIndex = pendingTransparent;
      if (!ReadRaster(gif.get(), out)) return std::nullopt;
      haveFirst = true;
    } else if (!SkipRaster(gif.get())) {
      break;
    }
    pendingTransparent = -1;
  }
  if (!haveFirst) return std::nullopt;
  return out;
}

}  // namespace zt::gif
