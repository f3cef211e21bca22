#include "ui/scope.h"

#include <cairo.h>

#include <algorithm>
#include <cstddef>
#include <utility>

#include "base/diagnostic.h"
#include "base/numeric.h"

namespace quillframe {
namespace {

void set_colour(cairo_t* cr, const Colour& c) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a); }

// The trace's path through the samples, one point per sample across the whole width.
void trace_path(cairo_t* cr, const std::vector<float>& samples, const Rect& rect, float range, float trace_width) {
  const float mid = rect.y + rect.height / 2;
  if (samples.empty()) {
    cairo_move_to(cr, rect.x, mid);
    cairo_line_to(cr, rect.x + rect.width, mid);
    return;
  }
  if (!(range >= 0)) stop("a scope's range must be zero or more");
  const float k = nan_max(rect.height / 2 - trace_width, 0.0f) / range;
  const float spacing = rect.width / static_cast<float>(std::max<std::size_t>(samples.size() - 1, 1));
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const float s = nan_clamp(samples[i], -range, range);
    // With a zero range every sample clamps to 0 and stays on the middle line (0 x inf is NaN).
    const float offset = s == 0 ? 0.0f : s * k;
    const float x = rect.x + static_cast<float>(i) * spacing;
    if (i == 0) {
      cairo_move_to(cr, x, mid - offset);
    } else {
      cairo_line_to(cr, x, mid - offset);
    }
  }
}

}  // namespace

Scope::Scope(const ScopeStyle& style, SharedSamples samples) : samples_(std::move(samples)), style_(style) {}

void Scope::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState&) {
  const auto samples = samples_.try_borrow();
  if (!samples) stop("a scope's samples are in use while it draws");

  cairo_t* cr = cairo_create(target.surface());
  cairo_set_matrix(cr, &transform);
  cairo_set_miter_limit(cr, 4);

  trace_path(cr, **samples, rect, style_.range, style_.trace_width);
  set_colour(cr, style_.trace);
  cairo_set_line_width(cr, style_.trace_width);
  cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
  cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
  cairo_stroke(cr);

  if (style_.centre_line) {
    const float mid = rect.y + rect.height / 2;
    cairo_move_to(cr, rect.x, mid);
    cairo_line_to(cr, rect.x + rect.width, mid);
    set_colour(cr, style_.centre_line->colour);
    cairo_set_line_width(cr, style_.centre_line->width);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(cr);
  }
  cairo_destroy(cr);
}

}  // namespace quillframe
