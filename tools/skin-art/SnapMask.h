#pragma once
// The thumbnail mask: 320 x 224, white where the thumbnail shows, with
// ragged torn-paper edges, black in the margin.
#include <QImage>
#include <string>

namespace skinart {

/// The mask as a 1-bit picture (black index 0, white index 1), the same on every run.
QImage MakeSnapMask();

/// A Windows bitmap file of a 1-bit picture: BITMAPINFOHEADER, black then white.
std::string MonoBitmapFile(const QImage& mono);

}  // namespace skinart
