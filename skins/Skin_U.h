#pragma once
// The skin window: the installed skins, the one in use, the random options.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include "framework/Form.h"
#include "skins/SkinFiles.h"
#include "support/SkinLook.h"

namespace fw {
class TImage;
}

class SettingsTable;

class TF_Skin final : public fw::TForm {
  Q_OBJECT
 public:
  TF_Skin();

  void FormCreate() override { InitAll(this); }
  void FormActivate() override { Update(this); }
  void FormDestroy() override { ExitProc(this); }

  QListWidget* lb;
  QCheckBox* CB_ROS;
  QCheckBox* CB_ROP;
  QPushButton* B_OK;

  /// Creation: placement from "SX"/"SY", the saved skin and options, the
  /// list, then the saved (or, on request, a random) skin applied.
  void InitAll(QObject* sender);
  /// Rebuilds the skin list; reports and hides the window when the Skins
  /// folder is missing. Leaves no entry selected.
  void Update(QObject* sender);
  /// Destruction: stores "CB_ROP", "CB_ROS", "SX", "SY", "Skin" in this order.
  void ExitProc(QObject* sender);
  /// Hides the window.
  void CloseSkin(QObject* sender);
  /// Applies the skin selected in the list ("<none>" or no selection: the
  /// default skin). A picture that cannot be read is reported in the error
  /// box and ends the application at that step.
  void ApplySkin(QObject* sender);
  /// Applies the built-in default skin.
  void SetNoSkin();

  /// After an emulator run: reseeds, rebuilds the list and, when "on play"
  /// is checked and there is a skin, applies one at random. True when a
  /// skin was picked. Errors are reported, never raised.
  bool RandomSkinOnPlay();

  /// Reseeds the random generator from the clock.
  void Randomize();
  /// Selects a random entry other than "<none>" (the list must hold more than one).
  void RandomPick();
  /// The selected entry of the list, -1 when none.
  int SelectedIndex() const;
  /// Selects entry `index` without firing the list's click.
  void Select(int index);

 signals:
  /// A skin was applied, wholly or up to a picture that could not be read:
  /// each window takes from `look` what it shows. The pictures live until
  /// the next application.
  void SkinApplied(const SkinLook& look);

 private:
  /// Every value the window stores, bound to its key, in the order of the settings file.
  SettingsTable Settings();
  void ApplySelected();
  void ApplyDefault();

  fw::TImage* normal_ = nullptr;     // the normal picture of the skin in use
  fw::TImage* highlight_ = nullptr;  // its highlighted picture
  fw::TImage* staging_ = nullptr;    // where a picture is read before it is taken
  zt::skins::SkinRandom random_;
  bool updating_ = false;
};

extern TF_Skin* F_Skin;
