#pragma once
// The extraction progress meter drawn into the main window's background.
#include <cstdint>

class TF_ZTMAN;

/// The highlighted width for `percent` of a meter `width` pixels wide:
/// width x 0.01 x percent in extended precision, rounded half to even.
int32_t MeterWidth(int width, int percent);

/// Puts the meter's whole rectangle back from the skin's normal picture.
void RepaintMeterArea(TF_ZTMAN& window);
