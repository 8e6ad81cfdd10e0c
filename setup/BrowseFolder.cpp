/*
 * Asks the user for a folder in a modal Qt dialog and keeps the answer in the component. Execute
 * builds one dialog on the stack, sets its starting folder, adds the optional button, places it
 * and runs it. A change of selection goes through Dialog::Refresh, which sets OK and calls
 * SelectionChanged on the component; that updates the status line, the extra button and the
 * caller's event. Execute changes the stored directory only when OK is accepted for an existing
 * folder.
 */
#include "setup/BrowseFolder.h"

#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QUrl>
#include <algorithm>
#include <vector>
#include "framework/Application.h"
#include "framework/Dialogs.h"
#include "framework/Form.h"
#include "platform/FileNames.h"

namespace {

constexpr int kButtonHeight = 23;

// Keeps empty parts, so JoinParts gives back the same text: "/a/b" splits into "", "a" and "b".
// The result has at least one part, even for an empty path.
std::vector<std::string> SplitParts(const std::string& path, char separator) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t at = path.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(path.substr(start));
      return parts;
    }
    parts.push_back(path.substr(start, at - start));
    start = at + 1;
  }
}

std::string JoinParts(const std::vector<std::string>& parts, char separator) {
  std::string out;
  for (size_t i = 0; i < parts.size(); ++i) {
    if (i) out += separator;
    out += parts[i];
  }
  return out;
}

// A chosen folder: the root keeps its separator, any other path has none at its end.
std::string CleanFolderPath(const QString& path) {
  if (path.isEmpty()) return {};
  return QDir::cleanPath(path).toStdString();
}

bool IsFileSystemFolder(const std::string& path) {
  return !path.empty() && zt::platform::DirExists(path);
}

// Qt can name a standard location that was never created, so the path counts only when a folder is
// there. Callers take the empty result as no root.
std::string ExistingOrEmpty(const QString& path) {
  if (path.isEmpty() || !QFileInfo(path).isDir()) return {};
  return CleanFolderPath(path);
}

} // namespace

unsigned BrowseInfoFlagValue(TBrowseInfoFlags flag) {
  switch (flag) {
    case bfFileSysDirsOnly: return 0x0001;
    case bfDontGoBelowDomain: return 0x0002;
    case bfStatusText: return 0x0004;
    case bfFileSysAncestors: return 0x0008;
    case bfBrowseForComputer: return 0x1000;
    case bfBrowseForPrinter: return 0x2000;
  }
  return 0;
}

// Translates the internal bits one member at a time. The component's initial set of
// bfFileSysDirsOnly and bfStatusText gives 0x0001 | 0x0004 = 0x0005.
unsigned TBrowseInfoFlagSet::Value() const {
  unsigned value = 0;
  for (TBrowseInfoFlags f : {bfFileSysDirsOnly, bfDontGoBelowDomain, bfStatusText, bfFileSysAncestors,
                             bfBrowseForComputer, bfBrowseForPrinter})
    if (Contains(f)) value |= BrowseInfoFlagValue(f);
  return value;
}

int SpecialFolderId(TSHFolders folder) {
  switch (folder) {
    case foDesktop: return 0x00;
    case foDesktopExpanded: return -1;
    case foPrograms: return 0x02;
    case foControlPanel: return 0x03;
    case foPrinters: return 0x04;
    case foPersonal: return 0x05;
    case foFavorites: return 0x06;
    case foStartup: return 0x07;
    case foRecent: return 0x08;
    case foSendto: return 0x09;
    case foRecycleBin: return 0x0A;
    case foStartMenu: return 0x0B;
    case foDesktopDirectory: return 0x10;
    case foMyComputer: return 0x11;
    case foNetwork: return 0x12;
    case foNetworkNeighborhood: return 0x13;
    case foFonts: return 0x14;
    case foTemplates: return 0x15;
  }
  return -1;
}

