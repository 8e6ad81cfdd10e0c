#include "app/ProgramWindows.h"

#include "about/About_U.h"
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "setup/Setup_U.h"
#include "skins/Skin_U.h"
#include "snapshots/SSSel_U.h"
#include "snapshots/SShot_U.h"

namespace {

void WireSetup(TF_Setup& setup) {
  QObject::connect(&setup, &TF_Setup::ReadRomList, F_ZTMAN, &TF_ZTMAN::UpdateRoms);
  QObject::connect(&setup, &TF_Setup::StepGameList, F_ZTMAN, &TF_ZTMAN::MGameListDN);
}

void WireThumbAssignment(TF_PIC_SEL& select) {
  select.SetGameNames([] { return F_ZTMAN->FLB->Names(); });
  QObject::connect(F_PIC, &TF_PIC::BackgroundLaid, &select,
                   [&select](const fw::TBitmap& background) { select.ShowSkinBackground(background, F_About->Color()); });
  // Made after the skin was applied, it takes the background laid then.
  if (const fw::TBitmap* laid = F_PIC->LaidBackground()) select.ShowSkinBackground(*laid, F_About->Color());
}

} // namespace

void CreateProgramWindows(fw::TApplication& app, const std::function<void()>& beforeSkins, LaterWindows later) {
  app.CreateForm(F_ZTMAN);
  app.CreateForm(F_PIC);
  app.CreateForm(F_About);
  // The main window's creation has read the path settings the report checks.
  const bool putOff = later == LaterWindows::AfterFirstPaint && TF_Setup::PathReport().empty();
  if (!putOff) {
    app.CreateForm(F_Setup, WireSetup);
    app.CreateForm(F_PIC_SEL, WireThumbAssignment);
  }
  if (beforeSkins) beforeSkins();
  // Each window takes its part of a skin; the viewer's background, laid
  // last, is passed on to the thumbnail window with About's colour.
  app.CreateForm(F_Skin, [](TF_Skin& skin) {
    QObject::connect(&skin, &TF_Skin::SkinApplied, F_ZTMAN, &TF_ZTMAN::ApplySkinLook);
    QObject::connect(&skin, &TF_Skin::SkinApplied, F_About, &TF_About::ApplySkinLook);
    QObject::connect(&skin, &TF_Skin::SkinApplied, F_PIC, &TF_PIC::ApplySkinLook);
  });
  if (putOff) {
    app.CreateFormLater(F_Setup, WireSetup);
    app.CreateFormLater(F_PIC_SEL, WireThumbAssignment);
  }
}
