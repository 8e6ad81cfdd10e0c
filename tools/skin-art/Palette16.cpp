// Ordered dithering to the skin's 16 colours.
#include "tools/skin-art/Palette16.h"

#include <climits>

namespace skinart {

const std::array<QColor, 16>& Palette() {
  // Filled once, on the first call. The order settles ties, since Nearest keeps the earlier of two
  // equally distant colours.
  static const std::array<QColor, 16> colors = {ink::Black, ink::Night,  ink::Navy,    ink::Slate,
                                                ink::Steel, ink::White,  ink::Plum,    ink::Magenta,
                                                ink::Teal,  ink::Cyan,   ink::Red,     ink::Yellow,
                                                ink::Orange, ink::Lime,  ink::Forest,  ink::Silver};
  return colors;
}

namespace {

constexpr int kBayer[8][8] = {{0, 32, 8, 40, 2, 34, 10, 42},  {48, 16, 56, 24, 50, 18, 58, 26},
                              {12, 44, 4, 36, 14, 46, 6, 38},  {60, 28, 52, 20, 62, 30, 54, 22},
                              {3, 35, 11, 43, 1, 33, 9, 41},   {51, 19, 59, 27, 49, 17, 57, 25},
                              {15, 47, 7, 39, 13, 45, 5, 37},  {63, 31, 55, 23, 61, 29, 53, 21}};

// Dither strength: the spread of the threshold in colour units.
constexpr int kSpread = 44;

// The channels may lie outside 0 to 255, from -21 to 276, because the threshold is added without
// clamping. Only distances are taken from them, so that does no harm.
QRgb Nearest(int r, int g, int b) {
  int best = INT_MAX;
  QRgb pick = 0;
  for (const QColor& c : Palette()) {
    const int dr = r - c.red(), dg = g - c.green(), db = b - c.blue();
    // Weighted towards green, as the eye is.
    const int d = 3 * dr * dr + 4 * dg * dg + 2 * db * db;
    if (d < best) best = d, pick = c.rgb();
  }
  return pick;
}

}  // namespace

QImage ReduceTo16(const QImage& painted) {
  const QImage src = painted.convertToFormat(QImage::Format_RGB32);
  QImage out(src.size(), QImage::Format_RGB32);
  for (int y = 0; y < src.height(); ++y) {
    const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
    auto* o = reinterpret_cast<QRgb*>(out.scanLine(y));
    for (int x = 0; x < src.width(); ++x) {
      // QColor::rgb() gives an opaque value, so the top byte must be set for the comparison to
      // match.
      const QRgb p = in[x] | 0xFF000000u;
      bool exact = false;
      for (const QColor& c : Palette())
        if (c.rgb() == p) exact = true;
      // Dithering would move some palette colours: Night (14, 14, 30) with -21 becomes (-7, -7,
      // 9), which is nearer to Black.
      if (exact) {
        o[x] = p;
        continue;
      }
      // Centres the cell values on zero: 0 gives -63 * 44 / 128 = -21, and 63 gives 21.
      const int t = (kBayer[y & 7][x & 7] * 2 + 1 - 64) * kSpread / 128;
      o[x] = Nearest(qRed(p) + t, qGreen(p) + t, qBlue(p) + t);
    }
  }
  return out;
}

}  // namespace skinart