std::string SpecialFolderPath(TSHFolders folder) {
  using SP = QStandardPaths;
  const QString home = QDir::homePath();
  switch (folder) {
    // The desktop of the name space and "my computer" hold the whole file system.
    case foDesktop:
    case foDesktopExpanded:
    case foMyComputer:
      return {};
    case foPrograms:
    case foStartMenu:
      return ExistingOrEmpty(SP::writableLocation(SP::ApplicationsLocation));
    case foPersonal: return ExistingOrEmpty(SP::writableLocation(SP::DocumentsLocation));
    case foStartup: return ExistingOrEmpty(SP::writableLocation(SP::GenericConfigLocation) + "/autostart");
    case foRecycleBin: return ExistingOrEmpty(SP::writableLocation(SP::GenericDataLocation) + "/Trash/files");
    case foDesktopDirectory: return ExistingOrEmpty(SP::writableLocation(SP::DesktopLocation));
    case foFonts: return ExistingOrEmpty(SP::writableLocation(SP::FontsLocation));
    case foTemplates: return ExistingOrEmpty(home + "/Templates");
    // No folder of the file system stands for these.
    case foControlPanel:
    case foPrinters:
    case foFavorites:
    case foRecent:
    case foSendto:
    case foNetwork:
    case foNetworkNeighborhood:
      return {};
  }
  return {};
}

// Replaces the second part by the filler, then drops the parts after it until the text fits or
// three remain. With limit 10, "/home/user/roms" becomes "/.../user/roms" (14 characters), then
// "/.../roms" (9). A long last part can still exceed the limit.
std::string ShortenPath(const std::string& path, size_t limit, char separator, const std::string& filler) {
  if (path.size() <= limit) return path;
  std::vector<std::string> parts = SplitParts(path, separator);
  if (parts.size() < 3) return path;
  parts[1] = filler;
  std::string result = JoinParts(parts, separator);
  while (result.size() > limit && parts.size() > 3) {
    parts.erase(parts.begin() + 2);
    result = JoinParts(parts, separator);
  }
  return result;
}

// Over a window at (100, 100) of 800 by 600, a dialog of 560 by 380 goes to x = 500 - 280 = 220
// and y = 100 + 150 = 250. The result may lie off the screen; Execute corrects that.
QPoint PlaceDialogOver(const QRect& over, const QSize& dialogSize) {
  const int centre = over.left() + over.width() / 2;
  return {centre - dialogSize.width() / 2, over.top() + over.height() / 4};
}

// ---- the dialog --------------------------------------------------------------

// The folder dialog of one Execute: Qt's own folder dialog (not the desktop's,
// so that it can carry the status line and the component's button), with OK
// allowed only for a folder of the file system.
class TBrowseFolder::Dialog final : public QFileDialog {
 public:
  Dialog(QWidget* parent, TBrowseFolder& owner) : QFileDialog(parent), owner_(owner) {
    setObjectName(kDialogName);
    // Set before the searches below: the button box, name field and grid layout they look for
    // belong to Qt's own dialog.
    setOption(QFileDialog::DontUseNativeDialog, true);
    setOption(QFileDialog::ShowDirsOnly, true);
    setFileMode(QFileDialog::Directory);
    setAcceptMode(QFileDialog::AcceptOpen);
    setWindowTitle(owner.Title().empty() ? QStringLiteral("Browse for Folder") : QString::fromStdString(owner.Title()));

    root_ = QString::fromStdString(SpecialFolderPath(owner.RootFolder()));
    if (!root_.isEmpty()) setSidebarUrls({QUrl::fromLocalFile(root_)});

    if (auto* box = findChild<QDialogButtonBox*>("buttonBox")) {
      ok_ = box->button(QDialogButtonBox::Open);
      if (!ok_) {
        for (QAbstractButton* b : box->buttons())
          if (box->buttonRole(b) == QDialogButtonBox::AcceptRole) ok_ = qobject_cast<QPushButton*>(b);
      }
      if (ok_) {
        ok_->setObjectName("OkButton");
        ok_->installEventFilter(this);
      }
    }
    grid_ = qobject_cast<QGridLayout*>(layout());
    if (owner.Flags().Contains(bfStatusText)) {
      status_ = new QLabel(this);
      status_->setObjectName(kStatusName);
      status_->setTextFormat(Qt::PlainText);
      AddRow(status_, 0);
    }

    connect(this, &QFileDialog::currentChanged, this, &Dialog::Refresh);
    connect(this, &QFileDialog::directoryEntered, this, &Dialog::Entered);
    // Typing a name changes the selection without moving the current item, so the name field needs
    // its own connection.
    if (auto* edit = findChild<QLineEdit*>("fileNameEdit")) connect(edit, &QLineEdit::textChanged, this, &Dialog::Refresh);
  }

