#pragma once
// One frame of the product's editor as a freshly opened window draws it: the editor state of a
// new instance with the given settings applied, its widgets and control states built the way
// the editor view builds them, rendered by the compositor at a scale.

#include <span>
#include <string>

#include "base/result.h"
#include "options.h"
#include "ui/pixmap.h"

namespace quenbury::snapshot {

// A setting naming no parameter, or a text its parameter does not parse, fails with a line
// saying which; a frame too large to allocate fails too.
quillframe::Result<quillframe::Pixmap> render_frame(std::span<const ParamSetting> settings, float scale);

quillframe::Status write_png(const quillframe::Pixmap& frame, const std::string& path);

}  // namespace quenbury::snapshot
