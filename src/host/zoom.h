#pragma once
// The editor's zoom steps and the snapping of proposed sizes onto them.

#include <array>

namespace quillframe {

inline constexpr std::array<float, 5> ZOOM_STEPS = {0.75f, 1.0f, 1.25f, 1.5f, 2.0f};

// The step nearest to z; ties go to the smaller step and NaN gives 0.75.
float nearest_zoom(float z);

// The step for a proposed size: nearest to sqrt((w / bw) * (h / bh)); a ratio that is not
// finite gives 1.0.
float zoom_for_size(double base_width, double base_height, double width, double height);

}  // namespace quillframe