  /// Path of the selected item; empty when the item has no file-system path.
  std::string SelectedPath() const {
    // With nothing picked, Qt reports the directory on view, so entering a folder is enough to
    // select it.
    const QStringList files = selectedFiles();
    return files.isEmpty() ? std::string() : CleanFolderPath(files.front());
  }

  bool OkAllowed() const { return okAllowed_; }
  QLabel* Status() const { return status_; }

  /// Puts `widget` on a new row under the dialog's own rows.
  void AddRow(QWidget* widget, int column) {
    if (!grid_) return;
    // rowCount() is one past the last row, so each call lands below the one before. In a grid of 4
    // rows and 3 columns, column 0 takes row 4 across all 3.
    grid_->addWidget(widget, grid_->rowCount(), column, 1, column == 0 ? grid_->columnCount() : 1,
                     Qt::AlignLeft | Qt::AlignVCenter);
  }

  /// Re-reads the selection: status line, OK button, event (once per new path).
  void Refresh() {
    const std::string path = SelectedPath();
    const bool allowed = IsFileSystemFolder(path);
    // refreshed_ lets the first call report even an empty path, which equals the initial
    // lastPath_.
    const bool changed = !refreshed_ || path != lastPath_;
    refreshed_ = true;
    // Path and OK state are stored before the event goes out, so a handler that causes another
    // Refresh for the same path does not get a second event.
    lastPath_ = path;
    SetOkAllowed(allowed);
    if (changed) owner_.SelectionChanged(*this);
  }

  void accept() override {
    Refresh();
    if (!okAllowed_) return;  // only a folder of the file system can be chosen
    QFileDialog::accept();
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    // Qt's dialog keeps its own idea of when OK may be pressed; ours wins.
    if (watched == ok_ && event->type() == QEvent::EnabledChange && ok_->isEnabled() != okAllowed_)
      ok_->setEnabled(okAllowed_);
    return QFileDialog::eventFilter(watched, event);
  }

 private:
  void Entered(const QString& dir) {
    // The tree has its root: the dialog does not go above it.
    if (!root_.isEmpty()) {
      const QString clean = QDir::cleanPath(dir);
      const QString root = QDir::cleanPath(root_);
      // The added slash keeps siblings out: with root "/home/user/games", "/home/user/games2" is
      // not inside. A root of "/" already ends in one and would become "//".
      if (clean != root && !clean.startsWith(root == "/" ? root : root + '/')) {
        setDirectory(root_);
        return;
      }
    }
    Refresh();
  }

  void SetOkAllowed(bool allowed) {
    // Stored first: setEnabled runs the event filter at once, which would undo the change if it
    // still saw the old value.
    okAllowed_ = allowed;
    if (ok_ && ok_->isEnabled() != allowed) ok_->setEnabled(allowed);
  }

  TBrowseFolder& owner_;
  QString root_;
  QPointer<QPushButton> ok_;
  QGridLayout* grid_ = nullptr;
  QLabel* status_ = nullptr;
  bool okAllowed_ = false;
  bool refreshed_ = false;
  std::string lastPath_;
};

// ---- the component -----------------------------------------------------------

TBrowseFolder::TBrowseFolder(QObject* owner) : QObject(owner) {}

// The value is kept for the next AddCustomButton. SelectionChanged also comes through here, so
// with syncing on, each new selection overwrites the stored value.
void TBrowseFolder::SetCustomButtonEnabled(bool on) {
  customButtonEnabled_ = on;
  if (button_) button_->setEnabled(on);
}

void TBrowseFolder::SetCustomButtonCaption(const std::string& caption) {
  customButtonCaption_ = caption;
  if (button_) button_->setText(QString::fromStdString(caption));
}

// Tries the explicit window, then the window of the QObject parent, then the first form. The
// result also gives Execute a window to place the dialog over when none is active.
QWidget* TBrowseFolder::DialogOwner() const {
  if (ownerWindow_) return ownerWindow_->window();
  if (auto* widget = qobject_cast<QWidget*>(parent())) return widget->window();
  if (fw::Application && !fw::Application->Forms().empty()) return fw::Application->Forms().front();
  return nullptr;
}

