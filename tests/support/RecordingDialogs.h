#pragma once
// A dialog provider for tests: records every message and error box and
// answers dialogs from scripted replies.
#include <QDialog>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>
#include "framework/Dialogs.h"

namespace zt::test {

struct ShownBox {
  std::string kind;     // "message" or "error"
  std::string caption;
  std::string text;
};

class RecordingDialogs final : public fw::DialogProvider {
 public:
  std::vector<ShownBox> boxes;
  std::deque<int> answers;  // results for MessageBox with several buttons (default mrOk / first)
  std::function<std::optional<std::string>(const fw::FileDialogOptions&)> onOpen;
  std::function<std::optional<std::string>(const fw::FileDialogOptions&)> onSave;
  std::function<int(QDialog&)> onDialog;
  std::vector<fw::FileDialogOptions> openRequests, saveRequests;

  int MessageBox(QWidget*, const std::string& caption, const std::string& text, fw::Buttons buttons,
                 fw::Icon) override {
    boxes.push_back({"message", caption, text});
    if (!answers.empty()) {
      const int a = answers.front();
      answers.pop_front();
      return a;
    }
    return buttons == fw::Buttons::AbortRetryIgnore ? fw::mrAbort : fw::mrOk;
  }
  void ErrorBox(QWidget*, const std::string& caption, const std::string& text) override {
    boxes.push_back({"error", caption, text});
  }
  std::optional<std::string> OpenFile(QWidget*, const fw::FileDialogOptions& o) override {
    openRequests.push_back(o);
    return onOpen ? onOpen(o) : std::nullopt;
  }
  std::optional<std::string> SaveFile(QWidget*, const fw::FileDialogOptions& o) override {
    saveRequests.push_back(o);
    if (!onSave) return std::nullopt;
    auto name = onSave(o);
    if (name) return fw::ApplyDefaultExt(*name, o.defaultExt);
    return name;
  }
  int ExecDialog(QDialog& dialog) override { return onDialog ? onDialog(dialog) : QDialog::Rejected; }

  /// Texts of all boxes of one kind, in order.
  std::vector<std::string> Texts(const std::string& kind = "message") const {
    std::vector<std::string> out;
    for (const auto& b : boxes)
      if (b.kind == kind) out.push_back(b.text);
    return out;
  }
  void Clear() { boxes.clear(); }
};

/// Installs a fresh recording provider and returns it (owned by the framework).
inline RecordingDialogs& InstallRecordingDialogs() {
  auto provider = std::make_unique<RecordingDialogs>();
  RecordingDialogs& ref = *provider;
  fw::SetDialogProvider(std::move(provider));
  return ref;
}

} // namespace zt::test
