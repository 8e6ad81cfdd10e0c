/*
 * Builds a font from a fallback list of families and recolours a widget's text through its
 * palette.
 */
#include "framework/Fonts.h"

#include <QWidget>

namespace fw {

QFont SansFont(int pixelHeight, bool bold) {
  QFont font;
  font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
  font.setPixelSize(pixelHeight);
  font.setBold(bold);
  return font;
}

void SetTextColor(QWidget* widget, const QColor& color) {
  QPalette p = widget->palette();
  // Both roles are set, as widgets differ in which one they use.
  p.setColor(QPalette::WindowText, color);
  p.setColor(QPalette::Text, color);
  widget->setPalette(p);
}

} // namespace fw
