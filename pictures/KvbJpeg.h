#pragma once
// JPEG pictures over libjpeg: saving a bitmap as a progressive JPEG file and
// loading a JPEG file into an image control.
#include <cstdint>
#include <string>

#include "framework/Graphics.h"
#include "framework/Image.h"

/// The quality used when the asked one is outside 1..100.
inline constexpr int JpegDefaultQuality = 90;

/// Saves Bitmap (any pixel format) as a progressive JPEG of the given quality
/// (1..100, else 90), rows top to bottom; a bitmap without pixels gives a file
/// of zero bytes. Raises "Cannot create file NAME" or "JPEG error #N".
void SaveBitmapAsJpeg(const std::string& FileName, const fw::TBitmap& Bitmap, uint8_t Quality);

/// Loads FileName into Image: the control takes the JPEG's size, and the JPEG
/// is drawn at (0, 0) on its picture (a new bitmap of that size when it was
/// empty; an existing bitmap keeps its size and the JPEG is clipped to it).
/// A null Image: only the file and its header are read. Raises "Cannot open
/// file NAME", "JPEG error #N" (libjpeg's message number) or the image
/// control's "Can only modify an image if it contains a bitmap".
void LoadJpegIntoImage(const std::string& FileName, fw::TImage* Image);
