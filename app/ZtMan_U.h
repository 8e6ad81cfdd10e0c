#pragma once
// The main window: skinned, twelve-sided, frameless; the game title column,
// the hot spots, the menus and the launch of a game.
#include <QLabel>
#include <QTimer>
#include <array>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include "app/BackgroundCanvas.h"
#include "app/CommandLine.h"
#include "app/GameColumn.h"
#include "app/GameShelf.h"
#include "app/OptionMenu.h"
#include "app/WorkFolder.h"
#include "framework/FileListBox.h"
#include "framework/Form.h"
#include "framework/Image.h"
#include "framework/Menus.h"
#include "gamepad/GamePads.h"
#include "launch/Pipeline.h"

class TKvbActiveLabel;
class WhenListed;
class SettingsTable;
namespace zt::firststart {
struct PathDefaults;
}
class TKvbLabel4Move;
class TAppExec;
class TVCLUnZip;
struct SkinLook;

class TF_ZTMAN final : public fw::TForm {
  Q_OBJECT
 public:
  TF_ZTMAN();
  ~TF_ZTMAN() override;

  void FormCreate() override { InitAll(this); }
  void FormDestroy() override { ExitProc(this); }

  /// The window's parts: the picture with its hot spots, the game column and the option menu.
  BackgroundCanvas& Canvas() const { return *canvas_; }
  GameColumn& Column() const { return *column_; }
  OptionMenu& Options() const { return *options_; }

  // Controls of the window itself, in the order of the form.
  TKvbLabel4Move* MoveAll;
  QLabel* L_T;

  fw::TPopupMenu* PM_Setup;
  fw::TMenuItem* M_S;
  fw::TMenuItem* M_SSV;
  fw::TMenuItem* M_SS;
  fw::TMenuItem* m_N4;
  fw::TMenuItem* M_Fav;    // marks or unmarks the selected game as a favourite (Ctrl+D)
  std::array<fw::TMenuItem*, 4> M_Views{};  // the four views: radio items of one exclusive group
  fw::TMenuItem* M_About_2;
  fw::TMenuItem* M_N3;
  fw::TMenuItem* M_Exit_2;

  fw::TPopupMenu* Pop_Info;
  fw::TMenuItem* M_About;
  fw::TMenuItem* M_N1;
  fw::TMenuItem* M_Exit;

  fw::TPopupMenu* PopMain;
  fw::TMenuItem* M_Stop;
  fw::TMenuItem* M_BMPV;
  fw::TMenuItem* M_SSW;
  fw::TMenuItem* M_ShowSetup;
  fw::TMenuItem* M_UpdateRoms;
  fw::TMenuItem* M_NextView;
  fw::TMenuItem* M_PrevView;
  fw::TMenuItem* M_Details;

  /// The selected game's details: full name, year and maker, plays, set.
  QLabel* L_Details;

  TAppExec* AE = nullptr;
  TVCLUnZip* UNZIP = nullptr;

