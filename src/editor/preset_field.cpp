/*
 * Draws a preset's name between two arrows from a copy of the session's state. Update refreshes
 * that copy and reports whether it changed, and draw reads only the copy, so a session change
 * shows once update has run.
 */
#include "editor/preset_field.h"

#include "base/numeric.h"
#include "editor/editor_state.h"
#include "editor/panels/theme.h"
#include "ui/painter.h"
#include "ui/text.h"

namespace quillframe {
namespace {

constexpr float CORNER = 3;
constexpr float ARROW_BOX = 16;      // the arrows' width, at most a quarter of the field
constexpr float TEXT_GAP = 2;        // between the left arrow and the text
constexpr float MODIFIED_MARK = 8;   // the "*" sits in this width just left of the right arrow
constexpr float ARROW_STROKE = 1.2f;

}  // namespace

void preset_arrow(Pixmap& target, const Transform& transform, Colour colour, Point centre, float direction) {
  Path chevron;
  // Direction mirrors the chevron about its centre: with 1 the tip lies 1.5 to the right and the
  // open ends 1.5 to the left.
  chevron.move_to({centre.x - 1.5f * direction, centre.y - 3})
      .line_to({centre.x + 1.5f * direction, centre.y})
      .line_to({centre.x - 1.5f * direction, centre.y + 3});
  Painter(target, transform).stroke(chevron, colour, {ARROW_STROKE});
}

bool PresetField::update(const EditorState& state) {
  const PresetSession& session = state.presets();
  FieldText now{session.name, session.flash};
  // The modified flag is compared separately because it changes the drawing without changing the
  // text.
  if (now == text_ && session.modified == modified_) return false;
  text_ = std::move(now);
  modified_ = session.modified;
  return true;
}

std::string PresetField::shown() const {
  if (text_.flash) return *text_.flash;
  return text_.name.value_or("Init");
}

void PresetField::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState&) {
  const Theme& theme = theme::current();
  const float pixel = static_cast<float>(1 / transform.xx);
  {
    Painter painter(target, transform);
    const Path box = rounded_rect({rect.x + pixel / 2, rect.y + pixel / 2, rect.width - pixel, rect.height - pixel}, CORNER);
    painter.fill(box, theme[Theme::BACKGROUND].colour());
    painter.stroke(box, theme[Theme::OUTLINE].colour(), {pixel});
  }
  const Colour ink = theme[Theme::TEXT].colour();
  // Narrow fields shrink the arrow areas to leave half the width between them: a width of 40 gives
  // 10 each, a width of 100 gives 16.
  const float g = nan_min(rect.width / 4, ARROW_BOX);
  const float middle = rect.y + rect.height / 2;
  const float right = rect.x + rect.width;
  preset_arrow(target, transform, ink, {rect.x + g / 2, middle}, -1);
  preset_arrow(target, transform, ink, {right - g / 2, middle}, 1);

  const LineMetrics metrics = lettering_->face().line_metrics(TEXT_SIZE);
  // Centres the line on the middle, with descent negative: ascent 10 and descent -3 put the
  // baseline 3.5 below it.
  const float baseline = middle + (metrics.ascent + metrics.descent) / 2;
  const TextStyle style{&lettering_->face(), ink, TEXT_SIZE};
  const bool mark = !text_.flash && modified_;
  // The mark's room is taken from the name, so a long name is cut before it. In a field 100 wide
  // starting at 0, the name is clipped to 16 to 76 and the mark to 76 to 84. A flash message hides
  // the mark and gets the full width.
  const float text_end = right - g - (mark ? MODIFIED_MARK : 0);
  const TextClip clip{rect.x + g, rect.y, text_end, rect.y + rect.height};
  auto text = lettering_->text();
  text->draw_clipped(target, shown(), style, transform, rect.x + g + TEXT_GAP, baseline, clip);
  if (mark) {
    const TextClip mark_clip{text_end, rect.y, right - g, rect.y + rect.height};
    text->draw_clipped(target, "*", style, transform, text_end, baseline, mark_clip);
  }
}

}  // namespace quillframe
