#include <QPolygon>
#include <QRegion>
#include <QWindow>
#include "app/ZtMan_U.h"

const std::array<QPoint, 12>& WindowOutline() {
  static const std::array<QPoint, 12> points{{{0, 110}, {105, 0}, {225, 118}, {340, 0}, {514, 0}, {640, 120},
                                              {640, 287}, {520, 411}, {423, 311}, {300, 430}, {127, 430}, {0, 300}}};
  return points;
}

void SetWindowShape(QWidget* window) {
  QPolygon polygon;
  for (const QPoint& p : WindowOutline()) polygon << p;
  // Winding fill; outside the outline nothing is drawn and clicks pass
  // through. The native window takes the outline and the widget none, so
  // that painting is clipped by the widget's rectangle: clipped by the
  // outline's 478 strips, every whole repaint took a buffer of 3 MB.
  window->clearMask();
  window->winId();  // the native window exists from here on
  window->windowHandle()->setMask(QRegion(polygon, Qt::WindingFill));
}
