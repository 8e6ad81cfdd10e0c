#include "app/ProgramWindows.h"

#include <memory>
#include <vector>

#include "about/About_U.h"
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "setup/Setup_U.h"
#include "skins/Skin_U.h"
#include "snapshots/SSSel_U.h"
#include "snapshots/SShot_U.h"
#include "support/VarConst.h"
#include "support/SkinLook.h"

namespace {

void WireSetup(TF_Setup& setup) {
  QObject::connect(&setup, &TF_Setup::ReadRomList, F_ZTMAN, &TF_ZTMAN::UpdateRoms);
  QObject::connect(&setup, &TF_Setup::StepGameList, F_ZTMAN, &TF_ZTMAN::MGameListDN);
}

void WireThumbAssignment(TF_PIC_SEL& select) {
  select.SetGameNames([] { return F_ZTMAN->Column().FLB->Names(); });
  select.SetShownTitle([](const std::string& archive) { return F_ZTMAN->Shelf().ShownTitle(archive); });
  select.SetShotGame([] {
    const std::string& shot = F_PIC->ShownName();
    return shot.empty() ? std::string() : F_ZTMAN->Shelf().GameOfShot(SnapShotDir + shot);
  });
  QObject::connect(F_PIC, &TF_PIC::BackgroundLaid, &select,
                   [&select](const fw::TBitmap& background) { select.ShowSkinBackground(background, F_About->Color()); });
  // Made after the skin was applied, it takes the background laid then.
  if (const fw::TBitmap* laid = F_PIC->LaidBackground()) select.ShowSkinBackground(*laid, F_About->Color());
}

// The looks the skin window applied before the viewer and About were made,
// in order: each is applied to them once they are. A look names the skin
// window's pictures as they stand, and a picture that could not be read
// stays as it was, so the looks applied in order leave what they left.
struct EarlyLooks {
  std::vector<SkinLook> looks;
  QMetaObject::Connection recording;
};

template <class Window>
void TakeEarlyLooks(Window& window, const EarlyLooks& early) {
  for (const SkinLook& look : early.looks) window.ApplySkinLook(look);
  QObject::connect(F_Skin, &TF_Skin::SkinApplied, &window, &Window::ApplySkinLook);
}

} // namespace

void CreateProgramWindows(fw::TApplication& app, const std::function<void()>& beforeSkins, LaterWindows later,
                          const zt::app::StartRequest& start) {
  app.CreateForm(F_ZTMAN, [&start](TF_ZTMAN& main) { main.SetStartRequest(start); });
  // The main window's creation has read the path settings the report checks.
  const bool putOff = later == LaterWindows::AfterFirstPaint && TF_Setup::PathReport().empty();
  if (!putOff) {
    app.CreateForm(F_PIC);
    app.CreateForm(F_About);
    app.CreateForm(F_Setup, WireSetup);
    app.CreateForm(F_PIC_SEL, WireThumbAssignment);
  }
  if (beforeSkins) beforeSkins();
  // Each window takes its part of a skin; the viewer's background, laid
  // last, is passed on to the thumbnail window with About's colour.
  const auto early = std::make_shared<EarlyLooks>();
  app.CreateForm(F_Skin, [putOff, early](TF_Skin& skin) {
    QObject::connect(&skin, &TF_Skin::SkinApplied, F_ZTMAN, &TF_ZTMAN::ApplySkinLook);
    if (putOff) {
      early->recording = QObject::connect(&skin, &TF_Skin::SkinApplied, &skin,
                                          [early](const SkinLook& look) { early->looks.push_back(look); });
      return;
    }
    QObject::connect(&skin, &TF_Skin::SkinApplied, F_About, &TF_About::ApplySkinLook);
    QObject::connect(&skin, &TF_Skin::SkinApplied, F_PIC, &TF_PIC::ApplySkinLook);
  });
  if (!putOff) return;
  // The rest follows the main window's first paint: the viewer and About
  // take the looks applied so far after their creation handlers, as they
  // would have had them made first.
  app.CreateFormLater(F_PIC, [](TF_PIC&) {}, [early](TF_PIC& viewer) { TakeEarlyLooks(viewer, *early); });
  app.CreateFormLater(F_About, [](TF_About&) {}, [early](TF_About& about) {
    TakeEarlyLooks(about, *early);
    QObject::disconnect(early->recording);
    early->looks.clear();
  });
  app.CreateFormLater(F_Setup, WireSetup);
  app.CreateFormLater(F_PIC_SEL, WireThumbAssignment);
}
