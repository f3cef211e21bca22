#pragma once
// The faceplate: the panel itself, with everything printed, engraved and sunk into it around
// the controls.

#include "canvas.h"
#include "lettering.h"

namespace quenbury::art {

void paint_faceplate(const Canvas& canvas, const Lettering& lettering);

}  // namespace quenbury::art
