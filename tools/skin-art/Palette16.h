#pragma once
// The 16 colours of the default skin and the reduction of painted pictures to them.
#include <QColor>
#include <QImage>
#include <array>

namespace skinart {

/// The skin's colours by role.
namespace ink {
inline const QColor Black{0, 0, 0};
inline const QColor Night{14, 14, 30};     // body
inline const QColor Navy{34, 34, 70};      // texture, rims
inline const QColor Slate{72, 76, 120};    // bevels, dim parts
inline const QColor Steel{150, 156, 196};  // light metal
inline const QColor White{255, 255, 255};
inline const QColor Plum{100, 0, 110};     // dark neon magenta
inline const QColor Magenta{255, 40, 200};
inline const QColor Teal{0, 78, 120};      // dark neon cyan
inline const QColor Cyan{0, 224, 255};
inline const QColor Red{220, 0, 0};
inline const QColor Yellow{255, 230, 0};
inline const QColor Orange{255, 130, 0};
inline const QColor Lime{90, 255, 40};
inline const QColor Forest{0, 96, 30};
inline const QColor Silver{192, 192, 192};  // the About picture's background
}  // namespace ink

/// All 16 colours.
const std::array<QColor, 16>& Palette();

/// The picture in the 16 colours: exact palette colours stay, every other
/// pixel is dithered (8 x 8 ordered dither) to the nearest colours.
QImage ReduceTo16(const QImage& painted);

}  // namespace skinart
