#include "launch/MeterWidth.h"

#include <cfenv>
#include <cmath>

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
