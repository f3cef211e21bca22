#pragma once
// Where the browser's menus and folder lists go: 150 wide, a row of 18 per item and a frame of
// 6, never taller than the faceplate less 4 (a longer list scrolls), opened at the pointer and
// kept 2 pixels inside the faceplate.

#include <cstddef>

#include "ui/geom.h"

namespace quillframe::menu_place {

inline constexpr float WIDTH = 150;
inline constexpr float ROW = 18;
inline constexpr float FRAME = 6;
inline constexpr float EDGE = 2;

// Rows (at least one) plus the frame, capped at the bounds' height less twice the edge.
float height_for(std::size_t items, Size bounds);
// At the pointer: x held inside the bounds; y the pointer's, or above it when the menu would
// end below the bounds, but not above the edge.
Rect at_pointer(Point pointer, std::size_t items, Size bounds);

}  // namespace quillframe::menu_place
