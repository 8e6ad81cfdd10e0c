#pragma once
// The setup window: the five paths the program needs.
#include "framework/Form.h"

class TF_Setup final : public fw::TForm {
  Q_OBJECT
 public:
  TF_Setup();
};

extern TF_Setup* F_Setup;
