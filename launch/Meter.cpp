#include "launch/Meter.h"

#include <cfenv>
#include <cmath>

#include "app/VarConst.h"
#include "app/ZtMan_U.h"

namespace {

// The picture of an image control as a bitmap to copy from, whatever kind of
// graphic it holds (an empty picture gives an empty bitmap, which copies nothing).
fw::TBitmap SourceBitmap(const fw::TImage& image) {
  const fw::TPicture& picture = image.Picture();
  if (const fw::TBitmap* bitmap = picture.BitmapIfAny()) return *bitmap;
  return picture.HasGraphic() ? fw::TBitmap(picture.DisplayImage()) : fw::TBitmap();
}

// Copies `rect` (client co-ordinates) of `from`'s picture onto the background.
void CopyToBack(TF_ZTMAN& window, const fw::TImage& from, const QRect& rect) {
  if (rect.isEmpty()) return;
  window.back->CopyRect(rect, SourceBitmap(from), rect);
}

} // namespace

int32_t MeterWidth(int width, int percent) {
  // Held and multiplied as extended values, in this order, as the meter's
  // rule has it: 147 x 0.01 x 50 then lies just below 73.5 and gives 73.
  const long double w = static_cast<long double>(width) * 0.01L * static_cast<long double>(percent);
  const int saved = std::fegetround();
  std::fesetround(FE_TONEAREST);
  const long double rounded = std::nearbyint(w);
  std::fesetround(saved);
  return static_cast<int32_t>(rounded);
}

void RepaintMeterArea(TF_ZTMAN& window) {
  CopyToBack(window, *window.Imgh2, window.Img_Perc->BoundsRect());
}

void TF_ZTMAN::DrawPerc(QObject*, int percent) {
  const QRect meter = Img_Perc->BoundsRect();
  const int32_t w = MeterWidth(meter.width(), percent);
  if (w == PercWidth) return;
  CopyToBack(*this, *ImgH, QRect(meter.left(), meter.top(), w, meter.height()));
  CopyToBack(*this, *Imgh2, QRect(meter.left() + w, meter.top(), meter.width() - w, meter.height()));
  PercWidth = w;
}

void TF_ZTMAN::ClearPerc(QObject*, int, const std::string&) {
  Img_Perc->Picture().Clear();
  Img_Perc->PictureChanged();
}
