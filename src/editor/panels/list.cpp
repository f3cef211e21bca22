/*
 * Draws and drives a scrolling list. Drawing, hit-testing and scrolling take their positions from
 * a ListGeometry rebuilt out of the rect, item count and current scroll, so what is seen and what
 * is hit agree. A press on a row makes it active and remembers it, and the release hands it to the
 * owner's action only if it is still over that row. A press on the bar starts a thumb drag or
 * pages instead. Keys move the active row and then scroll it into view.
 */
#include "editor/panels/list.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <variant>

#include "base/diagnostic.h"
#include "editor/panels/dialog_drawing.h"
#include "editor/panels/theme.h"
#include "ui/painter.h"

namespace quillframe {
namespace {

constexpr float TEXT_END_GAP = 4;  // between a row's text and the row's right edge

constexpr float CORNER = 3;

Path plain_rect(const Rect& r) {
  Path path;
  path.move_to({r.x, r.y})
      .line_to({r.x + r.width, r.y})
      .line_to({r.x + r.width, r.y + r.height})
      .line_to({r.x, r.y + r.height})
      .close();
  return path;
}

// The box's outline path, inset by half a physical pixel so that a one-pixel line stays inside.
Path box_path(const Rect& r, float pixel) {
  // With a pixel of 0.5, a rect from 0 to 100 gives a path from 0.25 to 99.75, and the 0.5 wide
  // stroke then covers exactly 0 to 100.
  return rounded_rect({r.x + pixel / 2, r.y + pixel / 2, r.width - pixel, r.height - pixel}, CORNER);
}

}  // namespace

List::List(Rect rect, std::vector<std::string> items, Choose choose)
    : rect_(rect), items_(std::move(items)), choose_(std::move(choose)), lettering_(&lettering()) {}

// Keeps active_ below items_.size(), which key and navigate rely on when they index and subtract.
// With 3 items, row 3 becomes none.
void List::set_active(std::optional<std::size_t> row) {
  active_ = row && *row < items_.size() ? row : std::nullopt;
}

void List::set_scroll(float scroll) { scroll_ = geometry().clamp_scroll(scroll); }

// All marks are checked before they are stored, because draw_row casts a mark to a theme slot
// without testing it.
void List::set_marks(std::vector<std::uint8_t> marks) {
  for (const std::uint8_t m : marks) {
    if (m >= Theme::SLOTS) stop("a list mark names no theme colour");
  }
  marks_ = std::move(marks);
}

void List::set_icon(Icon icon) { icon_ = std::move(icon); }

std::uint8_t List::mark(std::size_t row) const { return row < marks_.size() ? marks_[row] : 0; }

void List::fill(Pixmap& target, const Rect& rect, Colour colour, const Transform& transform) {
  Painter(target, transform).fill(plain_rect(rect), colour);
}

void List::draw(Pixmap& target, const Transform& transform) {
  const ListGeometry g = geometry();
  const Path box = box_path(rect_, one_pixel(transform));
  Painter(target, transform).fill(box, theme::colour(Theme::BACKGROUND));

  const float bottom = g.content.y + g.content.height;
  // Starts at the row the scroll cuts through and ends at the first row below the content. With 54
  // of content height and a scroll of 9, rows 0 to 3 are drawn, the first and last in part.
  for (std::size_t row = g.first_visible(); row < items_.size() && g.row_top(row) < bottom; ++row) {
    draw_row(target, transform, g, row);
  }

  if (g.has_bar()) {
    fill(target, g.track, theme::colour(Theme::TRACK), transform);
    const Rect thumb{g.track.x, g.thumb_top, g.track.width, g.thumb_bottom - g.thumb_top};
    fill(target, thumb, theme::colour(Theme::THUMB), transform);
  }
  // Stroked last so that the row fills and the bar cannot cover the outline.
  Painter(target, transform).stroke(box, theme::colour(Theme::OUTLINE), {one_pixel(transform), LineCap::Butt});
}

void List::draw_row(Pixmap& target, const Transform& transform, const ListGeometry& g, std::size_t row) {
  const Rect box = g.row_rect(row);
  // The active row wins over the hovered one when they are the same row.
  if (active_ == row) {
    fill(target, box, theme::colour(Theme::ACCENT), transform);
  } else if (hover_.is_hot(row)) {
    fill(target, box, theme::colour(Theme::HOVER), transform);
  }
  const std::uint8_t m = mark(row);
  if (icon_) {
    // The icon action is given no clip, so a row that is partly scrolled out keeps its clipped
    // text but shows no icon.
    if (const std::optional<Rect> icon = g.icon_box(row)) {
      icon_(target, *icon, row, theme::colour(static_cast<Theme::Slot>(m)), transform);
    }
  }
  // Centred in the whole row, not in the part of it that shows.
  const Rect whole{box.x, g.row_top(row), box.width, ListGeometry::ROW};
  const float baseline = dialog::centred_baseline(*lettering_, whole, ListGeometry::TEXT_SIZE);
  // A mark other than 0 only dims the text; the mark's own colour goes to the icon.
  const TextStyle style{&lettering_->face(), theme::colour(m == 0 ? Theme::TEXT : Theme::DIM_TEXT),
                        ListGeometry::TEXT_SIZE};
  const TextClip clip{box.x, box.y, box.x + box.width, box.y + box.height};
  // A row too long for the list ends in "…" rather than mid-letter at its edge.
  const float x = g.text_x(bool{icon_});
  // In a 150 wide list at x 0 without bar or icons, the row ends at 149 and the text starts at 9,
  // which leaves 136 for it.
  const std::string shown = dialog::fit(*lettering_, items_[row], box.x + box.width - x - TEXT_END_GAP);
  lettering_->text()->draw_clipped(target, shown, style, transform, x, baseline, clip);
}

CursorShape List::cursor(Point point) const {
  return geometry().row_at(point) ? CursorShape::PointingHand : CursorShape::Arrow;
}

std::optional<Rect> List::opaque() const { return dialog::inside_corners(rect_); }

Reply List::input(const RawInput& input, EditorState& state) {
  if (const auto* e = std::get_if<RawPress>(&input.kind)) return press(e->position);
  if (const auto* e = std::get_if<RawRelease>(&input.kind)) return release(e->position, state);
  if (const auto* e = std::get_if<RawMove>(&input.kind)) return move(e->position);
  if (const auto* e = std::get_if<RawWheel>(&input.kind)) return wheel(e->delta.dy);
  if (const auto* e = std::get_if<RawKey>(&input.kind)) return key(*e, state);
  return Reply::none();
}

Reply List::press(Point p) {
  const ListGeometry g = geometry();
  // The thumb lies within the bar's zone, so it is tested first; otherwise a press on it would
  // page.
  if (g.on_thumb(p)) {
    pressed_.reset();
    // Keeps where the drag began, so move works from the start and not from the last step, and
    // overshoot past either end does not add up.
    drag_ = Drag{p.y, scroll_};
    return Reply::redraw();
  }
  if (g.in_zone(p)) {
    pressed_.reset();
    scroll_ = g.paged(p.y < g.thumb_top);
    return Reply::redraw();
  }
  pressed_ = g.row_at(p);
  if (!pressed_) return Reply::none();
  active_ = pressed_;
  return Reply::redraw();
}

Reply List::release(Point p, EditorState& state) {
  // Cleared on every path and before the owner's action runs, so one press leads to at most one
  // choice.
  const std::optional<std::size_t> pressed = std::exchange(pressed_, std::nullopt);
  if (drag_) {
    drag_.reset();
    return Reply::redraw();
  }
  if (pressed && geometry().row_at(p) == pressed) return choose(*pressed, state);
  return Reply::none();
}

Reply List::move(Point p) {
  const ListGeometry g = geometry();
  if (drag_) {
    // Holds because a drag begins only on a thumb, and the rect and items that decide whether
    // there is a bar are set only in the constructor.
    if (!g.has_bar()) stop("dragging implies a bar");
    const float target = drag_->start_scroll + (p.y - drag_->start_y) * g.drag_ratio();
    // A pointer at no finite place leaves the scroll where it is.
    if (std::isfinite(target)) scroll_ = g.clamp_scroll(target);
    return Reply::redraw();
  }
  // Not reached during a drag, so the highlight stays put while the thumb moves.
  return Reply::damage_if_any(hover_.set(g.row_at(p), [&](std::size_t row) { return g.row_rect(row); }));
}

Reply List::wheel(float lines) {
  // Positive lines move towards the top: 2 lines lower the scroll by 36.
  const float scroll = scroll_ - lines * ListGeometry::ROW;
  if (!std::isfinite(scroll)) return Reply::none();
  const float held = geometry().clamp_scroll(scroll);
  // At either end the clamped scroll equals the current one, and no redraw is asked for.
  if (held == scroll_) return Reply::none();
  scroll_ = held;
  return Reply::redraw();
}

Reply List::key(const RawKey& key, EditorState& state) {
  // Empty lists must stop here, because navigate takes the item count less one, which would wrap
  // around at zero.
  if (!key.pressed || items_.empty()) return Reply::none();
  if (key.key.kind == Key::Kind::Enter) return active_ ? choose(*active_, state) : Reply::none();
  const std::optional<std::size_t> row = navigate(key.key);
  if (!row) return Reply::none();
  active_ = row;
  scroll_ = geometry().scrolled_to(*row);
  return Reply::redraw();
}

// Without an active row, every navigation key but End goes to row 0.
std::optional<std::size_t> List::navigate(Key key) const {
  const std::size_t last = items_.size() - 1;
  const std::size_t page = geometry().page_rows();
  switch (key.kind) {
    case Key::Kind::ArrowUp:
      return active_ && *active_ > 0 ? *active_ - 1 : 0;
    case Key::Kind::ArrowDown:
      return active_ ? std::min(*active_ + 1, last) : 0;
    case Key::Kind::Home:
      return 0;
    case Key::Kind::End:
      return last;
    case Key::Kind::PageUp:
      // Compared before subtracting, since the indices are unsigned: row 3 with a page of 5 goes
      // to 0.
      return active_ && *active_ > page ? *active_ - page : 0;
    case Key::Kind::PageDown:
      // Tests the distance left, so the sum cannot pass the end: from row 5 of 0 to 9 with a page
      // of 5, 4 is not more than 5 and the result is 9.
      return active_ ? (last - *active_ > page ? *active_ + page : last) : 0;
    default:
      return std::nullopt;
  }
}

Reply List::choose(std::size_t row, EditorState& state) { return choose_ ? choose_(row, state) : Reply::none(); }

}  // namespace quillframe
