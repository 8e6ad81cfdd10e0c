#pragma once
// The main window: skinned, twelve-sided, frameless; the game title column,
// the hot spots, the menus and the launch of a game.
#include <QElapsedTimer>
#include <QLabel>
#include <array>
#include <future>
#include <memory>
#include <string>
#include "app/TypeAhead.h"
#include "app/WorkFolder.h"
#include "framework/FileListBox.h"
#include "framework/Form.h"
#include "framework/Image.h"
#include "framework/Menus.h"
#include "gamepad/GamePads.h"

class TKvbActiveLabel;
class TKvbLabel4Move;
class TAppExec;
class TVCLUnZip;
struct EmulatorOptions;
struct MeterImages;
struct SkinLook;
namespace zt::platform {
class ProgramPages;
}

class TF_ZTMAN final : public fw::TForm {
  Q_OBJECT
 public:
  TF_ZTMAN();
  ~TF_ZTMAN() override;

  void FormCreate() override { InitAll(this); }
  void FormDestroy() override { ExitProc(this); }

  // Controls, in the order of the form (later ones lie above).
  fw::TImage* back;
  fw::TImage* Img_Perc;
  fw::TImage* ImgSnap;
  fw::TImage* ImgH;
  fw::TImage* Imgh2;
  fw::TImage* ImgSnapMask;
  fw::TImage* Img_UP;
  fw::TImage* Img_Down;
  fw::TImage* Img_Setup;
  fw::TImage* Img_ZTO;
  TKvbLabel4Move* MoveAll;
  QLabel* L_T;
  fw::TImage* Img_Exit;
  fw::TFileListBox* FLB;

  fw::TPopupMenu* PM_ZTO;
  fw::TMenuItem* MO_vsync;
  fw::TMenuItem* MO_FrameSkip;
  fw::TMenuItem* MO_FS0;
  fw::TMenuItem* MO_FS1;
  fw::TMenuItem* MO_FS2;
  fw::TMenuItem* MO_FS3;
  fw::TMenuItem* MO_FS4;
  fw::TMenuItem* MO_VGA;
  fw::TMenuItem* MO_STCA;
  fw::TMenuItem* MO_SV;
  fw::TMenuItem* MO_SC0;
  fw::TMenuItem* MO_SC1;
  fw::TMenuItem* MO_SC2;
  fw::TMenuItem* MO_SC3;
  fw::TMenuItem* MO_SC4;
  fw::TMenuItem* MO_MX;

  fw::TPopupMenu* PM_Setup;
  fw::TMenuItem* M_S;
  fw::TMenuItem* M_SSV;
  fw::TMenuItem* M_SS;
  fw::TMenuItem* m_N4;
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
  // Launch.
  void ExecuteRom(QObject* sender);
  void PopZTO(QObject* sender, Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
  void SetZTVars(QObject* sender);
  void StopProc(QObject* sender);
  void DrawPerc(QObject* sender, int percent);
  void ClearPerc(QObject* sender, int fileIndex, const std::string& fname);
  /// The progress meter: drawn on the background from the two skin pictures.
  MeterImages Meter();
  /// The option menu's marks, as the launch turns them into switches.
  EmulatorOptions CurrentOptions() const;
  /// Takes a newly applied skin: its pictures, the background, the title colours.
  void ApplySkinLook(const SkinLook& look);
  /// Frees the copies of the background's pages that show the built-in
  /// normal picture again, once what was drawn over them has been put back,
  /// and unmaps what drawing read of the built-in pictures.
  void ReturnPicturePages();
  /// Whether the background already shows `area` of `source`'s picture,
  /// having it from the program's own pages none of which was drawn over.
  bool BackShowsUnchanged(const fw::TImage& source, const QRect& area) const;
  // Hover.
  void ShowActImg(QObject* sender, Qt::KeyboardModifiers shift, int x, int y);

  // The selection: one title slot, moved by the keys, the wheel, a pad and the pointer.
  /// The selected slot, 0 to 12.
  int SelectedSlot() const { return selSlot_; }
  /// The selection's list index (CurRom + slot), -1 without archives.
  int SelectedIndex() const;
  /// Makes `slot` the selection when it shows a game; with `showThumb`, shows its thumbnail.
  void SelectSlot(int slot, bool showThumb);
  /// Moves the selection to list index `index` (brought into the list), scrolling as needed.
  void SelectIndex(int index);
  /// Moves the selection by `delta` entries.
  void MoveSelection(int delta);
  /// Launches the selected game as a click on its title does.
  void LaunchSelected();
  /// A typed character of the type-ahead at `nowMs` (milliseconds).
  void TypeAhead(QChar typed, int64_t nowMs);
  /// Gives the main window the keyboard again, when it is shown and enabled.
  void TakeKeys();
  /// A game controller's action: taken only while this window is active and
  /// enabled; an open menu is driven by it, and Back closes a menu or window.
  void PadPressed(zt::gamepad::GamePads::Action action);
  /// The game controllers (null when SDL could not start).
  zt::gamepad::GamePads* Pads() const { return pads_.get(); }

  /// The option items of both groups, value 0 to 4.
  std::array<fw::TMenuItem*, 5> FrameSkipItems() const { return {MO_FS0, MO_FS1, MO_FS2, MO_FS3, MO_FS4}; }
  std::array<fw::TMenuItem*, 5> ScanlineItems() const { return {MO_SC0, MO_SC1, MO_SC2, MO_SC3, MO_SC4}; }

  /// Checks the work folder before a launch: when it is no longer the
  /// private folder chosen at start-up, the user is told as at start-up and
  /// another one is chosen the same way (WorkDir follows).
  void CheckWorkFolderBeforeLaunch();

  /// True once ExitProc has run (its second run during shutdown is quiet).
  bool Exiting() const { return exiting_; }

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  /// Creates AE and UNZIP with the main window's settings and binds their events.
  void CreateLaunchComponents();
  void CreateMenus();
  /// Starts the game controllers; without them the window works as before.
  void CreatePads();
  void AfterFirstPaint();
  void FillPage();
  /// Draws the selected slot in the active colour.
  void ShowSelection();
  /// Keeps the selection on a slot that shows a game after a list read.
  void ClampSelection();
  /// Shows `window` and brings the keyboard back here when it is hidden.
  void ShowAndReturn(QWidget* window);
  bool exiting_ = false;
  WorkFolder work_;  // locked from InitAll until the window goes
  int selSlot_ = 0;
  int storedSel_ = -1;  // the selection's list index from the settings
  int wheelRest_ = 0;   // wheel movement short of a whole notch
  TypeAheadBuffer typeAhead_;
  std::unique_ptr<zt::gamepad::GamePads> pads_;
  bool painted_ = false;
  std::future<void> archiveLibrary_;  // loaded ahead of the first launch
  std::weak_ptr<zt::platform::ProgramPages> backPages_;  // the background's, when it is the program's pages
  QElapsedTimer typeClock_;
};

extern TF_ZTMAN* F_ZTMAN;

/// Gives the main window its twelve-sided outline.
void SetWindowShape(QWidget* window);

/// The twelve outline points.
const std::array<QPoint, 12>& WindowOutline();
