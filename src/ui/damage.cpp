/*
 * Collects the rectangles of a frame that await redrawing and hands them over in one go. New rects
 * enter the list only through add, so resizing and merging keep its clipping and nesting rules
 * too.
 */
#include "ui/damage.h"

#include <algorithm>
#include <limits>

namespace quillframe {
namespace {

// Without the cap, a size above the signed 32-bit maximum would turn into a negative extent.
std::int32_t frame_extent(std::uint32_t pixels) {
  return static_cast<std::int32_t>(std::min<std::uint32_t>(pixels, std::numeric_limits<std::int32_t>::max()));
}

PixelRect bounding_box(const PixelRect& a, const PixelRect& b) {
  const std::int32_t left = std::min(a.x, b.x);
  const std::int32_t top = std::min(a.y, b.y);
  const std::int64_t right = std::max(a.right(), b.right());
  const std::int64_t bottom = std::max(a.bottom(), b.bottom());
  constexpr std::int64_t MAX = std::numeric_limits<std::int32_t>::max();
  return {left, top, static_cast<std::int32_t>(std::min(right - left, MAX)),
          static_cast<std::int32_t>(std::min(bottom - top, MAX))};
}

}  // namespace

PixelRect Damage::frame() const { return {0, 0, frame_extent(frame_.width), frame_extent(frame_.height)}; }

void Damage::resize(PixelSize frame) {
  frame_ = frame;
  add_all();
}

void Damage::add(const PixelRect& r) {
  const PixelRect clipped = intersection(r, frame());
  if (clipped.is_empty()) return;
  // This test comes first, so a duplicate returns here and leaves the list and its fingerprint
  // untouched.
  if (std::any_of(rects_.begin(), rects_.end(), [&](const PixelRect& p) { return contains(p, clipped); })) return;
  std::erase_if(rects_, [&](const PixelRect& p) { return contains(clipped, p); });
  rects_.push_back(clipped);
}

void Damage::add_all() {
  rects_.clear();
  add(frame());
}

bool Damage::merge_under(const PixelRect& area) {
  std::vector<PixelRect> under;
  for (const PixelRect& p : rects_) {
    if (intersects(p, area)) under.push_back(p);
  }
  // After a merge only the box still meets the area, so repeating the call changes nothing and
  // gives false.
  if (under.size() < 2) return false;
  std::erase_if(rects_, [&](const PixelRect& p) { return intersects(p, area); });
  PixelRect box = under.front();
  // The box also covers gaps: 10 x 10 rects at x 0 and x 20 become one 30 x 10 rect.
  for (const PixelRect& p : under) box = bounding_box(box, p);
  add(box);
  return true;
}

void Damage::take(std::vector<PixelRect>& into) {
  // Swapping gives the caller's old buffer back to the list, so its capacity is reused; the clear
  // drops the stale rects that came with it.
  into.swap(rects_);
  rects_.clear();
}

std::uint64_t Damage::fingerprint() const {
  std::uint64_t h = 0;
  for (const PixelRect& r : rects_) {
    const auto x = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.x));
    const auto y = static_cast<std::uint64_t>(static_cast<std::int64_t>(r.y));
    const auto w = static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.width));
    const auto rh = static_cast<std::uint64_t>(static_cast<std::uint32_t>(r.height));
    h = h * 31 + (x ^ (y << 16) ^ (w << 32) ^ (rh << 48));
  }
  return h;
}

}  // namespace quillframe
