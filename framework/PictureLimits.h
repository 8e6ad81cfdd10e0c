#pragma once
// The largest picture a loader decodes. Files are outside input and a few
// bytes of header can claim any size, so the size is checked before memory
// is taken. The limit is far above any skin, thumbnail or screenshot
// (8192 x 4096, or an 8K screen).
#include <cstdint>

namespace fw {

/// Most pixels a decoded picture may have.
inline constexpr std::uint64_t MaxPicturePixels = std::uint64_t{1} << 25;

/// True when a picture of `width` x `height` may be decoded.
inline bool PictureSizeAllowed(std::uint64_t width, std::uint64_t height) {
  return width > 0 && height > 0 && width <= MaxPicturePixels && height <= MaxPicturePixels &&
         width * height <= MaxPicturePixels;
}

}  // namespace fw
