#include "app/BackgroundCanvas.h"

#include <QRegion>
#include <QWidget>
#include <optional>
#include "framework/Graphics.h"
#include "framework/BitmapFile.h"
#include "framework/Image.h"
#include "framework/Resources.h"
#include "launch/Meter.h"
#include "pictures/KvbGif.h"
#include "pictures/KvbJpeg.h"
#include "pictures/PixelResource.h"
#include "skins/ThumbFolder.h"
#include "skins/ThumbMask.h"
#include "support/SkinLook.h"

namespace sk = zt::skins;

namespace {

fw::TImage* MakeImage(QWidget* parent, const char* name, int left, int top, int width, int height) {
  auto* image = new fw::TImage(parent, name);
  image->setGeometry(left, top, width, height);
  return image;
}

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

// Copies `area` of `source` onto the same rectangle of the background and
// repaints only that rectangle.
void CopyOntoBack(fw::TImage* back, const fw::TImage* source, const QRect& area) {
  const fw::TBitmap* picture = source->Picture().BitmapIfAny();
  if (!picture) return;
  back->CanvasBitmap().CopyRect(area, *picture, area);
  back->PictureChanged(area.translated(-back->pos()));
}

// Loads every thumbnail file of `title` that exists, each over the one
// before (bitmap, then JPEG, then GIF).
BackgroundCanvas::Thumb LoadThumbnail(QObject* owner, fw::TImage* image, const std::string& thumbDir,
                                      const std::string& title) {
  using Thumb = BackgroundCanvas::Thumb;
  const std::optional<sk::ThumbFiles> found = sk::ThumbFolderIndex::Of(owner).FindReady(thumbDir, title);
  if (!found) return Thumb::NamesPending;
  const sk::ThumbFiles& files = *found;
  if (!files.bmp.empty()) {
    image->Picture().LoadFromFile(files.bmp);
    image->PictureChanged();
  }
  if (!files.jpg.empty()) LoadJpegIntoImage(files.jpg, image);
  if (!files.gif.empty()) LoadGifIntoImage(files.gif, image);
  return files.Any() ? Thumb::Shown : Thumb::None;
}

} // namespace

BackgroundCanvas::BackgroundCanvas(QWidget* host) : QObject(host), host_(host) {
  back = MakeImage(host, "back", 0, 0, 640, 433);
  back->SetAutoSize(true);
  Img_Perc = MakeImage(host, "Img_Perc", 132, 247, 147, 131);
  Img_Perc->SetTransparent(true);
  Img_Perc->hide();
  ImgSnap = MakeImage(host, "ImgSnap", 56, 125, 320, 224);
  ImgSnap->SetAutoSize(true);
  ImgSnap->hide();
  ImgH = MakeImage(host, "ImgH", 72, 40, 33, 33);
  ImgH->SetAutoSize(true);
  ImgH->hide();
  Imgh2 = MakeImage(host, "Imgh2", 112, 40, 33, 33);
  Imgh2->SetAutoSize(true);
  Imgh2->hide();
  ImgSnapMask = MakeImage(host, "ImgSnapMask", 72, 80, 33, 33);
  ImgSnapMask->SetAutoSize(true);
  ImgSnapMask->hide();
  Img_UP = MakeImage(host, "Img_UP", 376, 0, 105, 41);
  Img_Down = MakeImage(host, "Img_Down", 470, 307, 105, 41);
  Img_Setup = MakeImage(host, "Img_Setup", 46, 184, 65, 65);
  Img_ZTO = MakeImage(host, "Img_ZTO", 120, 126, 73, 73);
  for (fw::TImage* spot : {Img_UP, Img_Down, Img_Setup, Img_ZTO}) spot->SetTransparent(true);
}

void BackgroundCanvas::CreateExitSpot() {
  Img_Exit = MakeImage(host_, "Img_Exit", 482, 0, 30, 41);
}

void BackgroundCanvas::LoadMask() {
  const std::string_view mask = fw::LendResource("BITMAP", "SnapMask");
  ImgSnapMask->Picture().SetBitmap(fw::LoadBitmapData(QByteArray::fromRawData(mask.data(), qsizetype(mask.size()))));
  ImgSnapMask->PictureChanged();
}

void BackgroundCanvas::ApplyPictures(const SkinLook& look) {
  if (look.normal) {
    Imgh2->Picture() = *look.normal;
    Imgh2->PictureChanged();
  }
  if (look.normalRead) DrawBackground(*back, *Imgh2, backPages_);
  if (look.highlight) {
    ImgH->Picture() = *look.highlight;
    ImgH->PictureChanged();
  }
}

