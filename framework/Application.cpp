#include "framework/Application.h"

#include <QEvent>
#include "framework/Dialogs.h"
#include "framework/Form.h"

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

void TApplication::Register(TForm* form) {
  forms_.push_back(form);
}

int TApplication::Run() {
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
