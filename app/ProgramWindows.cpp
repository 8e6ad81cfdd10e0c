#include "app/ProgramWindows.h"

#include "about/About_U.h"
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "setup/Setup_U.h"
#include "skins/Skin_U.h"
#include "snapshots/SSSel_U.h"
#include "snapshots/SShot_U.h"

void CreateProgramWindows(fw::TApplication& app) {
  app.CreateForm(F_ZTMAN);
  app.CreateForm(F_PIC);
  app.CreateForm(F_About);
  app.CreateForm(F_Setup);
  app.CreateForm(F_PIC_SEL);
  app.CreateForm(F_Skin);
}
