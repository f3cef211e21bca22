#pragma once
// RasterSource: what the compositor holds the faceplate through; gives the image as a pixmap at
// any scale.

#include "ui/geom.h"
#include "ui/pixmap.h"

namespace quillframe {

class RasterSource {
 public:
  virtual ~RasterSource() = default;
  // The logical size, the same at every scale.
  virtual Size size() const = 0;
  // The image at `scale`; the reference stays valid until the next call on this source.
  virtual const Pixmap& faceplate(float scale) = 0;
};

}  // namespace quillframe
