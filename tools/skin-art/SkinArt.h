#pragma once
// The default skin's two pictures, painted to the main window's layout.
#include <QImage>
#include <QRect>

namespace skinart {

inline constexpr int kSkinWidth = 640, kSkinHeight = 434;

/// The places of the main window's controls that the pictures serve.
namespace place {
inline constexpr QRect Options{120, 126, 73, 73};   // Img_ZTO
inline constexpr QRect Setup{46, 184, 65, 65};      // Img_Setup
inline constexpr QRect Up{376, 0, 105, 41};         // Img_UP
inline constexpr QRect Down{470, 307, 105, 41};     // Img_Down
inline constexpr QRect Exit{482, 0, 30, 41};        // Img_Exit
inline constexpr QRect Meter{132, 247, 147, 131};   // Img_Perc
inline constexpr QRect Thumbnail{56, 125, 320, 224};  // ImgSnap
inline constexpr QRect RomCount{472, 352, 97, 16};  // L_T
inline constexpr QRect Drag{232, 120, 97, 97};      // MoveAll
inline constexpr QRect About{0, 0, 160, 100};       // the About picture
inline constexpr QRect Tile{kSkinWidth - 127, 0, 127, 127};  // the background tile
}  // namespace place

/// The normal picture (DEFMAIN): the window's background with every spot at rest.
QImage PaintNormal();

/// The highlighted picture (DEFMAINO): the lit spots and the meter's done
/// look at their places, the About picture, the texture tile, white elsewhere.
QImage PaintHighlighted();

/// How the main window looks with the normal picture: the outline, red
/// titles (one yellow, under the mouse) and the ROM count drawn on it.
QImage PreviewWindow(const QImage& normal);

}  // namespace skinart
