#pragma once
// Editor sizes on the host's side: the faceplate's base size at a zoom step, in physical pixels
// (base x zoom x the host's scale), and proposals snapped back onto zoom steps.

#include <cstdint>

#include "ui/geom.h"

namespace quillframe {

struct PhysicalSize {
  std::uint32_t width;
  std::uint32_t height;
};

// Each side rounded with halves away from zero and kept within 0..4294967295.
PhysicalSize editor_size(Size base, float zoom, double scale);

// The zoom step for a proposal in physical pixels.
float zoom_for_proposal(Size base, double scale, std::uint32_t width, std::uint32_t height);

}  // namespace quillframe
