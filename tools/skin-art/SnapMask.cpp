// The torn-paper thumbnail mask and its 1-bit bitmap file.
#include "tools/skin-art/SnapMask.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace skinart {
namespace {

constexpr int kWidth = 320, kHeight = 224;
// The white area's outer bounds (inclusive) and how deep the edges may be cut.
constexpr int kLeft = 4, kRight = 313, kTop = 3, kBottom = 219;
constexpr int kMaxCut = 20;

// A small deterministic generator (xorshift32), so every run draws the same mask.
class Random {
 public:
  explicit Random(uint32_t seed) : s_(seed) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  double Unit() { return (Next() >> 8) / double(1 << 24); }  // [0, 1)
  double Range(double lo, double hi) { return lo + (hi - lo) * Unit(); }

 private:
  uint32_t s_;
};

// Depth of the cut along one edge of `length` pixels: a wavy shallow tear,
// fibres of one or two pixels, and a few deep rips.
std::vector<double> EdgeCut(int length, Random& rng) {
  std::vector<double> cut(length, 0.0);
  // Smooth wave through random knots every 11 pixels.
  const int step = 11;
  std::vector<double> knots(length / step + 3);
  for (double& k : knots) k = rng.Range(0.2, 2.6);
  for (int t = 0; t < length; ++t) {
    const int i = t / step;
    const double f = double(t % step) / step, s = f * f * (3 - 2 * f);
    cut[t] = knots[i] * (1 - s) + knots[i + 1] * s;
  }
  // Fibres: the paper breaks in little steps.
  for (int t = 0; t < length; ++t) cut[t] += rng.Range(-0.8, 1.0);
  // Deep rips: two or three per edge, jagged triangles.
  const int rips = 2 + int(rng.Next() % 2);
  for (int r = 0; r < rips; ++r) {
    const double centre = rng.Range(0.08, 0.92) * length;
    const double half = rng.Range(9, 20);
    const double depth = rng.Range(8, kMaxCut);
    const double lean = rng.Range(-0.5, 0.5);  // rips are not symmetric
    for (int t = std::max(0, int(centre - half * 1.5)); t < std::min(length, int(centre + half * 1.5)); ++t) {
      const double u = (t - centre) / half;
      const double side = u < lean ? (u + 1) / (lean + 1) : (1 - u) / (1 - lean);
      if (side <= 0) continue;
      cut[t] = std::max(cut[t], depth * std::pow(side, 1.4) + rng.Range(-1.2, 1.2));
    }
  }
  for (double& c : cut) c = std::clamp(c, 0.0, double(kMaxCut));
  return cut;
}

}  // namespace

QImage MakeSnapMask() {
  Random rng(0x2E47A9u);
  const std::vector<double> top = EdgeCut(kWidth, rng), bottom = EdgeCut(kWidth, rng);
  const std::vector<double> left = EdgeCut(kHeight, rng), right = EdgeCut(kHeight, rng);
  // Two corners are torn off diagonally.
  const double cornerTL = rng.Range(12, 18), cornerBR = rng.Range(14, 20);

  QImage mask(kWidth, kHeight, QImage::Format_Mono);
  mask.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  mask.fill(0u);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      bool white = x >= kLeft + left[y] && x <= kRight - right[y] && y >= kTop + top[x] && y <= kBottom - bottom[x];
      if ((x - kLeft) + (y - kTop) < cornerTL + std::sin(x * 1.7) * 1.5) white = false;
      if ((kRight - x) + (kBottom - y) < cornerBR + std::sin(y * 2.3) * 1.5) white = false;
      if (white) mask.setPixel(x, y, 1);
    }
  return mask;
}

std::string MonoBitmapFile(const QImage& mono) {
  const int w = mono.width(), h = mono.height();
  const int stride = ((w + 31) / 32) * 4;
  const uint32_t offBits = 14 + 40 + 8;
  const uint32_t size = offBits + uint32_t(stride) * h;
  std::string d;
  auto u16 = [&](uint32_t v) { d += char(v & 255), d += char((v >> 8) & 255); };
  auto u32 = [&](uint32_t v) { u16(v & 0xFFFF), u16(v >> 16); };
  d += "BM";
  u32(size), u32(0), u32(offBits);
  u32(40), u32(uint32_t(w)), u32(uint32_t(h)), u16(1), u16(1), u32(0), u32(uint32_t(stride) * h);
  u32(3780), u32(3780), u32(2), u32(2);  // 96 dots per inch, two colours
  u32(0x00000000), u32(0x00FFFFFF);      // black first, white second
  for (int y = h - 1; y >= 0; --y) {     // bottom row first
    std::string row(stride, '\0');
    for (int x = 0; x < w; ++x)
      if (mono.pixelIndex(x, y) == 1) row[x >> 3] = char(uint8_t(row[x >> 3]) | (0x80 >> (x & 7)));
    d += row;
  }
  return d;
}

}  // namespace skinart