void TBrowseFolder::AddCustomButton(Dialog& dialog) {
  QAbstractButton* button = nullptr;
  if (customButtonType_ == btCheckBox) {
    auto* box = new QCheckBox(&dialog);
    box->setChecked(customButtonChecked_);
    button = box;
  } else {
    auto* push = new QPushButton(&dialog);
    push->setAutoDefault(false);
    button = push;
  }
  button->setObjectName(kCustomButtonName);
  button->setText(QString::fromStdString(customButtonCaption_));
  button->setFixedSize(customButtonWidth_, kButtonHeight);
  button->setEnabled(customButtonEnabled_);
  // Holding the dialog by reference works because the button is its child and dies with it.
  connect(button, &QAbstractButton::clicked, this, [this, &dialog] {
    if (OnCustomButtonClick) OnCustomButtonClick(this, &dialog);
  });
  dialog.AddRow(button, 0);
  button_ = button;
}

// Called by Dialog::Refresh once per new path. currentPath_ follows the selection even in a run
// that is later cancelled, while directory_ waits for OK. The status line needs both the
// bfStatusText flag and showPathInStatusArea_.
void TBrowseFolder::SelectionChanged(Dialog& dialog) {
  currentPath_ = dialog.SelectedPath();
  const bool hasPath = IsFileSystemFolder(currentPath_);
  if (showPathInStatusArea_ && dialog.Status())
    dialog.Status()->setText(QString::fromStdString(ShortenPath(currentPath_, 35, '/', "...")));
  if (syncCustomButton_) SetCustomButtonEnabled(hasPath);
  if (OnSelectionChanged) OnSelectionChanged(this, &dialog, TItemIDList(QString::fromStdString(currentPath_)), currentPath_);
}

bool TBrowseFolder::Execute() {
  Dialog dialog(DialogOwner(), *this);
  dialog_ = &dialog;

  // Start at the folder of Directory when it exists, else at the root.
  if (IsFileSystemFolder(directory_)) {
    dialog.setDirectory(QString::fromStdString(zt::platform::ResolveCase(directory_)));
  } else {
    const std::string root = SpecialFolderPath(rootFolder_);
    dialog.setDirectory(root.empty() ? QDir::homePath() : QString::fromStdString(root));
  }
  // Added before the resize, so that the size hint counts its row.
  if (customButtonVisible_) AddCustomButton(dialog);

  // Over the foreground window: centred across, a quarter of its height down.
  dialog.resize(dialog.sizeHint().expandedTo(QSize(560, 380)));
  QWidget* foreground = QApplication::activeWindow();
  if (!foreground) foreground = dialog.parentWidget();
  if (foreground) {
    QPoint at = PlaceDialogOver(foreground->frameGeometry(), dialog.frameGeometry().size());
    // Kept on the screen, so that its buttons can be reached.
    if (const QScreen* screen = foreground->screen()) {
      const QRect area = screen->availableGeometry();
      // QRect::right() is the last pixel inside, hence the + 1: on a screen from 0 to 1919, a
      // dialog 560 wide stops at x = 1360. The outer max wins for a dialog wider than the screen
      // and keeps its left edge in view.
      at.setX(std::max(area.left(), std::min(at.x(), area.right() + 1 - dialog.frameGeometry().width())));
      at.setY(std::max(area.top(), std::min(at.y(), area.bottom() + 1 - dialog.frameGeometry().height())));
    }
    dialog.move(at);
  }

  // The first Refresh comes after the button exists, so syncing reaches it, and before
  // OnInitialized, whose changes then stay until the next selection.
  dialog.Refresh();
  if (OnInitialized) OnInitialized(this, &dialog);

  const int result = fw::Dialogs().ExecDialog(dialog);
  bool chosen = false;
  if (result == QDialog::Accepted) {
    const std::string path = dialog.SelectedPath();
    if (IsFileSystemFolder(path)) {
      directory_ = path;
      currentPath_ = path;
      // The path has no trailing slash, so "/home/user/roms" gives "roms"; for "/" the same cut
      // would leave nothing.
      displayName_ = path == "/" ? path : path.substr(path.rfind('/') + 1);
      imageIndex_ = 0;
      if (customButtonType_ == btCheckBox && button_) customButtonChecked_ = button_->isChecked();
      chosen = true;
    }
  }
  button_ = nullptr;
  dialog_ = nullptr;
  return chosen;
}
