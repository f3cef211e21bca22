#pragma once
// Decodes a PNG file into a premultiplied ARGB32 pixmap at its own size.

#include <span>

#include "base/result.h"
#include "ui/pixmap.h"

namespace quillframe {

// Fails with the decoder's error text.
Result<Pixmap> decode_png(std::span<const unsigned char> bytes);

}  // namespace quillframe
