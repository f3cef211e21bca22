#pragma once
// The desktop's display scale as X11 desktops publish it: the Xft.dpi resource of the root
// window divided by 96, to the nearest quarter. Used until the host states a scale itself.

#include <optional>
#include <string_view>

namespace quillframe {

// The scales a host or desktop may set: anything else is refused.
inline constexpr double MIN_SCALE = 0.5;
inline constexpr double MAX_SCALE = 4.0;
bool acceptable_scale(double scale);

// The scale that the Xft.dpi line of a resource database gives, when it has a usable one.
std::optional<double> scale_from_resources(std::string_view resources);

// The scale of the X display in $DISPLAY, or 1 without a display or a usable Xft.dpi.
double desktop_scale();

}  // namespace quillframe
