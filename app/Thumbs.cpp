// The thumbnail of the game under the pointer, painted into the background
// at the thumbnail area and cut to its torn edge by the mask.
#include <QLabel>
#include "app/ZtMan_U.h"
#include "framework/Application.h"
#include "framework/Image.h"
#include "pictures/KvbGif.h"
#include "pictures/KvbJpeg.h"
#include "skins/ThumbFolder.h"
#include "skins/ThumbMask.h"
#include "snapshots/SShot_U.h"
#include "support/C_ActLab.h"
#include "support/VarConst.h"

namespace sk = zt::skins;

namespace {

// Loads every thumbnail file of `title` that exists, each over the one
// before (bitmap, then JPEG, then GIF); false when there is none.
bool LoadThumbnail(QObject* owner, fw::TImage* image, const std::string& title) {
  const sk::ThumbFiles files = sk::ThumbFolderIndex::Of(owner).Find(ThumbDir, title);
  if (!files.bmp.empty()) {
    image->Picture().LoadFromFile(files.bmp);
    image->PictureChanged();
  }
  if (!files.jpg.empty()) LoadJpegIntoImage(files.jpg, image);
  if (!files.gif.empty()) LoadGifIntoImage(files.gif, image);
  return files.Any();
}

} // namespace

void TF_ZTMAN::ShowThumb4Game(QObject* sender, Qt::KeyboardModifiers, int, int) {
  const auto* label = qobject_cast<const QLabel*>(sender);
  const auto* titleLabel = qobject_cast<const TKvbActiveLabel*>(sender);
  const std::string title = titleLabel ? titleLabel->Caption() : label ? label->text().toStdString() : std::string();
  if (title == LastThumbGame) return;
  LastThumbGame = title;
  LastHotSpot = sender ? sender->objectName().toStdString() : std::string();

  // A file that cannot be read is reported once: the title is already noted.
  fw::Guarded([&] {
    if (!LoadThumbnail(this, ImgSnap, title)) {
      if (F_PIC) F_PIC->hide();
      return;
    }
    const QPoint at = ImgSnap->pos();
    fw::TBitmap& shown = back->CanvasBitmap();
    // A GIF that could not be decoded leaves no picture: nothing to paint.
    QSize painted;
    if (ImgSnap->Picture().HasGraphic()) {
      fw::TBitmap& thumb = ImgSnap->Picture().Bitmap();
      // Held as 24 bits, the next JPEG decodes straight into it and every copy is a row copy.
      thumb.ConvertPixels(fw::PixelFormat::pf24bit);
      shown.Draw(at.x(), at.y(), thumb);
      painted = QSize(thumb.Width(), thumb.Height());
    }

    fw::TBitmap* mask = ImgSnapMask->Picture().GraphicKind() == fw::TPicture::Kind::Bitmap
                            ? &ImgSnapMask->Picture().Bitmap() : nullptr;
    fw::TBitmap* clean = Imgh2->Picture().GraphicKind() == fw::TPicture::Kind::Bitmap
                             ? &Imgh2->Picture().Bitmap() : nullptr;
    if (mask && clean) {
      sk::PrepareThumbMask(*mask, shown, *clean);
      sk::ApplyThumbMask(shown, *clean, *mask, at.x(), at.y());
    }
    const QRect changed = QRect(at, painted).united(QRect(at, QSize(sk::ThumbMaskWidth, sk::ThumbMaskHeight)));
    back->PictureChanged(changed.translated(-back->pos()));
  });
}
