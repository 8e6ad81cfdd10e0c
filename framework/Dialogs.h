#pragma once
// Every message box and file or folder dialog goes through one replaceable
// provider, so tests can answer them and record their texts.
#include <memory>
#include <optional>
#include <string>

class QDialog;
class QWidget;

namespace fw {

// Results of message boxes, with the classic values.
enum ModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

enum class Buttons { Ok, OkCancel, AbortRetryIgnore, YesNo, YesNoCancel };
enum class Icon { None, Information, Warning, Error, Question };

struct FileDialogOptions {
  std::string title;
  std::string filter;        // "Text|*.txt|All|*.*"
  int filterIndex = 1;
  std::string defaultExt;    // appended to a name typed without extension
  std::string initialDir;
  std::string fileName;      // preset name
};

class DialogProvider {
 public:
  virtual ~DialogProvider() = default;
  /// A message box; returns the ModalResult of the pressed button.
  virtual int MessageBox(QWidget* parent, const std::string& caption, const std::string& text, Buttons buttons, Icon icon) = 0;
  /// The standard error box of an uncaught error.
  virtual void ErrorBox(QWidget* parent, const std::string& caption, const std::string& text) = 0;
  /// Open dialog; nullopt when cancelled.
  virtual std::optional<std::string> OpenFile(QWidget* parent, const FileDialogOptions& options) = 0;
  /// Save dialog; nullopt when cancelled. Does not ask before overwriting.
  virtual std::optional<std::string> SaveFile(QWidget* parent, const FileDialogOptions& options) = 0;
  /// Runs a dialog the caller has built (folder browser); returns its exec() result.
  virtual int ExecDialog(QDialog& dialog) = 0;
};

/// The provider in use (the real one unless a test replaced it).
DialogProvider& Dialogs();

/// Replaces the provider; nullptr restores the real one. Returns the old one.
std::unique_ptr<DialogProvider> SetDialogProvider(std::unique_ptr<DialogProvider> provider);

/// The real provider, on Qt's own dialogs.
std::unique_ptr<DialogProvider> MakeQtDialogProvider();

/// Plain message box with the application's title and an OK button.
void ShowMessage(const std::string& text);

/// Message box with the given caption and buttons; returns the ModalResult.
int MessageDlg(const std::string& caption, const std::string& text, Buttons buttons, Icon icon = Icon::None);

/// Appends `defaultExt` to `name` when its last component has no extension.
std::string ApplyDefaultExt(const std::string& name, const std::string& defaultExt);

} // namespace fw
