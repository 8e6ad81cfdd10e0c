#include "snapshots/SSSel_U.h"

TF_PIC_SEL* F_PIC_SEL = nullptr;

TF_PIC_SEL::TF_PIC_SEL() {
  setObjectName("F_PIC_SEL");
  setWindowFlags(Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("ZTMan");
  SetClientSize(225, 96);
  Back = new fw::TImage(this, "Back");
  Back->setGeometry(0, 0, 225, 96);
  L_S = new QLabel("Select Game for this Snapshot", this);
  L_S->setObjectName("L_S");
  L_S->setGeometry(8, 8, 209, 16);
  L_S->setAlignment(Qt::AlignCenter);
  CB_GAME = new QComboBox(this);
  CB_GAME->setObjectName("CB_GAME");
  CB_GAME->setGeometry(8, 32, 209, 22);
  B_OK = new QPushButton("&OK", this);
  B_OK->setObjectName("B_OK");
  B_OK->setGeometry(8, 64, 97, 25);
  B_CANCEL = new QPushButton("&CANCEL", this);
  B_CANCEL->setObjectName("B_CANCEL");
  B_CANCEL->setGeometry(120, 63, 99, 25);
}
