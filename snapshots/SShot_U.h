#pragma once
// The snapshot viewer: the screenshots of the snapshot folder, one shown, and
// one popup menu to make it a thumbnail, save it as JPEG or GIF, or delete.
#include <QPoint>
#include <string>
#include "framework/FileListBox.h"
#include "framework/Form.h"
#include "framework/Image.h"
#include "framework/Menus.h"
#include "support/SkinLook.h"

class QColor;
class QLabel;
class QWidget;

/// The save-file dialog of the viewer: filter, default extension and the
/// proposed name are set before each use; FileName is the name chosen.
class TSaveDialog final {
 public:
  explicit TSaveDialog(QWidget* owner) : owner_(owner) {}

  std::string Filter;
  std::string DefaultExt;
  std::string FileName;

  /// Runs the dialog; true (and FileName set) when the user chose a name.
  bool Execute();

 private:
  QWidget* owner_;
};

class TF_PIC final : public fw::TForm {
  Q_OBJECT
 public:
  TF_PIC();
  ~TF_PIC() override;

  void FormCreate() override { InitAll(this); }
  void FormActivate() override { Update(this); }
  void FormDestroy() override { ExitProc(this); }

  // Controls, from back to front.
  fw::TImage* Back;
  fw::TImage* img;
  fw::TFileListBox* flb;

  fw::TPopupMenu* PopSS;
  fw::TMenuItem* M_AATFSG;
  fw::TMenuItem* M_SAJ;
  fw::TMenuItem* SaveasGif1;
  fw::TMenuItem* M_Delete;

  TSaveDialog SD;

  /// Creation: background behind everything, placement from "FX"/"FY", black.
  void InitAll(QObject* sender);
  /// Destruction: stores the window's left and top edges in "FX"/"FY".
  void ExitProc(QObject* sender);
  /// Activation: reads the snapshot list afresh (errors in the error box).
  void Update(QObject* sender);
  /// Shows the list's current file in the picture.
  void LoadPic(QObject* sender);
  /// Opens the thumbnail assignment window modally.
  void MakeThumb(QObject* sender);
  /// Saves the picture as a progressive JPEG of quality 75, under a name
  /// that the dialog proposes from the shown screenshot's.
  void SaveAsJpeg(QObject* sender);
  /// Saves the picture as a GIF with the program's comment, its colours
  /// reduced to 256 when it has more; a failure is said.
  void SaveAsGif(QObject* sender);
  /// Moves every selected file into the desktop's trash (asking before
  /// deleting those that have no trash) and takes the files gone off the list.
  void DelPic(QObject* sender);

  /// Points the list at SnapShotDir (when set) and reads it again; raises
  /// fw::Exception when the folder cannot be entered.
  void ReadList();

  /// Opens PopSS at the screen point; returns when the menu has closed.
  void PopupAt(const QPoint& global);

  /// A skin applied: its title colours colour the list; a skin of its own
  /// lays its tile as the background.
  void ApplySkinLook(const SkinLook& look);

  /// The screenshot the picture shows, as listed (within SnapShotDir); empty while none is.
  const std::string& ShownName() const { return shownName_; }

  /// The background a skin laid last, or null while none has.
  const fw::TBitmap* LaidBackground() const { return Back->Picture().BitmapIfAny(); }

 signals:
  /// The background was laid again from a skin's picture.
  void BackgroundLaid(const fw::TBitmap& background);

 private:
  void CreateMenu();
  /// The path of the listed file `row`.
  std::string ListedPath(int row) const;
  /// The list's colours, and the hint's: a skin's title colours.
  void SetListColours(const QColor& text, const QColor& selected);
  /// True when a picture is shown; else says there is nothing to save.
  bool HasPictureToSave();
  /// The shown screenshot's name with `extension`, in the folder saved into last.
  std::string ProposedName(const std::string& extension) const;

  QLabel* hint_ = nullptr;  // what to do, until a screenshot is shown
  std::string shownName_;  // the screenshot shown, as listed; empty while none is
};

extern TF_PIC* F_PIC;
