#pragma once
// The snapshot viewer: the screenshots of the snapshot folder, one shown.
#include "framework/FileListBox.h"
#include "framework/Form.h"
#include "framework/Image.h"

class TF_PIC final : public fw::TForm {
  Q_OBJECT
 public:
  TF_PIC();

  fw::TImage* Back;
  fw::TImage* img;
  fw::TFileListBox* flb;
};

extern TF_PIC* F_PIC;
