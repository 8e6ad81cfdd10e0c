#pragma once
// The application object: title, the windows in creation order, the message
// loop, message dispatch inside long operations and the standard error box.
#include <QApplication>
#include <QPointer>
#include <exception>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace fw {

class TForm;

class TApplication final : public QApplication {
  Q_OBJECT
 public:
  TApplication(int& argc, char** argv);
  ~TApplication() override;

  /// Creates a window, stores it in `ref` before its creation handler runs
  /// (as the classic framework does), then runs that handler.
  template <class T>
  T* CreateForm(T*& ref) {
    return CreateForm(ref, [](T&) {});
  }

  /// CreateForm, with `wire` run on the new window before its creation
  /// handler, so that the handler's signals already reach their receivers.
  template <class T, class Wire>
  T* CreateForm(T*& ref, Wire&& wire) {
    ref = new T();
    Register(ref);
    wire(*ref);
    ref->FormCreate();
    return ref;
  }

  /// CreateForm, put off until the first window has been drawn (or until
  /// CreateLaterForms runs first): for windows the first sight needs not.
  /// `then` runs on the new window after its creation handler.
  template <class T, class Wire, class Then>
  void CreateFormLater(T*& ref, Wire wire, Then then) {
    later_.push_back([this, &ref, wire = std::move(wire), then = std::move(then)]() mutable {
      then(*CreateForm(ref, wire));
    });
    WatchFirstPaint();
  }
  template <class T, class Wire>
  void CreateFormLater(T*& ref, Wire wire) {
    CreateFormLater(ref, std::move(wire), [](T&) {});
  }

  /// Makes the windows put off by CreateFormLater now, in the order they were
  /// put off; the ones already made are not made again.
  void CreateLaterForms();

  /// Shows the first window created and runs the loop; then destroys the
  /// windows in reverse creation order, running their destruction handlers.
  int Run();

  /// Ends the message loop; the orderly shutdown follows in Run().
  void Terminate();
  bool Terminated() const { return terminated_; }

  /// Dispatches every pending message once; objects whose deletion comes due
  /// meanwhile are deleted only once control is back in the loop.
  void ProcessMessages();

  /// The standard error box for an uncaught error.
  void ShowException(const std::exception& error);

  std::string Title;

  /// Names the program: the error box's title, the settings and the desktop
  /// entry use `name`; windows keep their own captions (no name is added).
  void SetName(const std::string& name);

  /// Windows in creation order.
  const std::vector<TForm*>& Forms() const { return forms_; }

  /// Destroys the windows in reverse order, each running its destruction handler.
  void DestroyForms();

  bool notify(QObject* receiver, QEvent* event) override;

 private:
  void Register(TForm* form);
  void WatchFirstPaint();
  bool HoldDeletion(QObject* receiver);
  void ReleaseHeldDeletions();
  std::vector<TForm*> forms_;
  std::vector<std::function<void()>> later_;  // CreateFormLater's windows not yet made
  QPointer<QObject> paintWatch_;              // makes them after the first window's paint
  int dispatchDepth_ = 0;                   // ProcessMessages calls on the stack
  std::vector<QPointer<QObject>> held_;     // deletions due while dispatching
  bool terminated_ = false;
};

/// The one application object (null before it exists).
extern TApplication* Application;

/// Dispatches pending messages once; does nothing without an application.
void ProcessMessages();

/// Makes the windows put off until the first window is drawn, for code that
/// is about to use one; does nothing without an application.
void CreateLaterForms();

/// Runs `body`, showing any error in the standard error box (for code that a
/// Qt signal calls outside an event, where notify() cannot catch).
template <class F>
void Guarded(F&& body) {
  try {
    body();
  } catch (const std::exception& e) {
    if (Application) Application->ShowException(e);
  }
}

} // namespace fw