void BackgroundCanvas::PutBackSpots() {
  // What nothing has drawn over since the skin was laid is not read again.
  for (fw::TImage* control : {ImgSnap, Img_ZTO, Img_Setup, Img_UP, Img_Down, Img_Exit})
    if (control && !BackShowsUnchanged(*Imgh2, control->BoundsRect())) CopyOntoBack(back, Imgh2, control->BoundsRect());
  ReturnPicturePages();
}

void BackgroundCanvas::LightSpot(const fw::TImage& spot) {
  CopyOntoBack(back, ImgH, spot.BoundsRect());
}

BackgroundCanvas::Thumb BackgroundCanvas::ShowThumbnail(const std::string& thumbDir, const std::string& title) {
  const Thumb loaded = LoadThumbnail(host_, ImgSnap, thumbDir, title);
  if (loaded != Thumb::Shown) return loaded;
  const QPoint at = ImgSnap->pos();
  const QRect area(at, QSize(sk::ThumbMaskWidth, sk::ThumbMaskHeight));
  fw::TBitmap& shown = back->CanvasBitmap();
  fw::TBitmap* clean = Imgh2->Picture().GraphicKind() == fw::TPicture::Kind::Bitmap
                           ? &Imgh2->Picture().Bitmap() : nullptr;
  // A larger picture is cut to the area the mask covers: the mask leaves
  // what lies beyond it alone, and nothing puts it back. (A GIF that could
  // not be decoded leaves no picture: nothing of it to paint.)
  QRect part;
  if (ImgSnap->Picture().HasGraphic()) {
    fw::TBitmap& thumb = ImgSnap->Picture().Bitmap();
    // Held as 24 bits, the next JPEG decodes straight into it and every copy is a row copy.
    thumb.ConvertPixels(fw::PixelFormat::pf24bit);
    part = QRect(QPoint(0, 0), area.size()).intersected(QRect(0, 0, thumb.Width(), thumb.Height()));
    shown.CopyRect(part.translated(at), thumb, part);
  }
  // What a smaller picture leaves of the area shows the skin, not the
  // thumbnail drawn there before.
  if (clean)
    for (const QRect& rest : QRegion(area).subtracted(QRegion(part.translated(at))))
      if (!BackShowsUnchanged(*Imgh2, rest)) shown.CopyRect(rest, *clean, rest);

  fw::TBitmap* mask = ImgSnapMask->Picture().GraphicKind() == fw::TPicture::Kind::Bitmap
                          ? &ImgSnapMask->Picture().Bitmap() : nullptr;
  if (mask && clean) {
    sk::PrepareThumbMask(*mask, shown, *clean);
    sk::ApplyThumbMask(shown, *clean, *mask, at.x(), at.y());
  }
  back->PictureChanged(area.translated(-back->pos()));
  return Thumb::Shown;
}

void BackgroundCanvas::ClearThumbnail() {
  // The last picture read may be smaller than the area, or larger.
  const QRect area = ImgSnap->BoundsRect().united(QRect(ImgSnap->pos(), QSize(sk::ThumbMaskWidth, sk::ThumbMaskHeight)));
  if (!BackShowsUnchanged(*Imgh2, area)) CopyOntoBack(back, Imgh2, area);
  ReturnPicturePages();
}

MeterImages BackgroundCanvas::Meter() {
  return MeterImages{*back, *ImgH, *Imgh2, Img_Perc->BoundsRect()};
}

void BackgroundCanvas::ClearMeter() {
  Img_Perc->Picture().Clear();
  Img_Perc->PictureChanged();
}

void BackgroundCanvas::ReturnPicturePages() {
  // The mapping lives as long as a picture holds it: once the background is
  // another picture, there is nothing to give back.
  if (const std::shared_ptr<zt::platform::ProgramPages> pages = backPages_.lock()) pages->ReturnUnchanged();
  // What the spots and the meter read of the two pictures is not needed
  // until they are drawn again.
  for (const fw::TImage* picture : {ImgH, Imgh2})
    if (const fw::TBitmap* pixels = picture->Picture().BitmapIfAny()) ReleaseReadPixels(pixels->Image());
}

bool BackgroundCanvas::BackShowsUnchanged(const fw::TImage& source, const QRect& area) const {
  const std::shared_ptr<zt::platform::ProgramPages> pages = backPages_.lock();
  const fw::TBitmap* shown = back->Picture().BitmapIfAny();
  const fw::TBitmap* from = source.Picture().BitmapIfAny();
  return pages && shown && from && CutShowsUnchanged(shown->Image(), *pages, from->Image(), area);
}
