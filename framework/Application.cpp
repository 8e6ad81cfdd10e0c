#include "framework/Application.h"

#include <QEvent>
#include <cstdlib>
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

} // namespace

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
  // Reverse creation order; each destruction handler runs before the window goes.
  while (!forms_.empty()) {
    TForm* form = forms_.back();
    forms_.pop_back();
    Guarded([form] { form->FormDestroy(); });
    delete form;
  }
}

void TApplication::ProcessMessages() {
  processEvents(QEventLoop::AllEvents);
  sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TApplication::ShowException(const std::exception& error) {
  std::string text = error.what();
  if (!text.empty() && text.back() != '.') text += '.';
  Dialogs().ErrorBox(activeWindow(), Title, text);
}

bool TApplication::notify(QObject* receiver, QEvent* event) {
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

} // namespace fw
