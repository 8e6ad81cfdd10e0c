/*
 * Converts between Qt colours and packed values with red in the lowest byte, recolours one palette
 * role of a widget, and tiles a background from a picture's top right square.
 */
#include "support/SkinLook.h"

#include <QWidget>
#include "framework/Graphics.h"

QColor ToQColor(uint32_t color) {
  return QColor(int(color & 0xFF), int((color >> 8) & 0xFF), int((color >> 16) & 0xFF));
}

uint32_t FromQColor(const QColor& color) {
  return uint32_t(color.red()) + 256 * uint32_t(color.green()) + 65536 * uint32_t(color.blue());
}

void SetPaletteColor(QWidget* widget, QPalette::ColorRole role, const QColor& color) {
  QPalette palette = widget->palette();
  palette.setColor(role, color);
  widget->setPalette(palette);
}

QRect TileSource(int width) {
  return QRect(width - 127, 0, 127, 127);
}

void LayBackgroundTile(fw::TBitmap& target, const fw::TBitmap& source, int sourceWidth, int areaWidth,
                       int areaHeight) {
  const QRect from = TileSource(sourceWidth);
  // The extra steps cover the remainder: a width of 300 gives columns 0 to 3, reaching 512.
  for (int c = 0; c <= areaWidth / 128 + 1; ++c)
    for (int r = 0; r <= areaHeight / 128 + 1; ++r) target.CopyRect(QRect(128 * c, 128 * r, 128, 128), source, from);
}
