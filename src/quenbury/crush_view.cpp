/*
 * Turns seven parameter values into a picture of one crushed sine cycle, keeping intermediate
 * results between frames. update reads the values and drops the placed lines when they change;
 * draw rebuilds the lines if needed, lays down the backdrop and strokes the curve over it. The
 * backdrop has its own cache, keyed by rect, scale and sub-pixel position, so it survives a change
 * of values. Until the first update, draw gives only the background.
 */
#include "quenbury/crush_view.h"

#include <bit>
#include <cmath>
#include <cstddef>

#include "base/diagnostic.h"
#include "base/numeric.h"
#include "crusher/plain_units.h"
#include "editor/editor_state.h"
#include "ui/function_stroke.h"
#include "ui/painter.h"
#include "ui/path.h"

namespace quenbury {
namespace {

using quillframe::nan_clamp;
using quillframe::nan_max;
using quillframe::Point;
using quillframe::Rect;

// Compared as bits because a NaN never equals itself under ==, which would report a change at
// every update. The price is that 0 and -0 count as different.
bool same_bits(const CrushValues& a, const CrushValues& b) {
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<std::uint32_t>(a[i]) != std::bit_cast<std::uint32_t>(b[i])) return false;
  }
  return true;
}

constexpr quillframe::Stroke round_stroke(float width) {
  return {width, quillframe::LineCap::Round, quillframe::LineJoin::Round};
}

// The curve without the interior points of its flat steps: the same line, stroked with fewer
// joins.
std::vector<Point> without_flat_interiors(const std::vector<Point>& points) {
  std::vector<Point> kept;
  kept.reserve(points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // Both ends of a flat run stay, as do the first and last points: heights 0, 0, 0, 1 lose only
    // the second point.
    const bool interior = i > 0 && i + 1 < points.size() && points[i - 1].y == points[i].y &&
                          points[i + 1].y == points[i].y;
    if (!interior) kept.push_back(points[i]);
  }
  return kept;
}

}  // namespace

crusher::CycleSettings cycle_settings(const CrushValues& values) {
  crusher::CycleSettings settings;
  // Values and CRUSH_READS are matched by position alone, so their orders must agree.
  for (std::size_t i = 0; i < values.size(); ++i) CRUSH_READS[i].into(settings, values[i]);
  return settings;
}

CrushViewLines crush_view_lines(const CrushValues& values, const Rect& rect, float inset) {
  const float inner_width = rect.width - 2 * inset;
  const float half_height = (rect.height - 2 * inset) / 2;
  const float centre_y = rect.y + inset + half_height;
  const float left = rect.x + inset;

  CrushViewLines lines;
  lines.centre_start = {left, centre_y};
  lines.centre_end = {left + inner_width, centre_y};

  // At least two points, since the spacing below divides by n - 1. An inner width of 420 gives 420
  // points spaced 420/419 apart, so the last one lands on the right end.
  const auto n = quillframe::saturate_cast<std::size_t>(nan_max(inner_width, 2.0f));
  const std::vector<crusher::CyclePoint> cycle = crusher::crush_cycle(cycle_settings(values), n);
  lines.dry.reserve(n);
  lines.curve.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    const float x = left + static_cast<float>(i) * inner_width / static_cast<float>(n - 1);
    // Subtracted because y grows downwards. At height 150 and inset 5, half_height is 70 and the
    // centre is 75 below the top, so a value of 1 lands 5 below it; clamping keeps larger values
    // out of the inset.
    lines.dry.push_back({x, centre_y - nan_clamp(cycle[i].dry, -1.0f, 1.0f) * half_height});
    lines.curve.push_back({x, centre_y - nan_clamp(cycle[i].curve, -1.0f, 1.0f) * half_height});
  }
  return lines;
}

CrushView::CrushView(const CrushViewLook& look) : look_(look) {}

bool CrushView::update(const quillframe::EditorState& state) {
  const quillframe::Model& model = state.model();
  CrushValues read{};
  for (std::size_t i = 0; i < read.size(); ++i) {
    const std::uint32_t param = look_.parameters[i];
    if (param >= model.size()) quillframe::stop("the crush view reads a parameter past the model's table");
    read[i] = model.value(param);
  }
  const bool changed = !values_ || !same_bits(*values_, read);
  values_ = read;
  // The backdrop stays, as it doesn't depend on the values.
  if (changed) lines_.reset();
  return changed;
}

