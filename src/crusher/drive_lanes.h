#pragma once
// The drive into the kernel from a detector's levels, written once for every lane type V: the
// detectors give it sample by sample, the piece kernels from the levels of a whole run.

#include "crusher/crush_lanes.h"

namespace crusher {

// The scale that maps a peak level to full scale, for levels down to 0.005.
template <class V>
CRUSHER_LANE V peak_drive(V peak) {
  return V(1.0f) / at_least(peak, 0.005f);
}

// The centre of a range envelope; halving is exact, so the product with 0.5 is the division by 2.
template <class V>
CRUSHER_LANE V range_centre(V high, V low) {
  return (high + low) * V(0.5f);
}

// The scale that maps the envelope's half range to full scale, for half ranges down to 0.005.
template <class V>
CRUSHER_LANE V range_drive(V high, V low) {
  return V(1.0f) / at_least((high - low) * V(0.5f), 0.005f);
}

}  // namespace crusher
