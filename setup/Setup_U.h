#pragma once
// The setup window: the five paths the program needs (emulator archive, BIOS
// archive, ROM, snapshot and thumbnail folders) and an optional DAT file of
// the games' names, their checks at start-up and on OK.
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <string>
#include "framework/Form.h"
#include "framework/Image.h"

class TBrowseFolder;

/// The open-file dialog of the window: initial folder and filter are set
/// before each use.
class TOpenDialog final {
 public:
  explicit TOpenDialog(QWidget* owner) : owner_(owner) {}

  std::string InitialDir;
  std::string Filter;
  /// The chosen file's full name after a successful Execute.
  std::string FileName;

  /// Runs the dialog; true (and FileName set) when the user chose a file.
  bool Execute();

 private:
  QWidget* owner_;
};

class TF_Setup final : public fw::TForm {
  Q_OBJECT
 public:
  TF_Setup();
  ~TF_Setup() override;

  void FormCreate() override { InitAll(this); }

  // Controls, from back to front.
  fw::TImage* MainImg;
  QLabel* L_1;
  QLabel* L_2;
  QLabel* L_3;
  QLabel* L_4;
  QLabel* L_5;
  QLabel* L_6;
  QLineEdit* E_FNE;
  QPushButton* B_FNE;
  QLineEdit* E_FNB;
  QPushButton* B_FNB;
  QLineEdit* E_SRF;
  QPushButton* B_SRF;
  QLineEdit* E_SSF;
  QPushButton* B_SSF;
  QLineEdit* E_STF;
  QPushButton* B_STF;
  QLineEdit* E_FND;  // the DAT file; empty for the ROM folder's one
  QPushButton* B_FND;
  QPushButton* B_CD;
  QPushButton* B_CLOSE;
  TOpenDialog OD;
  TBrowseFolder* BF;

  /// Creation: fills the fields, checks the paths (a failure is reported and
  /// the window shown modally before start-up goes on), paints the gradient.
  void InitAll(QObject* sender);
  // A field lost the focus to another control: its global takes the text.
  void UpdateEmu(QObject* sender);
  void UpdateBios(QObject* sender);
  void UpdateRomDir(QObject* sender);
  void UpdateSnapDir(QObject* sender);
  void UpdateThumbDir(QObject* sender);
  // The "..." buttons.
  void FindEmu(QObject* sender);
  void FindBios(QObject* sender);
  void FindRoms(QObject* sender);
  void FindSnapShot(QObject* sender);
  void FindThumb(QObject* sender);
  void FindDat(QObject* sender);
  /// Tells, on the emulator field, which DOS extender a launch will write.
  void ShowExtender();
  /// The Clear button: asks, then shows the number of the answer; changes nothing.
  void ClearNGData(QObject* sender);
  /// OK: creates the three folders (raises "Unable to create directory"),
  /// stores a changed DAT file and reads the game list again, reports failed
  /// checks, scrolls the game list down once, closes.
  void Hide(QObject* sender);

  /// The report of the path checks (the five paths, and the DAT file when one
  /// is named); empty when all pass.
  static std::string PathReport();

  /// The dialog that carries the window during its modal display at
  /// start-up; null at any other time.
  QDialog* StartupDialog() const { return startupDialog_; }
  static constexpr const char* kStartupDialogName = "F_SetupModal";

 signals:
  /// The ROM folder may have changed: the game list is read again.
  void ReadRomList(QObject* sender);
  /// The window closes: the game list takes a step down, as its down arrow does.
  void StepGameList(QObject* sender);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void CreateControls();
  void PaintGradient();
  /// The modal display at start-up, through the dialog provider.
  void ShowStartupModal();
  /// Reads the ROM list again; false when the ROM folder cannot be entered.
  bool ReadRomsAgain();
  /// Stores the DAT field when it differs from the stored DAT file, and then
  /// reads the game list again; a settings file never given one stays without.
  void ApplyDatField();

  QPointer<QDialog> startupDialog_;
  // Set while the window leaves its start-up dialog: focus moves then are no edits.
  bool leavingDialog_ = false;
};

/// The trailing-separator rule of the folder settings: a "/" is appended
/// unless RightChars(value, 1) is "/" (so "" gives "/" and "/" gives "//").
std::string WithTrailingSeparator(const std::string& value);

/// The folder part of a file name: up to and including its last "/"; empty when none.
std::string FolderPart(const std::string& fileName);

extern TF_Setup* F_Setup;
