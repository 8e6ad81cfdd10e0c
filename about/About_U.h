#pragma once
// The About box: the program's and the current skin's credits as links.
#include "framework/Form.h"
#include "framework/Image.h"

class TKvbActiveLabel;

class TF_About final : public fw::TForm {
  Q_OBJECT
 public:
  TF_About();

  fw::TImage* Back;
  fw::TImage* img;
  TKvbActiveLabel* KALBY;
  TKvbActiveLabel* KALURL;
  TKvbActiveLabel* KALBYS;
  TKvbActiveLabel* KALURLS;
};

extern TF_About* F_About;
