#pragma once
// Painter: draws into a pixmap through a transform from logical coordinates, anti-aliased, with
// straight colours blended source-over: filled and stroked paths, discs, rounded boxes and
// pixmaps. One Painter lasts one widget draw.

#include <cairo.h>

#include <optional>

#include "ui/colour.h"
#include "ui/geom.h"
#include "ui/path.h"
#include "ui/pixmap.h"
#include "ui/transform.h"

namespace quillframe {

enum class LineCap { Butt, Round };
enum class LineJoin { Miter, Round };

// Strokes always use a miter limit of 4.
struct Stroke {
  float width = 1;
  LineCap cap = LineCap::Butt;
  LineJoin join = LineJoin::Miter;
};

class Painter {
 public:
  Painter(Pixmap& target, const Transform& transform);
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  ~Painter();

  const Transform& transform() const { return transform_; }

  // Fills with the non-zero winding rule.
  void fill(const Path& path, Colour colour);
  void stroke(const Path& path, Colour colour, const Stroke& stroke);
  void fill_circle(Point centre, float radius, Colour colour);
  // The rect with corners of radius min(0.3 x the shorter side, 4).
  void fill_rounded(Colour colour, const Rect& rect);

  // Draws `image` through the transform x `placement` (which maps image pixels to logical
  // coordinates) with bilinear filtering, only inside `clip` (logical) when one is given. With
  // `area` (image pixels) only that part of the image is composited, and without a clip straight
  // into the target's pixels (composite_turned): the rest must be transparent, so leaving it
  // out changes nothing but the work.
  void draw_image(const Pixmap& image, const Transform& placement, std::optional<Rect> clip = std::nullopt,
                  std::optional<PixelRect> area = std::nullopt);
  // Composites `image` unscaled with its top-left corner at whole pixel (x, y) of the target,
  // whatever the transform: a copy of pixels made earlier at this scale, blended source-over.
  void draw_pixels(const Pixmap& image, int x, int y);

 private:
  void set_path(const Path& path);
  void set_colour(Colour colour);

  cairo_t* cr_;
  Transform transform_;
};

// One rounded box: fill_rounded through its own Painter.
void fill_rounded(Pixmap& target, Colour colour, const Rect& rect, const Transform& transform);

}  // namespace quillframe
