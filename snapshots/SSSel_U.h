#pragma once
// The thumbnail assignment window: a snapshot becomes a game's thumbnail.
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include "framework/Form.h"
#include "framework/Image.h"

class TF_PIC_SEL final : public fw::TForm {
  Q_OBJECT
 public:
  TF_PIC_SEL();

  fw::TImage* Back;
  QLabel* L_S;
  QComboBox* CB_GAME;
  QPushButton* B_OK;
  QPushButton* B_CANCEL;
};

extern TF_PIC_SEL* F_PIC_SEL;
