// The main window's part of a skin being applied: the two pictures, the
// background drawn from the normal one, the colours of the titles.
#include "app/ZtMan_U.h"
#include "framework/Graphics.h"
#include "pictures/PixelResource.h"
#include "support/C_ActLab.h"
#include "support/SkinLook.h"
#include "support/VarConst.h"

namespace {

// The background is held at 24 bits, as the skin pictures are, so that the
// meter's copies onto it are plain row copies.
void DrawBackground(fw::TImage& back, const fw::TImage& normal, std::weak_ptr<zt::platform::ProgramPages>& pages) {
  const fw::TBitmap* picture = normal.Picture().BitmapIfAny();
  if (!back.Picture().HasGraphic()) {
    // A 24-bit picture that covers the whole first background is cut out as
    // it, with nothing filled white first to be drawn over.
    const QRect canvas(0, 0, back.width(), back.height());
    if (picture && !canvas.isEmpty() && picture->GetPixelFormat() == fw::PixelFormat::pf24bit &&
        picture->Image().rect().contains(canvas)) {
      // Lent from the program, it is mapped privately: only what the hot
      // spots, thumbnails and the meter draw over is ever copied.
      std::optional<QImage> cut = CopyOnWriteCut(picture->Image(), canvas, &pages);
      back.Picture().SetBitmap(fw::TBitmap(cut ? *std::move(cut) : picture->Image().copy(canvas)));
      back.PictureChanged();
      return;
    }
    // Else the first background is made white at 24 bits, not made and converted.
    fw::TBitmap blank;
    blank.SetPixelFormat(fw::PixelFormat::pf24bit);
    blank.SetSize(back.width(), back.height());
    back.Picture().SetBitmap(blank);
  }
  fw::TBitmap& shown = back.CanvasBitmap();
  shown.ConvertPixels(fw::PixelFormat::pf24bit);
  if (picture) back.Draw(0, 0, *picture);
  else back.PictureChanged();
}

} // namespace

void TF_ZTMAN::ReturnPicturePages() {
  // The mapping lives as long as a picture holds it: once the background is
  // another picture, there is nothing to give back.
  if (const std::shared_ptr<zt::platform::ProgramPages> pages = backPages_.lock()) pages->ReturnUnchanged();
  // What the spots and the meter read of the two pictures is not needed
  // until they are drawn again.
  for (const fw::TImage* picture : {ImgH, Imgh2})
    if (const fw::TBitmap* pixels = picture->Picture().BitmapIfAny()) ReleaseReadPixels(pixels->Image());
}

bool TF_ZTMAN::BackShowsUnchanged(const fw::TImage& source, const QRect& area) const {
  const std::shared_ptr<zt::platform::ProgramPages> pages = backPages_.lock();
  const fw::TBitmap* shown = back->Picture().BitmapIfAny();
  const fw::TBitmap* from = source.Picture().BitmapIfAny();
  return pages && shown && from && CutShowsUnchanged(shown->Image(), *pages, from->Image(), area);
}

void TF_ZTMAN::ApplySkinLook(const SkinLook& look) {
  if (look.normal) {
    Imgh2->Picture() = *look.normal;
    Imgh2->PictureChanged();
  }
  if (look.normalRead) DrawBackground(*back, *Imgh2, backPages_);
  if (look.highlight) {
    ImgH->Picture() = *look.highlight;
    ImgH->PictureChanged();
  }
  if (!look.colours) return;
  // The label is transparent: its colour is kept, not shown.
  SetPaletteColor(L_T, QPalette::Window, look.colours->romCount);
  for (TKvbActiveLabel* title : TitleLabels) {
    if (!title) continue;
    title->SetNotActiveColor(look.colours->title);
    title->SetActiveColor(look.colours->titleActive);
  }
}
