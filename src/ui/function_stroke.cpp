#include "ui/function_stroke.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace quillframe {
namespace {

struct Span {
  double low = INFINITY;
  double high = -INFINITY;
  bool empty() const { return !(low <= high); }
};

struct P {
  double x, y;
};

// One segment of the line, a to b with a.x <= b.x, and the lines bounding its straight band at
// any x worked out once: across the segment y lies within `half` of a.y + slope (x - a.x),
// along it within a.y - run (x - a.x) + [along_low, along_high].
struct Segment {
  P a, b;
  enum class Kind { Point, Upright, Level, Sloped } kind = Kind::Point;
  double slope = 0, half = 0, run = 0, along_low = 0, along_high = 0;

  Segment(P from, P to, double r) : a(from), b(to) {
    const double length = std::hypot(b.x - a.x, b.y - a.y);
    if (length == 0) return;
    const double ux = (b.x - a.x) / length, uy = (b.y - a.y) / length;
    if (ux == 0) {
      kind = Kind::Upright;
      along_low = std::min(a.y, b.y);
      along_high = std::max(a.y, b.y);
    } else if (uy == 0) {
      kind = Kind::Level;
      half = r;
    } else {
      kind = Kind::Sloped;
      slope = uy / ux;
      half = r / ux;
      run = ux / uy;
      along_low = std::min(0.0, length / uy);
      along_high = std::max(0.0, length / uy);
    }
  }
};

void take(Span& span, double low, double high) {
  if (low > high) return;
  if (low < span.low) span.low = low;
  if (high > span.high) span.high = high;
}

void disc_slice(const P& centre, double r, double x, Span& span) {
  const double dx = x - centre.x;
  if (dx >= -r && dx <= r) {
    const double dy = std::sqrt(r * r - dx * dx);
    take(span, centre.y - dy, centre.y + dy);
  }
}

// The vertical extent at `x` of the capsule of radius r around the segment: the hull of its end
// discs' slices and its straight band's slice (the capsule is convex, so the hull is exact). The
// start disc is the previous segment's end disc, and only the first segment's is looked at: a
// start disc that reaches x belongs to a previous segment that reaches x too.
void capsule_slice(const Segment& s, bool first, double r, double x, Span& span) {
  if (first) disc_slice(s.a, r, x, span);
  disc_slice(s.b, r, x, span);
  const double dx = x - s.a.x;
  switch (s.kind) {
    case Segment::Kind::Point:
      return;
    case Segment::Kind::Upright:
      if (dx >= -r && dx <= r) take(span, s.along_low, s.along_high);
      return;
    case Segment::Kind::Level:
      if (x >= s.a.x && x <= s.b.x) take(span, s.a.y - s.half, s.a.y + s.half);
      return;
    case Segment::Kind::Sloped: {
      const double across = s.a.y + s.slope * dx, along = s.a.y - s.run * dx;
      take(span, std::max(across - s.half, along + s.along_low), std::min(across + s.half, along + s.along_high));
      return;
    }
  }
}

// x / 255 rounded, for x up to 255 x 255.
std::uint32_t div255(std::uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

}  // namespace

bool is_uniform(const Transform& t) { return t.xy == 0 && t.yx == 0 && t.xx == t.yy && t.xx > 0; }

void stroke_function(Pixmap& target, std::span<const Point> points, float width, Colour colour,
                     const Transform& transform) {
  if (points.size() < 2 || !(width > 0)) return;
  const double scale = transform.xx;
  const double r = width * scale / 2;
  std::vector<Segment> segments;
  segments.reserve(points.size() - 1);
  const auto physical = [&](Point p) { return P{p.x * scale + transform.x0, p.y * scale + transform.y0}; };
  for (std::size_t i = 0; i + 1 < points.size(); ++i) segments.emplace_back(physical(points[i]), physical(points[i + 1]), r);

  PixelAccess pixels(target);
  const int w = pixels.width(), h = pixels.height();
  const int first = std::max(0, static_cast<int>(std::floor(segments.front().a.x - r)));
  const int last = std::min(w - 1, static_cast<int>(std::ceil(segments.back().b.x + r)));

  const auto byte = [](float c) { return static_cast<std::uint32_t>(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
  const std::uint32_t alpha = byte(colour.a);
  const std::uint32_t red = div255(byte(colour.r) * alpha), green = div255(byte(colour.g) * alpha),
                      blue = div255(byte(colour.b) * alpha);

  // Per row of the current column: the partly covered rows' coverage, and the change of the
  // fully covered rows' coverage from the row above, so each sample costs the same however
  // many rows its span covers.
  std::vector<float> edge(static_cast<std::size_t>(std::max(h, 0)) + 1, 0.0f);
  std::vector<float> step(static_cast<std::size_t>(std::max(h, 0)) + 1, 0.0f);
  constexpr float SHARE = 1.0f / FUNCTION_STROKE_SAMPLES;
  std::size_t segment = 0;  // the first segment that may still reach the current x
  for (int column = first; column <= last; ++column) {
    int top = h, bottom = -1;
    for (int k = 0; k < FUNCTION_STROKE_SAMPLES; ++k) {
      const double x = column + (k + 0.5) / FUNCTION_STROKE_SAMPLES;
      while (segment + 1 < segments.size() && segments[segment].b.x + r < x) ++segment;
      Span span;
      for (std::size_t i = segment; i < segments.size() && segments[i].a.x - r <= x; ++i) {
        capsule_slice(segments[i], i == 0, r, x, span);
      }
      if (span.empty()) continue;
      const double low = std::max(span.low, 0.0), high = std::min(span.high, static_cast<double>(h));
      if (!(low < high)) continue;
      const int r0 = static_cast<int>(low), r1 = std::min(h - 1, static_cast<int>(std::ceil(high)) - 1);
      if (r0 >= r1) {
        edge[r0] += static_cast<float>(high - low) * SHARE;
      } else {
        edge[r0] += static_cast<float>(r0 + 1 - low) * SHARE;
        edge[r1] += static_cast<float>(high - r1) * SHARE;
        step[r0 + 1] += SHARE;
        step[r1] -= SHARE;
      }
      top = std::min(top, r0);
      bottom = std::max(bottom, r1);
    }
    float full = 0;
    for (int row = top; row <= bottom; ++row) {
      full += step[row];
      const float covered = std::min(full + edge[row], 1.0f);
      step[row] = 0;
      edge[row] = 0;
      const auto m = static_cast<std::uint32_t>(covered * 255 + 0.5f);
      if (m == 0) continue;
      std::uint32_t& word = pixels.row(row)[column];
      const Pixel d = unpack_pixel(word);
      const std::uint32_t sa = div255(alpha * m);
      const std::uint32_t keep = 255 - sa;
      word = pack_pixel({static_cast<std::uint8_t>(div255(red * m) + div255(d.r * keep)),
                         static_cast<std::uint8_t>(div255(green * m) + div255(d.g * keep)),
                         static_cast<std::uint8_t>(div255(blue * m) + div255(d.b * keep)),
                         static_cast<std::uint8_t>(sa + div255(d.a * keep))});
    }
  }
}

}  // namespace quillframe
