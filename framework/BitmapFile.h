#pragma once
// The reader of Windows bitmap files.
#include <string>

#include "framework/Graphics.h"

class QByteArray;

namespace fw {

/// Reads a Windows bitmap file (every depth, RLE, top-down) or raises
/// fw::Exception("Bitmap image is not valid"); "Cannot open file <name>"
/// when it cannot be read.
TBitmap LoadBitmapFile(const std::string& fileName);
/// The same for bytes in memory.
TBitmap LoadBitmapData(const QByteArray& data);

}  // namespace fw
