#include "setup/Setup_U.h"

TF_Setup* F_Setup = nullptr;

TF_Setup::TF_Setup() {
  setObjectName("F_Setup");
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  SetCaption("Setup");
  SetClientSize(405, 168);
  SetColor(Qt::black);
}
