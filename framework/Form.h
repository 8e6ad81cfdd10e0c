#pragma once
// Base of the program's windows: creation, activation and destruction
// handlers, placement in outer coordinates, colour and modal display.
#include <QColor>
#include <QWidget>
#include <string>

class QEventLoop;
class QKeyEvent;

namespace fw {

class TForm : public QWidget {
  Q_OBJECT
 public:
  explicit TForm(QWidget* parent = nullptr);
  ~TForm() override;

  /// Creation handler, run once by TApplication::CreateForm.
  virtual void FormCreate() {}
  /// Activation handler, run each time the window becomes active.
  virtual void FormActivate() {}
  /// Destruction handler, run by the orderly shutdown.
  virtual void FormDestroy() {}

  std::string Caption() const;
  void SetCaption(const std::string& caption);

  /// Outer left/top edge on the screen.
  int Left() const;
  int Top() const;
  void SetLeft(int left);
  void SetTop(int top);
  /// Outer size (the client size while no frame is known).
  int OuterWidth() const;
  int OuterHeight() const;
  void SetClientSize(int width, int height);

  QColor Color() const;
  void SetColor(const QColor& color);

  /// Shows the window modally and returns when it is hidden.
  void ShowModal();
  bool Modal() const { return loop_ != nullptr; }

  /// Moves the window to the centre of the primary screen.
  void CenterOnScreen();

  /// Lets Esc close the window as its close button does (side windows; the
  /// main window keeps its own keys).
  void SetEscapeCloses(bool on) { escapeCloses_ = on; }

 protected:
  bool event(QEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QEventLoop* loop_ = nullptr;
  bool escapeCloses_ = false;
};

/// Size of the primary screen (1024 x 768 when there is none).
QSize ScreenSize();

} // namespace fw
