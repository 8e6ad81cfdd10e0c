/*
 * Shows a picture at the widget's top left corner and turns mouse events into signals. Drawing
 * calls get their target from CanvasBitmap, change its pixels and then report the area to DrawnOn,
 * which picks a partial repaint or a resize with a full one. The screen changes later, when
 * paintEvent copies the exposed pixels.
 */
#include "framework/Image.h"

#include <QMouseEvent>
#include <QPainter>
#include "framework/Exceptions.h"

namespace fw {

TImage::TImage(QWidget* parent, const char* name) : QWidget(parent) {
  if (name) setObjectName(QString::fromLatin1(name));
  // Without tracking, Qt sends moves only while a button is held.
  setMouseTracking(true);
  setAttribute(Qt::WA_NoSystemBackground);
}

void TImage::SetAutoSize(bool on) {
  autoSize_ = on;
  PictureChanged();
}

TBitmap& TImage::CanvasBitmap() {
  switch (picture_.GraphicKind()) {
    case TPicture::Kind::Bitmap:
      break;
    case TPicture::Kind::None: {
      TBitmap blank;
      // A control of zero width or height gives a bitmap without pixels, on which drawing does
      // nothing.
      blank.SetSize(width(), height());
      picture_.SetBitmap(blank);
      break;
    }
    case TPicture::Kind::Other:
      throw Exception("Can only modify an image if it contains a bitmap");
  }
  return picture_.Bitmap();
}

void TImage::Draw(int x, int y, const TBitmap& source) {
  TBitmap& target = CanvasBitmap();
  target.Draw(x, y, source);
  DrawnOn(QRect(x, y, source.Width(), source.Height()));
}

void TImage::CopyRect(const QRect& destRect, const TBitmap& source, const QRect& sourceRect) {
  CanvasBitmap().CopyRect(destRect, source, sourceRect);
  DrawnOn(destRect);
}

void TImage::DrawnOn(const QRect& rect) {
  if (autoSize_ && size() != QSize(picture_.Width(), picture_.Height())) PictureChanged();
  else PictureChanged(rect);
}

void TImage::PictureChanged() {
  // An empty picture reports 0 x 0, so the control keeps its size instead of collapsing.
  if (autoSize_ && picture_.HasGraphic() && size() != QSize(picture_.Width(), picture_.Height()))
    resize(picture_.Width(), picture_.Height());
  update();
}

void TImage::PictureChanged(const QRect& rect) {
  update(rect);
}

void TImage::paintEvent(QPaintEvent* event) {
  if (!picture_.HasGraphic()) return;
  QPainter painter(this);
  const QImage& image = picture_.DisplayImage();
  // An exposed 100 x 100 area at (50, 0) over a 120 x 80 image leaves 70 x 80 to draw.
  const QRect area = event->rect() & QRect(0, 0, image.width(), image.height());
  if (!area.isEmpty()) painter.drawImage(area.topLeft(), image, area);
}

void TImage::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  emit MouseMove(this, event->modifiers(), p.x(), p.y());
  QWidget::mouseMoveEvent(event);
}

void TImage::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  pressed_ = true;
  emit MouseDown(this, event->button(), event->modifiers(), p.x(), p.y());
}

void TImage::mouseReleaseEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Decided before MouseUp is emitted, so a handler that resizes the control cannot alter the
  // outcome.
  const bool click = pressed_ && event->button() == Qt::LeftButton && rect().contains(p);
  pressed_ = false;
  emit MouseUp(this, event->button(), event->modifiers(), p.x(), p.y());
  if (click) emit Click(this);
}

} // namespace fw
