#pragma once
// The torn-paper edge of a thumbnail: the background put back through a mask.
#include "framework/Graphics.h"

namespace zt::skins {

/// Size of the area that the mask covers.
inline constexpr int ThumbMaskWidth = 320;
inline constexpr int ThumbMaskHeight = 224;

/// Converts the bitmaps to the formats that ApplyThumbMask walks (the mask
/// to 8 bits through the halftone palette, the pictures to 24 bits); bitmaps
/// already in that format are left as they are.
void PrepareThumbMask(fw::TBitmap& mask, fw::TBitmap& target, fw::TBitmap& clean);

/// For each pixel of the 320 x 224 area whose mask pixel is 0, copies the
/// pixel at (left + x, top + y) from `clean` to `target`. The mask must be
/// 8-bit and both pictures 24-bit (PrepareThumbMask); pixels outside any of
/// the three bitmaps are skipped.
void ApplyThumbMask(fw::TBitmap& target, const fw::TBitmap& clean, const fw::TBitmap& mask, int left, int top);

} // namespace zt::skins
