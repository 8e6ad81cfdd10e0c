/*
 * Builds a whole BMP file in memory: 54 bytes of headers, then the pixel rows. All header numbers
 * pass through two writers that put the low byte first, so the result does not depend on the
 * machine's byte order.
 */
#include "tools/zenbeta/Bitmap.h"

namespace zenbeta {

namespace {

void Put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& s, uint32_t v) {
  Put16(s, v & 0xFFFF);
  Put16(s, v >> 16);
}

} // namespace

std::string MakeBitmap(int width, int height, uint32_t seed) {
  // Rows are padded to a multiple of 4 bytes, as the format requires: 320 pixels take 960 bytes, 5
  // pixels take 15 and so 16.
  const uint32_t stride = (static_cast<uint32_t>(width) * 3 + 3) & ~3u;
  const uint32_t pixelBytes = stride * static_cast<uint32_t>(height);
  std::string s;
  s.reserve(54 + pixelBytes);
  // BITMAPFILEHEADER
  s += "BM";
  Put32(s, 54 + pixelBytes);
  Put32(s, 0);
  Put32(s, 54);
  // BITMAPINFOHEADER
  Put32(s, 40);
  Put32(s, static_cast<uint32_t>(width));
  Put32(s, static_cast<uint32_t>(height));
  Put16(s, 1);   // planes
  Put16(s, 24);  // bits per pixel
  Put32(s, 0);   // BI_RGB
  Put32(s, pixelBytes);
  Put32(s, 2835);  // 72 dpi
  Put32(s, 2835);
  Put32(s, 0);
  Put32(s, 0);

  static const uint8_t kBars[8][3] = {{255, 255, 255}, {0, 255, 255}, {255, 255, 0}, {0, 255, 0},
                                      {255, 0, 255},   {0, 0, 255},   {255, 0, 0},   {0, 0, 0}};
  for (int row = 0; row < height; ++row) {
    const int y = height - 1 - row;  // bottom-up
    std::string line;
    line.reserve(stride);
    for (int x = 0; x < width; ++x) {
      uint8_t r, g, b;
      if (y < height / 2) {
        // The seed shifts the bars: at width 320 and seed 1, x = 319 gives (7 + 1) % 8 = 0, the
        // white bar.
        const int bar = ((x * 8) / width + static_cast<int>(seed)) % 8;
        r = kBars[bar][0];
        g = kBars[bar][1];
        b = kBars[bar][2];
      } else {
        // Eight steps each way: a screenshot of few colours, as a palette
        // display gives, so that it can become a GIF thumbnail.
        const int lower = height - height / 2;
        // Steps 0 to 7 spread over 0 to 255: at width 320, x = 100 is step 2, and 2 * 255 / 7
        // gives 72.
        r = static_cast<uint8_t>(((x * 8) / (width > 0 ? width : 1)) * 255 / 7);
        g = static_cast<uint8_t>((((y - height / 2) * 8) / (lower > 0 ? lower : 1)) * 255 / 7);
        b = static_cast<uint8_t>((seed * 47u) & 0xFF);
      }
      line += static_cast<char>(b);
      line += static_cast<char>(g);
      line += static_cast<char>(r);
    }
    line.resize(stride, '\0');
    s += line;
  }
  return s;
}

} // namespace zenbeta
