#pragma once
// A label that drags its window: the grabbed point stays under the pointer.
#include <QLabel>
#include <string>

namespace fw { class TPopupMenu; }

class TKvbLabel4Move : public QLabel {
  Q_OBJECT
 public:
  explicit TKvbLabel4Move(QWidget* owner);

  bool Dragging() const { return dragging_; }
  /// The menu a right-button release opens.
  void SetPopupMenu(fw::TPopupMenu* menu) { popup_ = menu; }
  fw::TPopupMenu* PopupMenu() const { return popup_; }
  std::string Name() const { return objectName().toStdString(); }

  /// The designer-only About property: reads empty; writing shows the credits.
  std::string About() const { return {}; }
  void SetAbout(const std::string& ignored);

 signals:
  void MouseDown(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
  void MouseUp(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  int parentLeft_ = 0, parentTop_ = 0, parentWidth_ = 0, parentHeight_ = 0;
  int pressX_ = 0, pressY_ = 0;
  bool dragging_ = false;
  fw::TPopupMenu* popup_ = nullptr;
};
