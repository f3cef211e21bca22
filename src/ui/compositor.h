#pragma once
// Compositor: owns the editor's frame. It is told what changed (a control, a page, an overlay,
// the badge, the scale, everything) and, once per tick, rebuilds only the damaged rectangles of
// the caller's frame buffer bottom-up: faceplate, shown page regions, widgets, badge, overlays,
// top overlay. Everything outside the rectangles it reports is left as it was.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "ui/control_state.h"
#include "ui/damage.h"
#include "ui/density.h"
#include "ui/geom.h"
#include "ui/layout.h"
#include "ui/overlay.h"
#include "ui/pixmap.h"
#include "ui/raster_source.h"
#include "ui/widget.h"

namespace quillframe {

using WidgetList = std::vector<std::unique_ptr<Widget>>;
using OverlayList = std::vector<std::unique_ptr<Overlay>>;

// A pair that changes whenever damage was added: the number of pending rects and their
// fingerprint.
struct DamageMark {
  std::size_t count = 0;
  std::uint64_t fingerprint = 0;
  friend constexpr bool operator==(const DamageMark&, const DamageMark&) = default;
};

class Compositor {
 public:
  // One widget per layout control, in control order; stops with "one widget per control is
  // required" otherwise. Starts at scale 1 with the whole frame damaged.
  static Compositor with_widgets(const Layout& layout, WidgetList widgets);

  // max(1, layout size x scale) per axis, halves away from zero.
  PixelSize frame_size() const { return frame_size_; }
  float scale() const { return scale_; }
  // Drops every page crop and damages the whole frame at the new size.
  void set_scale(float scale);

  void damage(const PixelRect& rect);
  void damage_all();
  // Damages the control's physical rect unless an overlay's opaque rect, shrunk by one pixel,
  // holds it entirely.
  void damage_control(ControlId id);
  DamageMark damage_mark() const;
  // The control is shown and its physical rect meets pending damage.
  bool will_draw(ControlId id) const;
  std::span<const PixelRect> pending() const { return damage_.rects(); }
  // What the last render drew.
  std::span<const PixelRect> drawn() const { return drawn_; }

  // Stops with "page group {} has no page {}" for a page the group lacks.
  void show_page(std::uint16_t group, std::uint16_t page);
  std::span<const std::uint16_t> shown_pages() const { return shown_pages_; }

  void push_overlay(std::unique_ptr<Overlay> overlay);
  void pop_overlay();
  void set_overlays(OverlayList overlays);
  std::size_t overlay_count() const { return overlays_.size(); }
  // Drawn above every other overlay; null for none.
  void set_top(std::unique_ptr<Overlay> top);
  bool has_top() const { return top_ != nullptr; }

  void set_badge(std::optional<std::string> badge);
  const std::optional<std::string>& badge() const { return badge_; }

  // Housekeeping before damage is read or rendered: drops page crops made from images that
  // have since changed, and merges the damage under each overlay into one rect. Safe to repeat.
  void prepare();

  // Redraws the pending damage into `target` (the frame size, kept between calls) over the
  // faceplate, with one state per control, and gives the rects drawn; empty when nothing was
  // pending. Each rect is rebuilt with a one-pixel margin so that anti-aliased edges of its
  // neighbours come out right, but only the rect itself is written to the target.
  std::span<const PixelRect> render(Pixmap& target, RasterSource& faceplate, std::span<const ControlState> states);

 private:
  struct Crop {
    bool provisional = false;
    std::uint64_t generation = 0;
    Pixmap pixmap;  // the group's clipped region at the current scale
  };

  Compositor(const Layout& layout, WidgetList widgets);

  PixelRect physical(const Rect& rect) const { return rect.to_physical(scale_); }
  void place_groups();
  void drop_stale_crops();
  void coalesce_under_overlays();
  void cut_missing_crops();
  void build_rect(const PixelRect& d, Pixmap& target, const Pixmap& faceplate, std::span<const ControlState> states);
  void draw_controls(Pixmap& scratch, const PixelRect& w, const Transform& transform,
                     std::span<const ControlState> states);
  template <class F>
  void for_each_overlay(F&& f);

  const Layout* layout_;
  WidgetList widgets_;
  float scale_ = 1;
  PixelSize frame_size_;
  Damage damage_;
  std::vector<PixelRect> drawn_;
  std::vector<std::uint32_t> scratch_;
  std::vector<std::uint32_t> dim_save_;
  OverlayList overlays_;
  std::unique_ptr<Overlay> top_;
  std::optional<std::string> badge_;
  std::vector<std::uint16_t> shown_pages_;
  std::vector<std::vector<std::optional<Crop>>> page_crops_;  // per group, per page
  std::vector<std::optional<PixelRect>> group_rects_;         // per group; absent when off the frame
};

}  // namespace quillframe
