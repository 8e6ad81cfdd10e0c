#pragma once
// The skin window: the installed skins, the one in use, the random options.
#include <QCheckBox>
#include <QListWidget>
#include <QPushButton>
#include "framework/Form.h"

class TF_Skin final : public fw::TForm {
  Q_OBJECT
 public:
  TF_Skin();

  QListWidget* lb;
  QCheckBox* CB_ROS;
  QCheckBox* CB_ROP;
  QPushButton* B_OK;

  /// Rebuilds the skin list.
  void Update(QObject* sender);
  /// Applies the skin selected in the list.
  void ApplySkin(QObject* sender);
  /// Applies the built-in default skin.
  void SetNoSkin();
};

extern TF_Skin* F_Skin;
