#include "skins/ThumbMask.h"

#include <algorithm>

namespace zt::skins {

void PrepareThumbMask(fw::TBitmap& mask, fw::TBitmap& target, fw::TBitmap& clean) {
  if (!mask.Empty() && mask.GetPixelFormat() != fw::PixelFormat::pf8bit) mask.SetPixelFormat(fw::PixelFormat::pf8bit);
  for (fw::TBitmap* b : {&target, &clean})
    if (!b->Empty() && b->GetPixelFormat() != fw::PixelFormat::pf24bit) b->SetPixelFormat(fw::PixelFormat::pf24bit);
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
    for (int x = x0; x < x1; ++x) {
      if (m[x] != 0) continue;
      const int at = 3 * (left + x);
      to[at] = from[at];
      to[at + 1] = from[at + 1];
      to[at + 2] = from[at + 2];
    }
  }
}

} // namespace zt::skins
