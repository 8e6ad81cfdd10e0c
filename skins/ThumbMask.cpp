#include "skins/ThumbMask.h"

#include <algorithm>
#include <cstring>

namespace zt::skins {

void PrepareThumbMask(fw::TBitmap& mask, fw::TBitmap& target, fw::TBitmap& clean) {
  mask.ConvertPixels(fw::PixelFormat::pf8bit);
  for (fw::TBitmap* b : {&target, &clean}) b->ConvertPixels(fw::PixelFormat::pf24bit);
}

void ApplyThumbMask(fw::TBitmap& target, const fw::TBitmap& clean, const fw::TBitmap& mask, int left, int top) {
  if (target.Empty() || clean.Empty() || mask.Empty()) return;
  // The rows and columns of the area that lie inside all three bitmaps.
  const int x0 = std::max(0, -left), y0 = std::max(0, -top);
  const int x1 = std::min({ThumbMaskWidth, mask.Width(), target.Width() - left, clean.Width() - left});
  const int y1 = std::min({ThumbMaskHeight, mask.Height(), target.Height() - top, clean.Height() - top});
  for (int y = y0; y < y1; ++y) {
    const uchar* m = mask.ScanLine(y);
    const uchar* from = clean.ScanLine(top + y);
    uchar* to = target.ScanLine(top + y);
    // Runs of black mask pixels are copied in one go.
    for (int x = x0; x < x1;) {
      if (m[x] != 0) {
        ++x;
        continue;
      }
      const int start = x;
      while (x < x1 && m[x] == 0) ++x;
      const int at = 3 * (left + start);
      std::memcpy(to + at, from + at, size_t(3 * (x - start)));
    }
  }
}

} // namespace zt::skins
