#include "app/ProgramWindows.h"

#include "about/About_U.h"
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "setup/Setup_U.h"
#include "skins/Skin_U.h"
#include "snapshots/SSSel_U.h"
#include "snapshots/SShot_U.h"

void CreateProgramWindows(fw::TApplication& app, const std::function<void()>& beforeSkins) {
  app.CreateForm(F_ZTMAN);
  app.CreateForm(F_PIC);
  app.CreateForm(F_About);
  app.CreateForm(F_Setup, [](TF_Setup& setup) {
    QObject::connect(&setup, &TF_Setup::ReadRomList, F_ZTMAN, &TF_ZTMAN::UpdateRoms);
    QObject::connect(&setup, &TF_Setup::StepGameList, F_ZTMAN, &TF_ZTMAN::MGameListDN);
  });
  app.CreateForm(F_PIC_SEL, [](TF_PIC_SEL& select) {
    select.SetGameNames([] { return F_ZTMAN->FLB->Names(); });
    QObject::connect(F_PIC, &TF_PIC::BackgroundLaid, &select,
                     [&select](const fw::TBitmap& background) { select.ShowSkinBackground(background, F_About->Color()); });
  });
  if (beforeSkins) beforeSkins();
  // Each window takes its part of a skin; the viewer's background, laid
  // last, is passed on to the thumbnail window with About's colour.
  app.CreateForm(F_Skin, [](TF_Skin& skin) {
    QObject::connect(&skin, &TF_Skin::SkinApplied, F_ZTMAN, &TF_ZTMAN::ApplySkinLook);
    QObject::connect(&skin, &TF_Skin::SkinApplied, F_About, &TF_About::ApplySkinLook);
    QObject::connect(&skin, &TF_Skin::SkinApplied, F_PIC, &TF_PIC::ApplySkinLook);
  });
}
