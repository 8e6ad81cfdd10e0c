#include "framework/Application.h"

#include <QEvent>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <cstdlib>
#include <utility>
#include "framework/Dialogs.h"
#include "framework/Form.h"
#include "platform/ExactFiles.h"

namespace fw {

TApplication* Application = nullptr;

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv) {
  Application = this;
  setQuitOnLastWindowClosed(false);
}

TApplication::~TApplication() {
  DestroyForms();
  if (Application == this) Application = nullptr;
}

void TApplication::SetName(const std::string& name) {
  Title = name;
  // Only the application name: a display name would be appended to every
  // window's title by the window system integration.
  setApplicationName(QString::fromStdString(name));
}

void TApplication::Register(TForm* form) {
  forms_.push_back(form);
}

namespace {

// Start-up probe for the benchmarks: with ZT_SHOWN_PROBE naming a file or
// FIFO, "shown" is written there when the main window first paints.
class ShownProbe final : public QObject {
 public:
  explicit ShownProbe(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !done_) {
      done_ = true;
      if (const char* probe = std::getenv("ZT_SHOWN_PROBE")) zt::platform::AppendToFile(probe, "shown\n");
      watched->removeEventFilter(this);
    }
    return false;
  }

 private:
  bool done_ = false;
};

// Makes the windows put off until then once the first window has been
// painted and the loop is free again.
class LaterFormsAtFirstPaint final : public QObject {
 public:
  explicit LaterFormsAtFirstPaint(TApplication* app) : QObject(app), app_(app) {}
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) {
      watched->removeEventFilter(this);
      QTimer::singleShot(0, app_, &TApplication::CreateLaterForms);
      deleteLater();
    }
    return false;
  }

 private:
  TApplication* app_;
};

} // namespace

void TApplication::WatchFirstPaint() {
  if (paintWatch_ || forms_.empty()) return;
  paintWatch_ = new LaterFormsAtFirstPaint(this);
  forms_.front()->installEventFilter(paintWatch_);
}

void TApplication::CreateLaterForms() {
  // One at a time off the front: a creation handler may itself ask for them.
  while (!later_.empty()) {
    std::function<void()> create = std::move(later_.front());
    later_.erase(later_.begin());
    create();
  }
}

int TApplication::Run() {
  if (!forms_.empty() && qEnvironmentVariableIsSet("ZT_SHOWN_PROBE"))
    forms_.front()->installEventFilter(new ShownProbe(this));
  if (!forms_.empty() && !terminated_) forms_.front()->show();
  int rc = 0;
  if (!terminated_) rc = exec();
  DestroyForms();
  return rc;
}

void TApplication::Terminate() {
  terminated_ = true;
  quit();
}

void TApplication::DestroyForms() {
  // Windows not yet made are not made for the shutdown.
  later_.clear();
  delete paintWatch_.data();
  // Reverse creation order; each destruction handler runs before the window goes.
  while (!forms_.empty()) {
    TForm* form = forms_.back();
    forms_.pop_back();
    Guarded([form] { form->FormDestroy(); });
    delete form;
  }
}

namespace {

// Counts a ProcessMessages call for as long as it runs, also when it throws.
class DispatchScope final {
 public:
  explicit DispatchScope(int& depth) : depth_(depth) { ++depth_; }
  ~DispatchScope() { --depth_; }
  DispatchScope(const DispatchScope&) = delete;
  DispatchScope& operator=(const DispatchScope&) = delete;

 private:
  int& depth_;
};

// Deletes the objects whose deletion was held back, when it is itself
// deleted by the loop.
class DeletionReaper final : public QObject {
 public:
  explicit DeletionReaper(std::vector<QPointer<QObject>> held) : held_(std::move(held)) {}
  ~DeletionReaper() override {
    for (const QPointer<QObject>& object : held_) delete object.data();
  }

 private:
  std::vector<QPointer<QObject>> held_;
};

} // namespace

void TApplication::ProcessMessages() {
  {
    DispatchScope scope(dispatchDepth_);
    processEvents(QEventLoop::AllEvents);
  }
  if (dispatchDepth_ == 0) ReleaseHeldDeletions();
}

// A deleteLater() asked for by a message dispatched here counts, for Qt, as
// done at a deeper level than the next dispatch, so a second dispatch in the
// same handler would delete an object whose method may still be running
// below. Such deletions are held back while any dispatch runs.
bool TApplication::HoldDeletion(QObject* receiver) {
  if (QThread::currentThread() != thread() || dispatchDepth_ == 0) return false;
  held_.emplace_back(receiver);
  return true;
}

// Hands the held deletions to one new object deleted later from here, so
// they happen when control is back in the loop that called the dispatch.
void TApplication::ReleaseHeldDeletions() {
  if (held_.empty()) return;
  auto* reaper = new DeletionReaper(std::exchange(held_, {}));
  reaper->deleteLater();
}

void TApplication::ShowException(const std::exception& error) {
  std::string text = error.what();
  if (!text.empty() && text.back() != '.') text += '.';
  Dialogs().ErrorBox(activeWindow(), Title, text);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
  if (event->type() == QEvent::DeferredDelete && HoldDeletion(receiver)) return true;
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowException(e);
  }
  return false;
}

void ProcessMessages() {
  if (Application) Application->ProcessMessages();
}

void CreateLaterForms() {
  if (Application) Application->CreateLaterForms();
}

} // namespace fw
