#pragma once
// The meter's rule for its highlighted width.
#include <cstdint>

/// The highlighted width for `percent` of a meter `width` pixels wide:
/// width x 0.01 x percent in extended precision, rounded half to even.
int32_t MeterWidth(int width, int percent);
