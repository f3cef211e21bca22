#pragma once
// One frame of the product's editor as a freshly opened window draws it: the editor state of a
// new instance with the scene's settings applied, an editor view over it at the scene's zoom
// and scale, and the scene's script of input played into the view before the frame is drawn.

#include <string>

#include "base/result.h"
#include "options.h"
#include "ui/pixmap.h"

namespace quenbury::snapshot {

// A setting naming no parameter, a text its parameter does not parse, or a step naming no
// control fails with a line saying which; a frame too large to allocate fails too.
quillframe::Result<quillframe::Pixmap> render_frame(const Scene& scene);

quillframe::Status write_png(const quillframe::Pixmap& frame, const std::string& path);

}  // namespace quenbury::snapshot
