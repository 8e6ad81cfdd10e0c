#pragma once
// The windows' classic sans-serif face, with stand-ins where it is missing.
#include <QColor>
#include <QFont>

class QWidget;

namespace fw {

/// "MS Sans Serif" (else Liberation Sans, DejaVu Sans) at a pixel height.
QFont SansFont(int pixelHeight, bool bold = false);

/// Sets a control's text colour (labels and edits alike).
void SetTextColor(QWidget* widget, const QColor& color);

} // namespace fw
