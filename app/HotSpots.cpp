// The hover look of the main window's hot spots: a spot under the pointer is
// copied from the highlighted picture onto the background; moving onto
// another control puts every spot and the thumbnail area back.
#include <QRect>
#include "app/ZtMan_U.h"
#include "framework/Image.h"
#include "snapshots/SShot_U.h"
#include "support/VarConst.h"

namespace {

// Copies `area` of `source` onto the same rectangle of the background and
// repaints only that rectangle.
void CopyOntoBack(fw::TImage* back, const fw::TImage* source, const QRect& area) {
  const fw::TBitmap* picture = source->Picture().BitmapIfAny();
  if (!picture) return;
  back->CanvasBitmap().CopyRect(area, *picture, area);
  back->PictureChanged(area.translated(-back->pos()));
}

std::string NameOf(const QObject* sender) {
  return sender ? sender->objectName().toStdString() : std::string();
}

} // namespace

void TF_ZTMAN::ShowActImg(QObject* sender, Qt::KeyboardModifiers, int, int) {
  LastThumbGame.clear();
  if (F_PIC && F_PIC->Caption() != "SnapShot Viewer") F_PIC->hide();
  if (MoveWin) return;

  const std::string name = NameOf(sender);
  if (LastHotSpot != name) {
    // What nothing has drawn over since the skin was laid is not read again.
    for (fw::TImage* control : {ImgSnap, Img_ZTO, Img_Setup, Img_UP, Img_Down, Img_Exit})
      if (!BackShowsUnchanged(*Imgh2, control->BoundsRect())) CopyOntoBack(back, Imgh2, control->BoundsRect());
    ReturnPicturePages();
  }
  const bool lit = sender == Img_ZTO || sender == Img_Setup || sender == Img_Exit ||
                   (sender == Img_UP && CurRom > 0) || (sender == Img_Down && CurRom < MaxRom);
  if (lit) CopyOntoBack(back, ImgH, static_cast<fw::TImage*>(sender)->BoundsRect());
  LastHotSpot = name;
}
