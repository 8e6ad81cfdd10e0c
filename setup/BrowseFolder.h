#pragma once
// TBrowseFolder: a non-visual component that asks the user for a folder in
// a folder selection dialog, with an optional status line and one button or
// check box of its own, and hands back the chosen folder's path.
#include <QAbstractButton>
#include <QDialog>
#include <QFileInfo>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <functional>
#include <initializer_list>
#include <string>

class QWidget;

/// The dialog's flags, with the values of the classic browse-info flags.
enum TBrowseInfoFlags {
  bfFileSysDirsOnly,
  bfDontGoBelowDomain,
  bfStatusText,
  bfFileSysAncestors,
  bfBrowseForComputer,
  bfBrowseForPrinter,
};

/// The flag value of one member (0x0001, 0x0002, 0x0004, 0x0008, 0x1000, 0x2000).
unsigned BrowseInfoFlagValue(TBrowseInfoFlags flag);

/// A set of TBrowseInfoFlags.
class TBrowseInfoFlagSet {
 public:
  TBrowseInfoFlagSet() = default;
  TBrowseInfoFlagSet(std::initializer_list<TBrowseInfoFlags> flags) {
    for (TBrowseInfoFlags f : flags) Include(f);
  }
  bool Contains(TBrowseInfoFlags flag) const { return (bits_ & (1u << flag)) != 0; }
  void Include(TBrowseInfoFlags flag) { bits_ |= 1u << flag; }
  void Exclude(TBrowseInfoFlags flag) { bits_ &= ~(1u << flag); }
  /// The bitwise or of the members' flag values.
  unsigned Value() const;
  bool operator==(const TBrowseInfoFlagSet&) const = default;

 private:
  unsigned bits_ = 0;
};

/// The root of the dialog's tree: a special folder, or the whole name space.
enum TSHFolders {
  foDesktop,
  foDesktopExpanded,
  foPrograms,
  foControlPanel,
  foPrinters,
  foPersonal,
  foFavorites,
  foStartup,
  foRecent,
  foSendto,
  foRecycleBin,
  foStartMenu,
  foDesktopDirectory,
  foMyComputer,
  foNetwork,
  foNetworkNeighborhood,
  foFonts,
  foTemplates,
};

/// The classic special-folder number of a root; -1 for foDesktopExpanded.
int SpecialFolderId(TSHFolders folder);

/// The folder that stands for a root on this system; empty when the root is
/// the whole name space or has no folder here (the dialog then has no root).
std::string SpecialFolderPath(TSHFolders folder);

enum TCustomButtonType { btPushButton, btCheckBox };

class TBrowseFolder;

/// The selected item of an open dialog, read-only (in the item ID list's place).
using TItemIDList = QFileInfo;

using TBrowserInitializedEvent = std::function<void(TBrowseFolder* sender, QDialog* dialog)>;
using TSelectionChangedEvent =
    std::function<void(TBrowseFolder* sender, QDialog* dialog, const TItemIDList& item, const std::string& directory)>;
using TCustomButtonClickEvent = std::function<void(TBrowseFolder* sender, QDialog* dialog)>;

/// A path cut to `limit` characters: the first part, the filler, and as many
/// of the last parts as fit (never fewer than one last part).
std::string ShortenPath(const std::string& path, size_t limit = 35, char separator = '/',
                        const std::string& filler = "...");

/// Where a dialog of `dialogSize` goes over the window `over`: its horizontal
/// centre over that window's, its top a quarter of that window's height down.
QPoint PlaceDialogOver(const QRect& over, const QSize& dialogSize);

class TBrowseFolder final : public QObject {
  Q_OBJECT
 public:
  /// A component owned by `owner` (normally a window), with the initial values.
  explicit TBrowseFolder(QObject* owner);

  /// Runs the dialog modally; true when a folder was chosen (then in Directory).
  bool Execute();

