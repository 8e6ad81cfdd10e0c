#pragma once
// A label that lights up while the pointer is over it (looked at every
// 100 ms while the pointer or the windows move, on the application's one
// hover tick) and, when clicked, has the desktop open its target.
#include <QColor>
#include <QLabel>
#include <QPoint>
#include <QPointer>
#include <string>

class HoverTick;

class TKvbActiveLabel : public QLabel {
  Q_OBJECT
 public:
  explicit TKvbActiveLabel(QWidget* owner);

  QColor ActiveColor() const { return activeColor_; }
  void SetActiveColor(const QColor& color) { activeColor_ = color; }
  QColor NotActiveColor() const { return notActiveColor_; }
  void SetNotActiveColor(const QColor& color) { notActiveColor_ = color; }
  std::string CmdExec() const { return cmdExec_; }
  void SetCmdExec(const std::string& target) { cmdExec_ = target; }

  /// The caption as set, byte for byte (a game title from a file name).
  std::string Caption() const;
  /// Sets the text; with automatic sizing the label takes the text's size.
  void SetCaption(const std::string& caption);
  /// The hint carries data (an archive path); it is not shown as a tooltip.
  std::string Hint() const { return hint_; }
  void SetHint(const std::string& hint) { hint_ = hint; }
  void SetAutoSize(bool on);
  int Tag() const { return tag_; }
  void SetTag(int tag) { tag_ = tag; }
  std::string Name() const { return objectName().toStdString(); }

  /// A handler of the owner's replaces the label's own click (the shell open).
  void ReplaceClick(bool replaced) { clickReplaced_ = replaced; }

  /// One hover check: the font colour follows the pointer (edges inclusive).
  void CheckHover();
  /// The same with the pointer's place on the screen already known.
  void HoverAt(const QPoint& global);
  /// Shows the resting colour at once (the active one when selected),
  /// without asking where the pointer is.
  void ShowNotActive() { SetFontColor(selected_ ? activeColor_ : notActiveColor_); }
  /// A selected label is drawn in the active colour wherever the pointer is.
  void SetSelected(bool selected);
  bool Selected() const { return selected_; }
  QColor FontColor() const;

 signals:
  void Click(QObject* sender);
  void MouseMove(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
  /// The hover check found the pointer come onto the label.
  void Hot(QObject* sender);

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void SetFontColor(const QColor& color);

  QColor activeColor_;
  QColor notActiveColor_;
  std::string cmdExec_;
  std::string hint_;
  std::string caption_;
  int tag_ = 0;
  bool autoSize_ = false;
  bool clickReplaced_ = false;
  bool pressed_ = false;
  bool selected_ = false;
  bool hot_ = false;  // the pointer was over the label at the last check
  QPointer<HoverTick> tick_;
};
