#include "launch/Meter.h"

#include "framework/Image.h"

namespace {

// The picture of an image control as a bitmap to copy from, whatever kind of
// graphic it holds (an empty picture gives an empty bitmap, which copies nothing).
fw::TBitmap SourceBitmap(const fw::TImage& image) {
  const fw::TPicture& picture = image.Picture();
  if (const fw::TBitmap* bitmap = picture.BitmapIfAny()) return *bitmap;
  return picture.HasGraphic() ? fw::TBitmap(picture.DisplayImage()) : fw::TBitmap();
}

// Copies `rect` of `from`'s picture onto the background.
void CopyToBack(fw::TImage& back, const fw::TImage& from, const QRect& rect) {
  if (rect.isEmpty()) return;
  back.CopyRect(rect, SourceBitmap(from), rect);
}

} // namespace


void RepaintMeterArea(const MeterImages& meter) {
  CopyToBack(meter.back, meter.clean, meter.area);
}

void DrawMeter(const MeterImages& meter, int percent, int32_t& shownWidth) {
  const QRect& area = meter.area;
  const int32_t w = MeterWidth(area.width(), percent);
  if (w == shownWidth) return;
  CopyToBack(meter.back, meter.lit, QRect(area.left(), area.top(), w, area.height()));
  CopyToBack(meter.back, meter.clean, QRect(area.left() + w, area.top(), area.width() - w, area.height()));
  shownWidth = w;
}
