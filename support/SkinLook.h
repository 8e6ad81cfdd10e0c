#pragma once
// A skin as the windows see it when it is applied: its two pictures, the
// colours of its description file, and the tiling rule by which the side
// windows lay a background square of the highlighted picture.
#include <QColor>
#include <QPalette>
#include <QRect>
#include <cstdint>
#include <optional>

class QWidget;

namespace fw {
class TBitmap;
class TPicture;
}

/// The Qt colour of a classic colour value (red + 256 * green + 65536 * blue).
QColor ToQColor(uint32_t color);
/// The classic colour value of a Qt colour.
uint32_t FromQColor(const QColor& color);

/// Sets one colour of `widget`'s palette, the others kept.
void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color);

/// The colours a description file sets.
struct SkinColours {
  QColor romCount;     // the ROM-count label
  QColor title;        // the game titles at rest
  QColor titleActive;  // the game titles under the pointer
  QColor about;        // the About window, the heading of the thumbnail window
  QColor link;         // the About links at rest
  QColor linkActive;   // the About links under the pointer
};

/// What applying a skin changes; each window takes the parts it shows. A
/// picture that cannot be read ends the application part way: what was read
/// before it is shown, the rest of the skin is not applied.
struct SkinLook {
  /// The normal picture as it now stands (the main window's background).
  const fw::TPicture* normal = nullptr;
  /// The highlighted picture as it now stands.
  const fw::TPicture* highlight = nullptr;
  /// The normal picture was read whole: the background is drawn from it.
  bool normalRead = false;
  /// Only a skin with a description file, read to the end, changes colours;
  /// the others keep the colours of the skin before.
  std::optional<SkinColours> colours;
  /// The snapshot viewer and the thumbnail window lay their background tile
  /// from the highlighted picture (a skin read to the end; the built-in skin
  /// leaves theirs alone).
  bool tiles = false;
};

/// The 127 x 127 tile square of a highlighted picture `width` pixels wide.
QRect TileSource(int width);

/// Lays the tile square of `source` over `target` in 128 x 128 tiles from
/// (0, 0), enough to cover `areaWidth` x `areaHeight`; tiles are stretched by
/// one pixel and clipped at the target's edges.
void LayBackgroundTile(fw::TBitmap& target, const fw::TBitmap& source, int sourceWidth, int areaWidth,
                       int areaHeight);
