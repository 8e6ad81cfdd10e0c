#include "snapshots/SShot_U.h"

TF_PIC* F_PIC = nullptr;

TF_PIC::TF_PIC() {
  setObjectName("F_PIC");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("SnapShot");
  SetClientSize(486, 241);
  Back = new fw::TImage(this, "Back");
  Back->setGeometry(0, 0, 486, 241);
  img = new fw::TImage(this, "img");
  img->setGeometry(8, 8, 320, 224);
  flb = new fw::TFileListBox(this, "flb");
  flb->setGeometry(336, 8, 145, 225);
  flb->SetMask("*.bmp");
  flb->SetMultiSelect(true);
}
