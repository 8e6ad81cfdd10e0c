#pragma once
// The extraction progress meter, drawn into a background picture from the
// skin's highlighted and normal pictures.
#include <QRect>
#include <cstdint>
#include "launch/MeterWidth.h"

namespace fw {
class TImage;
}

/// Where the meter is drawn and what from.
struct MeterImages {
  fw::TImage& back;          // the background that shows it
  const fw::TImage& lit;     // the skin's highlighted picture: the part done
  const fw::TImage& clean;   // the skin's normal picture: the part to come
  QRect area;                // the meter's rectangle, in the background's co-ordinates
};

/// Draws the meter at `percent` when its lit width differs from
/// `shownWidth`, the width drawn last, which then follows.
void DrawMeter(const MeterImages& meter, int percent, int32_t& shownWidth);

/// Puts the meter's whole rectangle back from the normal picture.
void RepaintMeterArea(const MeterImages& meter);