// Needs lines_ and lines_rect_ to be set, which draw sees to before either route here.
void CrushView::draw_backdrop(quillframe::Painter& painter) const {
  painter.fill(quillframe::rounded_rect(lines_rect_, 0), look_.background);
  const CrushViewLines& lines = *lines_;
  const std::array<Point, 2> centre = {lines.centre_start, lines.centre_end};
  painter.stroke(quillframe::Path::polyline(centre), look_.centre_line, round_stroke(1));
  // The sine's opacity in whole bytes, as colour tables give colours.
  quillframe::Colour dry = look_.dry;
  dry.a = static_cast<float>(quillframe::round_to<int>(nan_clamp(look_.dry_alpha, 0.0f, 1.0f) * 255.0f)) / 255.0f;
  painter.stroke(quillframe::Path::polyline(lines.dry), dry, round_stroke(1));
}

const quillframe::Pixmap* CrushView::backdrop(const Rect& rect, double scale, double phase_x, double phase_y) {
  // Exact comparison is enough: moving the view by whole pixels normally leaves the phases alone,
  // and a mismatch only costs a redraw.
  if (backdrop_ && backdrop_->rect == rect && backdrop_->scale == scale && backdrop_->phase_x == phase_x &&
      backdrop_->phase_y == phase_y) {
    return &backdrop_->pixels;
  }
  backdrop_.reset();
  // The 2 extra pixels leave a margin of one on each side for soft edges: width 100 at scale 1.5
  // and phase 0.25 gives 151 + 2 = 153.
  const int width = quillframe::saturate_cast<int>(std::ceil(rect.width * scale + phase_x)) + 2;
  const int height = quillframe::saturate_cast<int>(std::ceil(rect.height * scale + phase_y)) + 2;
  std::optional<quillframe::Pixmap> pixels = quillframe::Pixmap::create(width, height);
  if (!pixels) return nullptr;
  {
    // Sends the rect's corner to 1 + phase in the pixmap. The enclosing block ends the painter
    // before its pixels are moved into the cache.
    const quillframe::Transform placed =
        quillframe::uniform_transform(scale, 1 + phase_x - rect.x * scale, 1 + phase_y - rect.y * scale);
    quillframe::Painter painter(*pixels, placed);
    draw_backdrop(painter);
  }
  backdrop_ = Backdrop{rect, scale, phase_x, phase_y, std::move(*pixels)};
  return &backdrop_->pixels;
}

void CrushView::draw(quillframe::Pixmap& target, const Rect& rect, const quillframe::Transform& transform,
                     const quillframe::ControlState&) {
  quillframe::Painter painter(target, transform);
  if (!values_) {
    painter.fill(quillframe::rounded_rect(rect, 0), look_.background);
    return;
  }
  // The rect is checked as well as the values, so the lines always match the rect that the
  // backdrop is keyed by.
  if (!lines_ || lines_rect_ != rect) {
    lines_ = crush_view_lines(*values_, rect, look_.inset);
    lines_rect_ = rect;
  }

  // A uniform scale and a translation, as the compositor draws: the backdrop is copied in at
  // whole pixels; anything else draws it afresh.
  const bool uniform = quillframe::is_uniform(transform);
  const double left = rect.x * transform.xx + transform.x0;
  const double top = rect.y * transform.yy + transform.y0;
  // An infinite or NaN position has no usable phase, so it takes the direct route, as does a
  // pixmap that can't be created.
  const quillframe::Pixmap* pixels =
      uniform && std::isfinite(left) && std::isfinite(top)
          ? backdrop(rect, transform.xx, left - std::floor(left), top - std::floor(top))
          : nullptr;
  if (pixels) {
    // The 1 taken off cancels the margin: for left 10.25 the copy starts at 9, and the corner,
    // 1.25 into the pixmap, lands on 10.25.
    painter.draw_pixels(*pixels, quillframe::saturate_cast<int>(std::floor(left)) - 1,
                        quillframe::saturate_cast<int>(std::floor(top)) - 1);
  } else {
    draw_backdrop(painter);
  }
  // Stroked last, on top of the backdrop, and never cached.
  if (quillframe::is_uniform(transform)) {
    quillframe::stroke_function(target, lines_->curve, look_.curve_width, look_.curve, transform);
  } else {
    painter.stroke(quillframe::Path::polyline(without_flat_interiors(lines_->curve)), look_.curve,
                   round_stroke(look_.curve_width));
  }
}

// The state isn't read here; values arrive with the first update.
std::unique_ptr<quillframe::EditorWidget> make_crush_view(const quillframe::EditorState&) {
  return std::make_unique<CrushView>(CRUSH_VIEW);
}

}  // namespace quenbury
