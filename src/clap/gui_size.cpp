#include "clap/gui_size.h"

#include "base/numeric.h"
#include "host/zoom.h"

namespace quillframe {

PhysicalSize editor_size(Size base, float zoom, double scale) {
  // The logical side is computed in 32-bit float, as the faceplate's own coordinates are.
  const double width = static_cast<double>(base.width * zoom) * scale;
  const double height = static_cast<double>(base.height * zoom) * scale;
  return {round_to<std::uint32_t>(width), round_to<std::uint32_t>(height)};
}

float zoom_for_proposal(Size base, double scale, std::uint32_t width, std::uint32_t height) {
  return zoom_for_size(base.width, base.height, width / scale, height / scale);
}

}  // namespace quillframe
