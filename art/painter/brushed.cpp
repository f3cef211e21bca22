/*
 * Adds repeatable horizontal streaks to the pixels already on a Cairo image surface. For each row,
 * hashed noise is smoothed into streaks, then mixed with one offset for the whole row and a fine
 * one per pixel. The sum goes equally to red, green and blue, so mainly the brightness changes.
 * Every value depends only on position and settings, so the same input gives the same picture. The
 * pixels are edited in place without Cairo's knowledge, hence the flush before and the mark-dirty
 * after.
 */
#include "brushed.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace quenbury::art {
namespace {

// A repeatable value in -1..1 for one grain of the surface (a 64-bit integer hash).
double grain(std::uint64_t x, std::uint64_t y, std::uint64_t seed) {
  std::uint64_t z = (x * 0x9E3779B97F4A7C15ull) ^ (y * 0xC2B2AE3D27D4EB4Full) ^ (seed * 0x165667B19E3779F9ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  z ^= z >> 31;
  // The top 53 bits divided by 2^52 give 0 up to just below 2, so the result runs from -1 to just
  // below 1.
  return static_cast<double>(z >> 11) / static_cast<double>(1ull << 52) - 1.0;
}

// Running mean over `radius` on either side, edges clamped.
void smooth(std::vector<double>& line, int radius) {
  const int n = static_cast<int>(line.size());
  // prefix[i] is the sum of the first i values. It makes every window one subtraction, whatever
  // the radius, and lets the line be overwritten in place.
  std::vector<double> prefix(line.size() + 1, 0.0);
  for (int i = 0; i < n; ++i) prefix[static_cast<size_t>(i) + 1] = prefix[static_cast<size_t>(i)] + line[static_cast<size_t>(i)];
  for (int i = 0; i < n; ++i) {
    const int a = std::max(0, i - radius);
    const int b = std::min(n, i + radius + 1);
    // Near an end the window shrinks and the divisor with it: with radius 3, index 0 averages the
    // four values 0..3.
    line[static_cast<size_t>(i)] = (prefix[static_cast<size_t>(b)] - prefix[static_cast<size_t>(a)]) / (b - a);
  }
}

unsigned char shifted(unsigned char channel, double delta) {
  // Clamped before narrowing: 250 + 10 would otherwise wrap round to 4 instead of stopping at 255.
  return static_cast<unsigned char>(std::clamp(std::lround(channel + delta), 0l, 255l));
}

}  // namespace

void brush(cairo_surface_t* surface, double scale, const Brushing& brushing) {
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int width = cairo_image_surface_get_width(surface);
  const int height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  // Half a streak in device pixels, at least 1: length 40 at scale 2 gives radius 40, a window of
  // 81 pixels.
  const int radius = std::max(1, static_cast<int>(std::lround(brushing.streak_length * scale / 2)));
  // A mean of n values in -1..1 spreads about 1/sqrt(3n); bring the streaks back to full swing.
  const double streak_gain = std::sqrt(3.0 * (2 * radius + 1)) * 0.5;

  std::vector<double> streak(static_cast<size_t>(width));
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) streak[static_cast<size_t>(x)] = grain(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y), brushing.seed);
    smooth(streak, radius);
    // The second pass turns the flat average into one weighted towards the middle, so streaks fade
    // in and out softly.
    smooth(streak, radius);
    const double row = grain(0x5EED, static_cast<std::uint64_t>(y), brushing.seed + 1);
    auto* pixels = reinterpret_cast<std::uint32_t*>(data + static_cast<std::ptrdiff_t>(y) * stride);
    for (int x = 0; x < width; ++x) {
      const double fine = grain(static_cast<std::uint64_t>(x), static_cast<std::uint64_t>(y), brushing.seed + 2);
      // The weights add up to 1, but the amplified streak can pass 1 by itself; the clamp keeps
      // the change within the strength.
      const double value = std::clamp(0.55 * streak[static_cast<size_t>(x)] * streak_gain + 0.3 * row + 0.15 * fine, -1.0, 1.0);
      const double delta = value * brushing.strength;
      // Opaque ARGB32: alpha in the top byte, then red, green, blue.
      const std::uint32_t p = pixels[x];
      const auto r = shifted(static_cast<unsigned char>(p >> 16), delta);
      const auto g = shifted(static_cast<unsigned char>(p >> 8), delta);
      const auto b = shifted(static_cast<unsigned char>(p), delta);
      // Alpha is carried over untouched. Adding to the stored channels is right only on an opaque
      // surface, where premultiplied and plain colour are equal.
      pixels[x] = (p & 0xFF000000u) | (static_cast<std::uint32_t>(r) << 16) | (static_cast<std::uint32_t>(g) << 8) | b;
    }
  }
  cairo_surface_mark_dirty(surface);
}

}  // namespace quenbury::art
