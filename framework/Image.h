#pragma once
// Image control: a picture shown from its top left corner, unscaled and
// clipped; drawing goes to the picture's bitmap; optional automatic sizing.
#include <QWidget>
#include "framework/Graphics.h"

namespace fw {

class TImage : public QWidget {
  Q_OBJECT
 public:
  explicit TImage(QWidget* parent = nullptr, const char* name = nullptr);

  TPicture& Picture() { return picture_; }
  const TPicture& Picture() const { return picture_; }

  bool AutoSize() const { return autoSize_; }
  void SetAutoSize(bool on);
  bool Transparent() const { return transparent_; }
  void SetTransparent(bool on) { transparent_ = on; update(); }

  /// The bitmap that drawing goes to: an empty picture first gets a bitmap of
  /// the control's size; a non-bitmap picture raises "Can only modify an
  /// image if it contains a bitmap".
  TBitmap& CanvasBitmap();

  /// Draws `source` at (x, y) on the picture's bitmap (see CanvasBitmap).
  void Draw(int x, int y, const TBitmap& source);
  /// Copies `sourceRect` of `source` onto `destRect` of the picture's bitmap.
  void CopyRect(const QRect& destRect, const TBitmap& source, const QRect& sourceRect);

  /// Call after changing the picture directly: resizes (automatic sizing) and repaints.
  void PictureChanged();
  /// Repaints only `rect` (control coordinates) after a change of the picture.
  void PictureChanged(const QRect& rect);

  /// Bounds in the parent's coordinates.
  QRect BoundsRect() const { return geometry(); }
  std::string Name() const { return objectName().toStdString(); }

 signals:
  void MouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
  void MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void Click(QObject* sender);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // Repaints `rect` after a drawing; a whole repaint only when automatic
  // sizing has the control follow a picture that changed size.
  void DrawnOn(const QRect& rect);

  TPicture picture_;
  bool autoSize_ = false;
  bool transparent_ = false;
  bool pressed_ = false;
};

} // namespace fw
