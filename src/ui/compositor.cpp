/*
 * Repaints only the parts of the frame that changed. Changes to pages, overlays, the badge or
 * controls record damage rects, and render() settles these and rebuilds each one in a scratch
 * pixmap from back to front: faceplate, page crops, controls, badge, overlays, top overlay. It
 * then copies the result to the target. Page crops are cached per group and page until the scale
 * changes or a provisional one goes stale. A broken precondition, such as a target of the wrong
 * size, ends in stop().
 */
#include "ui/compositor.h"

#include <string>

#include "base/diagnostic.h"
#include "ui/asset_store.h"
#include "ui/badge.h"
#include "ui/embedded_raster.h"
#include "ui/faceplate_source.h"
#include "ui/pixel_copy.h"

namespace quillframe {
namespace {

PixelRect grown_by_one(const PixelRect& r) { return {r.x - 1, r.y - 1, r.width + 2, r.height + 2}; }

// The block of `inner` (frame coordinates) in the coordinates of a pixmap placed at `origin`.
PixelRect relative_to(const PixelRect& inner, const PixelRect& origin) {
  return {inner.x - origin.x, inner.y - origin.y, inner.width, inner.height};
}

}  // namespace

Compositor Compositor::with_widgets(const Layout& layout, WidgetList widgets) {
  // Widgets are matched to controls by position, so the counts must agree.
  if (widgets.size() != layout.controls.size()) stop("one widget per control is required");
  return Compositor(layout, std::move(widgets));
}

// Keeps a pointer to the layout, which must therefore outlive the compositor. Each page starts
// with an empty crop slot, and the whole frame starts damaged so that the first render paints all
// of it.
Compositor::Compositor(const Layout& layout, WidgetList widgets)
    : layout_(&layout),
      widgets_(std::move(widgets)),
      frame_size_(target_size(layout.size, 1.0f)),
      damage_(frame_size_),
      shown_pages_(layout.page_groups.size(), 0) {
  for (const PageGroup& group : layout.page_groups) page_crops_.emplace_back(group.pages.size());
  place_groups();
  damage_.add_all();
}

// Clips each group to the frame held by damage_, so that must have its new size first. A group
// with nothing left on the frame gets no rect.
void Compositor::place_groups() {
  group_rects_.clear();
  for (const PageGroup& group : layout_->page_groups) {
    const PixelRect clipped = intersection(physical(group.region), damage_.frame());
    group_rects_.push_back(clipped.is_empty() ? std::nullopt : std::optional<PixelRect>(clipped));
  }
}

// Crops hold pixels cut at the old scale and cannot be reused; the next render cuts those it needs
// again.
void Compositor::set_scale(float scale) {
  scale_ = scale;
  for (auto& crops : page_crops_) {
    for (std::optional<Crop>& crop : crops) crop.reset();
  }
  frame_size_ = target_size(layout_->size, scale);
  damage_.resize(frame_size_);
  place_groups();
}

void Compositor::damage(const PixelRect& rect) { damage_.add(rect); }

void Compositor::damage_all() { damage_.add_all(); }

// Visits overlays from bottom to top with top_ last, which is also the order they are painted in.
template <class F>
void Compositor::for_each_overlay(F&& f) {
  for (const std::unique_ptr<Overlay>& overlay : overlays_) f(*overlay);
  if (top_) f(*top_);
}

// Skips the repaint when a single opaque overlay covers the control completely; two overlays that
// cover it only together do not count.
void Compositor::damage_control(ControlId id) {
  if (id >= layout_->controls.size()) stop("control id outside the layout");
  const PixelRect p = physical(layout_->controls[id].rect);
  bool hidden = false;
  for_each_overlay([&](Overlay& overlay) {
    const std::optional<Rect> opaque = overlay.opaque();
    if (!opaque || hidden) return;
    const PixelRect o = physical(*opaque);
    // An opaque rect of 2 pixels or less in either direction hides nothing.
    if (o.width <= 2 || o.height <= 2) return;
    // The outermost pixel on each side is not taken as covered: an opaque rect of 100 x 50 at (10,
    // 10) hides only what lies within 98 x 48 at (11, 11).
    const PixelRect shrunk{o.x + 1, o.y + 1, o.width - 2, o.height - 2};
    hidden = contains(shrunk, p);
  });
  if (!hidden) damage_.add(p);
}

DamageMark Compositor::damage_mark() const { return {damage_.rects().size(), damage_.fingerprint()}; }

// Tests against the damage pending now and changes nothing. A control on a page that is not shown
// gives false whatever the damage.
bool Compositor::will_draw(ControlId id) const {
  if (id >= layout_->controls.size()) stop("control id outside the layout");
  const Control& control = layout_->controls[id];
  if (!is_shown(control, shown_pages_)) return false;
  const PixelRect p = physical(control.rect);
  for (const PixelRect& pending : damage_.rects()) {
    if (intersects(p, pending)) return true;
  }
  return false;
}

void Compositor::show_page(std::uint16_t group, std::uint16_t page) {
  if (group >= layout_->page_groups.size()) stop("page group index outside the layout");
  const PageGroup& g = layout_->page_groups[group];
  if (page >= g.pages.size()) stop("page group " + std::string(g.name) + " has no page " + std::to_string(page));
  // Showing the current page again costs no repaint.
  if (shown_pages_[group] == page) return;
  shown_pages_[group] = page;
  damage_.add(physical(g.region));
}

void Compositor::push_overlay(std::unique_ptr<Overlay> overlay) {
  if (!overlay) stop("an overlay is required");
  // The rect is read before the move, which leaves the pointer empty.
  damage_.add(physical(overlay->rect()));
  overlays_.push_back(std::move(overlay));
}

void Compositor::pop_overlay() {
  if (overlays_.empty()) return;
  damage_.add(physical(overlays_.back()->rect()));
  overlays_.pop_back();
}

// Damages the old rects as well as the new ones, since what lay under a removed overlay has to be
// painted again.
void Compositor::set_overlays(OverlayList overlays) {
  for (const std::unique_ptr<Overlay>& old : overlays_) damage_.add(physical(old->rect()));
  for (const std::unique_ptr<Overlay>& overlay : overlays) {
    if (!overlay) stop("an overlay is required");
    damage_.add(physical(overlay->rect()));
  }
  overlays_ = std::move(overlays);
}

// A null argument removes the top overlay.
void Compositor::set_top(std::unique_ptr<Overlay> top) {
  if (top_) damage_.add(physical(top_->rect()));
  if (top) damage_.add(physical(top->rect()));
  top_ = std::move(top);
}

void Compositor::set_badge(std::optional<std::string> badge) {
  if (badge == badge_) return;
  // The width depends on the text, so the old box must be measured before the text is replaced.
  // Going from 10 characters to 4 shrinks it from 64.5 to 28.5 logical pixels, and the rest must
  // be repainted.
  if (badge_) damage_.add(physical(badge_rect(layout_->size, *badge_)));
  badge_ = std::move(badge);
  if (badge_) damage_.add(physical(badge_rect(layout_->size, *badge_)));
}

// Dropping crops can add damage, so it comes before the merging.
void Compositor::prepare() {
  drop_stale_crops();
  coalesce_under_overlays();
}

void Compositor::drop_stale_crops() {
  const std::uint64_t generation = asset_store().generation();
  for (std::size_t g = 0; g < page_crops_.size(); ++g) {
    for (std::size_t page = 0; page < page_crops_[g].size(); ++page) {
      std::optional<Crop>& crop = page_crops_[g][page];
      // Only a provisional crop can go stale, and only once the asset store's content has changed
      // since it was cut.
      if (!crop || !crop->provisional || crop->generation == generation) continue;
      crop.reset();
      // A crop of a hidden page needs no repaint; it is cut again when that page is next shown.
      if (page == shown_pages_[g] && group_rects_[g]) damage_.add(*group_rects_[g]);
    }
  }
}

// An overlay crossing several damage rects is then drawn once, in one rect.
void Compositor::coalesce_under_overlays() {
  if (overlays_.empty() && !top_) return;
  bool merged = true;
  // Repeats until a pass merges nothing, because a merged rect is larger and may now reach under
  // another overlay.
  while (merged && damage_.rects().size() > 1) {
    merged = false;
    // The call stands left of the || so that it runs for each overlay, even after an earlier one
    // has merged.
    for_each_overlay([&](Overlay& overlay) { merged = damage_.merge_under(physical(overlay.rect())) || merged; });
  }
}

// Fills the slot of the shown page in each group; other pages wait until they are shown.
void Compositor::cut_missing_crops() {
  for (std::size_t g = 0; g < page_crops_.size(); ++g) {
    const PageGroup& group = layout_->page_groups[g];
    const std::uint16_t page = shown_pages_[g];
    std::optional<Crop>& crop = page_crops_[g][page];
    if (crop) continue;
    // Asks for the images of all the group's pages, not just the shown one.
    for (const Raster* image : group.pages) {
      if (!image) stop("a page group lists a page without an image");
      EmbeddedRaster(*image, FACEPLATE_BACKGROUND).want(scale_);
    }
    if (!group_rects_[g]) stop("a page group's region is on the faceplate");
    const PixelRect region = *group_rects_[g];
    std::optional<Pixmap> pixmap = Pixmap::create(region.width, region.height);
    if (!pixmap) stop("a page group's region is not empty");
    EmbeddedRaster source(*group.pages[page], FACEPLATE_BACKGROUND);
    const Pixmap& image = source.faceplate(scale_);
    copy_pixels(image, region, *pixmap, 0, 0);
    // Read after faceplate(), so that it describes the image just copied. The generation is kept
    // for provisional crops alone, as no other crop is compared by it.
    const EmbeddedRaster::EntryInfo entry = source.last_entry();
    crop = Crop{entry.provisional, entry.provisional ? entry.generation : 0, std::move(*pixmap)};
  }
}

// Writes only the damaged rects, so the target must still hold the previous frame. The returned
// span views drawn_ and is valid until the next render; when it is empty the target was not
// touched.
std::span<const PixelRect> Compositor::render(Pixmap& target, RasterSource& faceplate,
                                              std::span<const ControlState> states) {
  if (static_cast<std::int64_t>(target.width()) != frame_size_.width ||
      static_cast<std::int64_t>(target.height()) != frame_size_.height) {
    stop("render target must match Compositor::frame_size()");
  }
  if (states.size() != widgets_.size()) stop("one state per control");
  drawn_.clear();
  prepare();
  if (damage_.empty()) return drawn_;
  cut_missing_crops();
  const Pixmap& background = faceplate.faceplate(scale_);
  // The background may be larger than the frame, unlike the target, which must match it exactly.
  if (static_cast<std::int64_t>(background.width()) < frame_size_.width ||
      static_cast<std::int64_t>(background.height()) < frame_size_.height) {
    stop("the faceplate image must cover the frame");
  }
  damage_.take(drawn_);
  for (const PixelRect& d : drawn_) build_rect(d, target, background, states);
  return drawn_;
}

// Builds the rect with one extra pixel on each side, clipped to the frame, and copies back only
// the rect itself. Damage of 20 x 20 at (10, 10) is built as 22 x 22 at (9, 9); at the corner (0,
// 0) it is 21 x 21.
void Compositor::build_rect(const PixelRect& d, Pixmap& target, const Pixmap& faceplate,
                            std::span<const ControlState> states) {
  const PixelRect w = intersection(grown_by_one(d), damage_.frame());
  if (w.is_empty()) stop("damage is on the frame");
  const std::size_t words = static_cast<std::size_t>(w.width) * static_cast<std::size_t>(w.height);
  // The buffer holds one 32-bit word per pixel and only grows, so later rects reuse it.
  if (scratch_.size() < words) scratch_.resize(words);
  std::optional<Pixmap> scratch =
      Pixmap::wrap(reinterpret_cast<unsigned char*>(scratch_.data()), w.width, w.height, w.width * 4);
  if (!scratch) stop("the scratch rectangle fits a pixmap");

  // Covers the whole scratch area, so pixels left from an earlier rect need no clearing.
  copy_pixels(faceplate, w, *scratch, 0, 0);
  for (std::size_t g = 0; g < group_rects_.size(); ++g) {
    const std::optional<Crop>& crop = page_crops_[g][shown_pages_[g]];
    if (!group_rects_[g] || !crop) continue;
    const PixelRect part = intersection(*group_rects_[g], w);
    if (part.is_empty()) continue;
    // The source block is counted from the crop's corner and the destination from the scratch
    // corner.
    copy_pixels(crop->pixmap, relative_to(part, *group_rects_[g]), *scratch, part.x - w.x, part.y - w.y);
  }

  // The shift by -w makes frame position (w.x, w.y) land on the scratch pixmap's origin.
  const Transform transform = uniform_transform(scale_, -w.x, -w.y);
  draw_controls(*scratch, w, transform, states);
  if (badge_ && intersects(physical(badge_rect(layout_->size, *badge_)), w)) {
    draw_badge(*scratch, transform, layout_->size, *badge_);
  }
  for_each_overlay([&](Overlay& overlay) {
    if (intersects(physical(overlay.rect()), w)) overlay.draw(*scratch, transform);
  });
  // In scratch coordinates the rect usually starts at (1, 1), or at 0 along a frame edge where no
  // margin was added.
  copy_pixels(*scratch, relative_to(d, w), target, d.x, d.y);
}

// Paints in layout order, so a later control covers an earlier one where they overlap. The widget
// is found by position but the state by the control's id.
void Compositor::draw_controls(Pixmap& scratch, const PixelRect& w, const Transform& transform,
                               std::span<const ControlState> states) {
  for (std::size_t i = 0; i < layout_->controls.size(); ++i) {
    const Control& control = layout_->controls[i];
    if (!is_shown(control, shown_pages_)) continue;
    const PixelRect p = physical(control.rect);
    if (!intersects(p, w)) continue;
    if (control.id >= states.size()) stop("control id outside the states");
    const ControlState& state = states[control.id];
    Widget& widget = *widgets_[i];
    const bool blend = state.dimmed && !widget.draws_dimmed();
    const PixelRect under = relative_to(intersection(p, w), w);
    // The pixels under the control are saved before it draws, because blend_dimmed() needs them
    // afterwards. A widget that draws its own dimmed look skips both steps.
    if (blend) save_pixels(scratch, under, dim_save_);
    widget.draw(scratch, control.rect, transform, state);
    if (blend) blend_dimmed(scratch, under, dim_save_);
    // Comes after the blending, so the mark itself is not dimmed.
    draw_control_mark(scratch, control.rect, transform, state.mark);
  }
}

}  // namespace quillframe