  // Published properties.
  std::string Directory() const { return directory_; }
  void SetDirectory(const std::string& dir) { directory_ = dir; }
  std::string Title() const { return title_; }
  void SetTitle(const std::string& title) { title_ = title; }
  TBrowseInfoFlagSet Flags() const { return flags_; }
  void SetFlags(TBrowseInfoFlagSet flags) { flags_ = flags; }
  bool ShowPathInStatusArea() const { return showPathInStatusArea_; }
  void SetShowPathInStatusArea(bool on) { showPathInStatusArea_ = on; }
  TSHFolders RootFolder() const { return rootFolder_; }
  void SetRootFolder(TSHFolders root) { rootFolder_ = root; }
  bool CustomButtonVisible() const { return customButtonVisible_; }
  void SetCustomButtonVisible(bool on) { customButtonVisible_ = on; }
  bool CustomButtonEnabled() const { return customButtonEnabled_; }
  /// Acts at once on the button of an open dialog.
  void SetCustomButtonEnabled(bool on);
  std::string CustomButtonCaption() const { return customButtonCaption_; }
  /// Acts at once on the button of an open dialog.
  void SetCustomButtonCaption(const std::string& caption);
  int CustomButtonWidth() const { return customButtonWidth_; }
  /// Stores 75 for a width of 0 or less; used when a button is next created.
  void SetCustomButtonWidth(int width) { customButtonWidth_ = width <= 0 ? 75 : width; }
  TCustomButtonType CustomButtonType() const { return customButtonType_; }
  void SetCustomButtonType(TCustomButtonType type) { customButtonType_ = type; }
  bool CustomButtonChecked() const { return customButtonChecked_; }
  void SetCustomButtonChecked(bool on) { customButtonChecked_ = on; }
  bool SyncCustomButton() const { return syncCustomButton_; }
  void SetSyncCustomButton(bool on) { syncCustomButton_ = on; }

  TBrowserInitializedEvent OnInitialized;
  TSelectionChangedEvent OnSelectionChanged;
  TCustomButtonClickEvent OnCustomButtonClick;

  /// An explicit owner window for the dialog (none unless set).
  void SetOwnerWindow(QWidget* window) { ownerWindow_ = window; }
  /// The path of the item selected in the open dialog; after Execute the chosen one.
  std::string CurrentPath() const { return currentPath_; }
  /// The chosen item's display name (its own name; "/" for the root).
  std::string DisplayName() const { return displayName_; }
  /// The image index reported for the chosen item (always 0 here).
  int ImageIndex() const { return imageIndex_; }
  /// The open dialog, null when none is open.
  QDialog* DialogHandle() const { return dialog_; }

  // Object names of the dialog's parts, for the tests and style sheets.
  static constexpr const char* kDialogName = "BrowseFolderDialog";
  static constexpr const char* kStatusName = "StatusText";
  static constexpr const char* kTitleName = "TitleText";
  static constexpr const char* kCustomButtonName = "CustomButton";

 private:
  class Dialog;
  friend class Dialog;

  QWidget* DialogOwner() const;
  void SelectionChanged(Dialog& dialog);
  void AddCustomButton(Dialog& dialog);

  std::string directory_;
  std::string title_;
  TBrowseInfoFlagSet flags_{bfFileSysDirsOnly, bfStatusText};
  bool showPathInStatusArea_ = false;
  TSHFolders rootFolder_ = foDesktopExpanded;
  bool customButtonVisible_ = false;
  bool customButtonEnabled_ = true;
  std::string customButtonCaption_;
  int customButtonWidth_ = 75;
  TCustomButtonType customButtonType_ = btPushButton;
  bool customButtonChecked_ = false;
  bool syncCustomButton_ = false;

  QPointer<QDialog> dialog_;
  QPointer<QAbstractButton> button_;
  QPointer<QWidget> ownerWindow_;
  std::string currentPath_;
  std::string displayName_;
  int imageIndex_ = 0;
};
