// How the preset browser draws: its box, the search field and close button, the two lists
// with the hovered row's menu dots, the footer, and a dragged preset's target and ghost.

#include "editor/panels/preset_browser.h"

#include "editor/editor_state.h"
#include "editor/panels/dialog_drawing.h"
#include "editor/panels/theme.h"

namespace quillframe {
namespace {

// The outline around the places row that would receive a dragged preset.
constexpr Colour DROP_MARK = Colour::from_bytes(226, 38, 46, 255);

}  // namespace

// Paints back to front: the box first, then the field and lists, and the dragged ghost last so
// that it lies over everything else.
void PresetBrowser::draw(Pixmap& target, const Transform& transform) {
  const float pixel = one_pixel(transform);
  dialog::fill_rounded(target, geometry_.rect, theme::colour(Theme::BACKGROUND), transform);
  dialog::outline_in(target, geometry_.rect, theme::colour(Theme::OUTLINE), transform, pixel);

  search_.draw(target, transform);
  // The word stands in for the search text only while the field is empty, and starts at the
  // field's own text inset.
  if (search_.len() == 0) {
    const Rect field = geometry_.search();
    dialog::label(*lettering_, target, "Search", field, field.x + TextField::INSET, theme::colour(Theme::DIM_TEXT),
                  transform);
  }
  theme::draw_close(target, geometry_.cross(), close_hot_.is_hot(0), transform);

  places_->draw(target, transform);
  presets_->draw(target, transform);
  const Colour muted = theme::colour(Theme::MUTED);
  // Dots come after both lists are drawn, as they lie on top of a row. Each list is asked
  // separately, and dots_rect places them from the row's rectangle, whose centre is passed on.
  if (const std::optional<std::size_t> row = hovered_user_place()) {
    const Rect dots = dots_rect(places_->geometry().row_rect(*row));
    dialog::dots(target, muted, transform, {dots.x + dots.width / 2, dots.y + dots.height / 2});
  }
  if (const std::optional<std::size_t> row = hovered_user_entry()) {
    const Rect dots = dots_rect(presets_->geometry().row_rect(*row));
    dialog::dots(target, muted, transform, {dots.x + dots.width / 2, dots.y + dots.height / 2});
  }

  footer_.draw(target, transform, status());

  if (drag_.dragging()) {
    const std::vector<Rect> marks = drag_rects();
    // Two rects mean a target mark followed by the ghost; a single one is the ghost alone, so no
    // outline is drawn. The ghost is present throughout a drag, which makes back() valid here.
    if (marks.size() == 2) dialog::outline_in(target, marks.front(), DROP_MARK, transform, 1);
    const Rect ghost = marks.back();
    dialog::fill_rounded(target, ghost, theme::colour(Theme::BACKGROUND), transform);
    dialog::outline_in(target, ghost, theme::colour(Theme::OUTLINE), transform, pixel);
    // Half of GHOST_PAD goes before the name, leaving the other half after it.
    dialog::label(*lettering_, target, entries_[drag_.item()].name, ghost, ghost.x + BrowserGeometry::GHOST_PAD / 2,
                  theme::colour(Theme::TEXT), transform);
  }
}

// Only list rows get the hand; the search field, the close button and the footer keep the arrow.
CursorShape PresetBrowser::cursor(Point point) const {
  if (places_->geometry().row_at(point) || presets_->geometry().row_at(point)) return CursorShape::PointingHand;
  return CursorShape::Arrow;
}

}  // namespace quillframe
