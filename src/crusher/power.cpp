/*
 * Raises one float to a power through the double-precision series.
 */
#include "crusher/power.h"

#include "crusher/power_series.h"

namespace crusher {

float power(float x, float y) {
  if (y == 1.0f) return x;
  // Written negated so NaN also gives 0.
  if (!(x > 0.0f)) return 0.0f;
  return static_cast<float>(power_series::power_positive(static_cast<double>(x), static_cast<double>(y)));
}

}  // namespace crusher
