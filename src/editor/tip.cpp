/*
 * Measures a line of text, places its box within the faceplate and paints both. The two placement
 * functions size the box in the same way and differ only in where they put it. The constructor
 * turns the placement into a fixed rect and pen position, which draw uses without measuring again.
 * A new text, anchor or scale therefore needs a new Tip.
 */
#include "editor/tip.h"

#include <utility>

#include "base/numeric.h"
#include "editor/panels/theme.h"
#include "ui/painter.h"
#include "ui/path.h"
#include "ui/text.h"

namespace quillframe {
namespace {

constexpr float PADDING_X = 6;  // text to box, left and right
constexpr float PADDING_Y = 3;  // text to box, top and bottom
constexpr float GAP = 4;        // control to box
constexpr float MARGIN = 2;     // box to faceplate edge
constexpr float RADIUS = 3;
constexpr float BOTTOM_GAP = 8;  // a control-less label to the faceplate's bottom edge

struct Box {
  Size size;
  float ascent = 0;
};

// Descent is subtracted, so it is expected to be negative below the baseline: a text 40 wide with
// ascent 10 and descent -3 gives a box of 52 by 19.
Box box_for(const std::string& text, const Lettering& lettering, float scale) {
  const float width = lettering.text()->width(lettering.face(), text, Tip::TEXT_SIZE, scale);
  const LineMetrics metrics = lettering.face().line_metrics(Tip::TEXT_SIZE);
  return {{width + 2 * PADDING_X, metrics.ascent - metrics.descent + 2 * PADDING_Y}, metrics.ascent};
}

// Centred on x, held 2 pixels from the right edge and, winning over that, from the left edge.
float centred_x(float centre, float width, float bounds_width) {
  // In a width of 100, a box of 52 centred on 90 would start at 64 but is held at 100 - 2 - 52 =
  // 46. A box of 120 has a right limit of -22, so the outer maximum puts it at 2 and it overruns
  // on the right.
  return nan_max(nan_min(centre - width / 2, bounds_width - MARGIN - width), MARGIN);
}

}  // namespace

Tip::Placement Tip::under(const std::string& text, const Rect& anchor, const Lettering& lettering, Size bounds,
                          float scale) {
  const Box box = box_for(text, lettering, scale);
  const float below = anchor.y + anchor.height + GAP;
  // With bounds 100 high, an anchor at y 70 of height 10 and a box of 19, below is 84 and the box
  // would end at 103, past 98. It goes above instead, at 70 - 4 - 19 = 47.
  const float y = below + box.size.height <= bounds.height - MARGIN
                      ? below
                      : nan_max(anchor.y - GAP - box.size.height, MARGIN);
  const float x = centred_x(anchor.x + anchor.width / 2, box.size.width, bounds.width);
  return {{x, y, box.size.width, box.size.height}, box.ascent};
}

Tip::Placement Tip::near_bottom(const std::string& text, const Lettering& lettering, Size bounds, float scale) {
  const Box box = box_for(text, lettering, scale);
  const float x = centred_x(bounds.width / 2, box.size.width, bounds.width);
  const float y = nan_max(bounds.height - BOTTOM_GAP - box.size.height, MARGIN);
  return {{x, y, box.size.width, box.size.height}, box.ascent};
}

// Keeps a pointer to the lettering, which must outlive the tip. The pen's y is the text's
// baseline: box top, padding, then ascent.
Tip::Tip(std::string&& text, const Lettering& lettering, const Placement& placement)
    : text_(std::move(text)),
      lettering_(&lettering),
      rect_(placement.rect),
      pen_{placement.rect.x + PADDING_X, placement.rect.y + PADDING_Y + placement.ascent} {}

// The move only binds a reference, so under can still read the text whichever argument is
// evaluated first. Were the private constructor to take its text by value, the text could be
// emptied before it is measured.
Tip::Tip(std::string text, const Rect& anchor, const Lettering& lettering, Size bounds, float scale)
    : Tip(std::move(text), lettering, under(text, anchor, lettering, bounds, scale)) {}

Tip Tip::flash(std::string text, const Lettering& lettering, Size bounds, float scale) {
  const Placement placement = near_bottom(text, lettering, bounds, scale);
  return Tip(std::move(text), lettering, placement);
}

void Tip::draw(Pixmap& target, const Transform& transform) {
  const Theme& theme = theme::current();
  const float pixel = one_pixel(transform);
  {
    // The painter's scope ends before the lettering draws on the same target, so the text lands
    // over the finished box.
    Painter painter(target, transform);
    // A stroke lies half on each side of its outline. Insetting by half a pixel keeps its outer
    // edge on rect_, so nothing is painted outside the area the tip reports.
    const Rect box{rect_.x + pixel / 2, rect_.y + pixel / 2, rect_.width - pixel, rect_.height - pixel};
    if (box.width > 0 && box.height > 0) {  // too small a box has no outline to draw
      const Path outline = rounded_rect(box, RADIUS);
      painter.fill(outline, theme[Theme::BACKGROUND].colour());
      painter.stroke(outline, theme[Theme::OUTLINE].colour(), Stroke{.width = pixel});
    }
  }
  const TextStyle style{&lettering_->face(), theme[Theme::TEXT].colour(), TEXT_SIZE};
  lettering_->text()->draw(target, text_, style, transform, pen_.x, pen_.y);
}

}  // namespace quillframe
