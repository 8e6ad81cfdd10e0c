#pragma once
// Small 24-bit Windows bitmaps, as the emulator writes its screenshots.
#include <cstdint>
#include <string>

namespace zenbeta {

/// The bytes of a bottom-up 24-bit BMP file of `width` x `height` pixels with
/// a pattern of colour bars and a gradient that `seed` varies.
std::string MakeBitmap(int width, int height, uint32_t seed);

} // namespace zenbeta