  // Start-up and exit.
  void InitAll(QObject* sender);
  void ExitProc(QObject* sender);
  void LoadReg();
  void SAveReg();
  // Dragging.
  void MoveWinON(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void MoveWinOff(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  // Commands.
  void PopSetup(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void ShowAbout(QObject* sender);
  void ShowSSView(QObject* sender);
  void ShowSkinWin(QObject* sender);
  void ShowSetup(QObject* sender);
  // The game list.
  void UpdateRoms(QObject* sender);
  void MGameListUP(QObject* sender);
  void MGameListDN(QObject* sender);
  void ShowThumb4Game(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);
  /// Whether a thumbnail waits for the thumbnail folder's names.
  bool ThumbPending() const { return pendingThumb_.has_value(); }
  // Launch.
  void ExecuteRom(QObject* sender);
  void PopZTO(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void SetZTVars(QObject* sender);
  void StopProc(QObject* sender);
  void DrawPerc(QObject* sender, int percent);
  void ClearPerc(QObject* sender, int fileIndex, const std::string& fname);
  /// Takes a newly applied skin: its pictures, the background, the title colours.
  void ApplySkinLook(const SkinLook& look);
  // Hover.
  void ShowActImg(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);

  /// Launches the selected game as a click on its title does.
  void LaunchSelected();

  /// The game library the column shows.
  GameShelf& Shelf() const { return *shelf_; }
  /// The list's game (FLB index) of the selection, -1 without one.
  int SelectedGame() const;
  /// Marks or unmarks the selected game as a favourite.
  void ToggleFavourite();
  /// Shows the view `step` places on from the current one.
  void StepView(int step);
  /// Shows `view`, the selected game kept when it is in it.
  void ShowView(zt::library::View view);
  /// Shows the selection's details at once.
  void ShowDetails();
  /// Records a run of the emulator for the game of archive path `romPath`.
  void RecordRun(const std::string& romPath, const EmulatorRun& run);
  /// Gives the main window the keyboard again, when it is shown and enabled.
  void TakeKeys();
  /// A game controller's action: taken only while this window is active and
  /// enabled; an open menu is driven by it, and Back closes a menu or window.
  void PadPressed(zt::gamepad::GamePads::Action action);
  /// The game controllers (null when SDL could not start).
  zt::gamepad::GamePads* Pads() const { return pads_.get(); }

  /// Checks the work folder before a launch: when it is no longer the
  /// private folder chosen at start-up, the user is told as at start-up and
  /// another one is chosen the same way (WorkDir follows).
  void CheckWorkFolderBeforeLaunch();
  /// What this window's launches keep from one to the next.
  LaunchState& Launches() { return launches_; }

  /// What the command line asked of this run, taken by InitAll: its ROM
  /// folder is shown (and not stored), its archive selected.
  void SetStartRequest(const zt::app::StartRequest& start) { start_ = start; }

  /// False while the first list waits for the ROM folder's read-ahead.
  bool FirstListShown() const { return !romsPending_; }

  /// True once ExitProc has run (its second run during shutdown is quiet).
  bool Exiting() const { return exiting_; }

  /// A signal ends the session as the exit spot does: settings stored, work
  /// folder removed. A running game is asked to stop and its screenshots are
  /// harvested first; every loop, modal ones too, ends. Once ending, nothing.
  void EndBySignal();

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  /// The first read of the ROM folder into the column, and the stored selection.
  void ShowFirstList();
  void CreateControls();
  /// Every value the window stores, bound to its key, in the order of the settings file.
  SettingsTable Settings(const zt::firststart::PathDefaults& defaults);
  /// Creates AE and UNZIP with the main window's settings and binds their events.
  void CreateLaunchComponents();
  void CreateMenus();
  /// Starts the game controllers; without them the window works as before.
  void CreatePads();
  void AfterFirstPaint();
  /// Draws the thumbnail of `title` (else of `fullName`), or clears the area
  /// when it has none; throws when it cannot be read. While the thumbnail
  /// folder's names are still being read it clears the area and draws the
  /// thumbnail once they are in, if the title is still the one pointed at.
  void ShowThumbOf(const std::string& title, const std::string& fullName, bool quiet = false);
  /// ShowThumbOf, a thumbnail that cannot be read left out without a word.
  void ShowThumbQuietly(const std::string& title, const std::string& fullName);
  /// The restored selection's thumbnail at start, left out without a word when it cannot be read.
  void ShowStartThumb();
  /// The thumbnail folder's names are in: the thumbnail waiting for them is drawn.
  void ShowPendingThumb();
  struct PendingThumb {
    std::string title, fullName;
    bool quiet = false;  // the start's: no box when it cannot be read
  };
  std::optional<PendingThumb> pendingThumb_;
  /// Shows the shelf's rows in the column, keeping game `keep` selected
  /// when it is shown; the count label follows.
  void ApplyShelf(int keep);
  /// Marks the radio item of the view shown.
  void MarkView();
  /// The selection moved: its details go, and come back after a second.
  void SelectionMoved();
  /// Shows `window` and brings the keyboard back here when it is hidden.
  void ShowAndReturn(QWidget* window);
  bool exiting_ = false;
  bool launching_ = false;  // a launch is on the stack
  WorkFolder work_;  // locked from InitAll until the window goes
  LaunchState launches_;
  bool romsPending_ = false;  // the first list waits for the ROM folder's read-ahead
  int storedSel_ = -1;  // the selection's list index from the settings
  zt::app::StartRequest start_;  // the command line's ROM folder and archive
  std::string storedRomDir_;     // the stored ROM folder, kept while start_'s is shown
  std::string storedGame_;  // the selected game's archive name from the settings
  bool shelfStored_ = false;  // the settings hold the view and the game already
  std::unique_ptr<GameShelf> shelf_;
  QTimer* detailsTimer_ = nullptr;
  // The details panel's colours (the skin's), set on it when first shown.
  QColor detailsText_{0, 255, 0}, detailsFrame_{255, 0, 0};
  bool detailsStyled_ = false;
  std::unique_ptr<zt::gamepad::GamePads> pads_;
  bool painted_ = false;
  std::future<void> archiveLibrary_;  // loaded ahead of the first launch
  BackgroundCanvas* canvas_;
  GameColumn* column_;
  OptionMenu* options_;
  // Last, so it goes first: its thread may still queue the first list here.
  std::unique_ptr<WhenListed> romListing_;
};

extern TF_ZTMAN* F_ZTMAN;

/// Gives the main window its twelve-sided outline.
void SetWindowShape(QWidget* window);

/// The twelve outline points.
const std::array<QPoint, 12>& WindowOutline();
