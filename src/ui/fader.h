#pragma once
// Fader and Selector: a vertical slot with a thumb; the fader lights the slot below the thumb,
// the selector marks each of its steps with a pair of ticks. The parts are shared with the
// sprite fader, which draws them when its skin has only a thumb.

#include "ui/colour.h"
#include "ui/painter.h"
#include "ui/widget.h"

namespace quillframe {

struct FaderColours {
  Colour slot = Colour::from_bytes(70, 70, 74);
  Colour value = Colour::from_bytes(255, 154, 46);
  Colour thumb = Colour::from_bytes(58, 58, 64);
  Colour thumb_hot = Colour::from_bytes(74, 74, 82);  // hovered or pressed
  Colour grip = Colour::from_bytes(236, 236, 236);
};

struct SelectorColours {
  FaderColours fader;
  Colour tick = Colour::from_bytes(150, 150, 158);
};

// Where the thumb is for a value v in 0..1: height t = min(0.25 h, 0.6 w), travel
// max(h - t, 1), top ty = y + travel x (1 - v); the slot is max(0.18 w, 1) wide.
struct FaderThumb {
  float t;
  float travel;
  float ty;
  float slot_width;

  static FaderThumb of(const Rect& rect, float v);
};

// The slot in the slot colour.
void draw_fader_slot(Painter& painter, const Rect& rect, const FaderThumb& thumb, const FaderColours& colours);
// The slot below the thumb's centre in the value colour.
void draw_fader_lit(Painter& painter, const Rect& rect, const FaderThumb& thumb, const FaderColours& colours);
// A pair of ticks at each of max(steps, 2) positions (steps below 3 count as 2), the first at
// the bottom.
void draw_selector_ticks(Painter& painter, const Rect& rect, const FaderThumb& thumb, std::uint16_t steps,
                         Colour tick);
// The thumb and its grip line, lit while pressed.
void draw_fader_thumb(Painter& painter, const Rect& rect, const FaderThumb& thumb, const ControlState& state,
                      const FaderColours& colours);

class Fader final : public Widget {
 public:
  explicit Fader(const FaderColours& colours = {}) : colours_(colours) {}
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;
  const FaderColours& colours() const { return colours_; }

 private:
  FaderColours colours_;
};

class Selector final : public Widget {
 public:
  explicit Selector(const SelectorColours& colours = {}) : colours_(colours) {}
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;
  const SelectorColours& colours() const { return colours_; }

 private:
  SelectorColours colours_;
};

}  // namespace quillframe
