/*
 * Draws the pieces the dialogs are made of and fits text into them. Labels, wrapped lines and
 * button captions all end in label, which centres the text vertically and clips it to its
 * rectangle. Wrapping builds on fitting_prefix for the cuts and on fit for the last line. Except
 * for a button's caption, widths are measured at scale 1, so a dialog can settle its line breaks
 * before it knows the transform it is drawn with.
 */
#include "editor/panels/dialog_drawing.h"

#include "base/numeric.h"
#include "editor/panels/theme.h"
#include "ui/painter.h"

namespace quillframe {
namespace {

constexpr float CORNER = 3;
constexpr float CLOSE_ARM = 0.2f;
constexpr float CLOSE_MIN_ARM = 2.5f;
constexpr float CLOSE_WIDTH = 1.4f;
constexpr float MARGIN = 2;  // centred boxes keep this far from the bounds' edges
constexpr float DOT_RADIUS = 1.2f;
constexpr float DOT_SPACING = 4;

// One axis of centred_over.
float centred(float owner_start, float owner_length, float length, float bound) {
  // An owner from 100 to 300 and a box of 260 give 100 + 100 - 130 = 70; an owner from 0 to 200
  // gives -30, which is raised to the margin of 2. If the box is larger than the bounds, the upper
  // limit is also the margin, so the box starts there and runs over the far edge.
  const float start = owner_start + owner_length / 2 - length / 2;
  return round_half_away(nan_clamp(start, MARGIN, nan_max(bound - MARGIN - length, MARGIN)));
}

}  // namespace

namespace theme {

float close_arm(const Rect& rect) {
  // A fifth of the shorter side, but no less than 2.5: a 20 by 20 rectangle gives 4, a 10 by 10
  // one would give 2 and gets 2.5.
  return nan_max(CLOSE_ARM * nan_min(rect.width, rect.height), CLOSE_MIN_ARM);
}

Path close_cross(const Rect& rect) {
  const float cx = rect.x + rect.width / 2;
  const float cy = rect.y + rect.height / 2;
  const float d = close_arm(rect);
  Path cross;
  cross.move_to({cx - d, cy - d}).line_to({cx + d, cy + d});
  cross.move_to({cx + d, cy - d}).line_to({cx - d, cy + d});
  return cross;
}

void draw_close(Pixmap& target, const Rect& rect, bool hot, const Transform& transform) {
  Painter painter(target, transform);
  // The hover background goes down first, so that the cross is drawn over it.
  if (hot) painter.fill(rounded_rect(rect, CORNER), colour(Theme::HOVER));
  painter.stroke(close_cross(rect), colour(hot ? Theme::TEXT : Theme::MUTED), {CLOSE_WIDTH, LineCap::Round});
}

}  // namespace theme

namespace dialog {

void outline_in(Pixmap& target, const Rect& rect, Colour colour, const Transform& transform, float width) {
  // A stroke lies half on each side of its path, so the path is moved in by half the width and the
  // line's outer edge meets the rectangle's edge.
  const Rect inset{rect.x + width / 2, rect.y + width / 2, rect.width - width, rect.height - width};
  Painter(target, transform).stroke(rounded_rect(inset, CORNER), colour, {width, LineCap::Butt});
}

void fill_rounded(Pixmap& target, const Rect& rect, Colour colour, const Transform& transform) {
  Painter(target, transform).fill(rounded_rect(rect, CORNER), colour);
}

std::optional<Rect> inside_corners(const Rect& r) {
  constexpr float INSET = 3;  // the rounded corners lie in this margin
  // Written as a negated test so that a NaN size gives no rectangle, just like a side of 6 or
  // less. A 260 by 74 box gives 254 by 68.
  if (!(r.width > 2 * INSET && r.height > 2 * INSET)) return std::nullopt;
  return Rect{r.x + INSET, r.y + INSET, r.width - 2 * INSET, r.height - 2 * INSET};
}

Rect centred_over(const Rect& owner, Size size, Size bounds) {
  return {centred(owner.x, owner.width, size.width, bounds.width),
          centred(owner.y, owner.height, size.height, bounds.height), size.width, size.height};
}

void dots(Pixmap& target, Colour colour, const Transform& transform, Point centre) {
  Painter painter(target, transform);
  // The centres lie at -4, 0 and 4 from the middle, so with the radius the row is 10.4 wide.
  for (const float dx : {-DOT_SPACING, 0.0f, DOT_SPACING}) {
    painter.fill_circle({centre.x + dx, centre.y}, DOT_RADIUS, colour);
  }
}

float centred_baseline(const Lettering& lettering, const Rect& rect, float size) {
  const LineMetrics metrics = lettering.face().line_metrics(size);
  // Descent counts as negative here. With ascent 9 and descent -3 the baseline falls 3 below the
  // middle, and the text reaches 6 above and 6 below it.
  return rect.y + rect.height / 2 + (metrics.ascent + metrics.descent) / 2;
}

float label(const Lettering& lettering, Pixmap& target, std::string_view text, const Rect& rect, float x,
            Colour colour, const Transform& transform) {
  const TextStyle style{&lettering.face(), colour, LABEL_SIZE};
  const TextClip clip{rect.x, rect.y, rect.x + rect.width, rect.y + rect.height};
  const float baseline = centred_baseline(lettering, rect, LABEL_SIZE);
  return lettering.text()->draw_clipped(target, text, style, transform, x, baseline, clip).x;
}

namespace {

constexpr std::string_view ELLIPSIS = "\u2026";

float width_of(const Lettering& lettering, std::string_view text) {
  return lettering.text()->width(lettering.face(), text, LABEL_SIZE, 1);
}

// The longest start of the text (cut at a character boundary) that fits the width; at least
// one character, so that every line makes progress.
std::size_t fitting_prefix(const Lettering& lettering, std::string_view text, float width) {
  std::size_t fits = 0;
  for (std::size_t end = 1; end <= text.size(); ++end) {
    // Bytes of the form 10xxxxxx continue a UTF-8 character, so a cut in front of one would split
    // it.
    if (end < text.size() && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
    if (width_of(lettering, text.substr(0, end)) > width) break;
    fits = end;
  }
  // Nothing fitted, so the first character is taken whole, with its continuation bytes. Callers
  // that need a strict fit must measure the result again.
  if (fits == 0) {
    fits = 1;
    while (fits < text.size() && (static_cast<unsigned char>(text[fits]) & 0xC0) == 0x80) ++fits;
  }
  return fits;
}

}  // namespace

std::string fit(const Lettering& lettering, std::string_view text, float width) {
  if (width_of(lettering, text) <= width) return std::string(text);
  const float room = width - width_of(lettering, ELLIPSIS);
  std::size_t cut = room > 0 ? fitting_prefix(lettering, text, room) : 0;
  // fitting_prefix returns a character even when it is too wide, so the width is checked once
  // more; if it does not fit, only the ellipsis remains.
  if (room <= 0 || width_of(lettering, text.substr(0, cut)) > room) cut = 0;
  // Spaces before the cut are dropped, so "Warm pad" cut after "Warm " reads "Warm…" without a
  // gap.
  std::string_view kept = text.substr(0, cut);
  while (kept.ends_with(' ')) kept.remove_suffix(1);
  return std::string(kept) + std::string(ELLIPSIS);
}

std::vector<std::string> wrap(const Lettering& lettering, std::string_view text, float width, std::size_t max_lines) {
  std::vector<std::string> out;
  while (!text.empty() && out.size() < max_lines) {
    while (text.starts_with(' ')) text.remove_prefix(1);
    if (text.empty()) break;
    // The last line allowed takes all the remaining text, and fit shortens it with an ellipsis if
    // it is too wide. Earlier lines are broken without one.
    if (out.size() + 1 == max_lines || width_of(lettering, text) <= width) {
      out.push_back(fit(lettering, text, width));
      break;
    }
    // The last space before the line is full, else as many characters as fit.
    const std::size_t fits = fitting_prefix(lettering, text, width);
    // One byte past the fitting part is searched too, so a word that just fills the line is kept.
    // For "Delete folder" with 6 fitting, the space at index 6 is found and the line is "Delete";
    // the loop then skips that space at the start of the rest.
    std::size_t cut = text.substr(0, fits + 1).rfind(' ');
    // A word too long for the line offers no space to break at and is cut after the last character
    // that fits.
    if (cut == std::string_view::npos || cut == 0) cut = fits;
    out.emplace_back(text.substr(0, cut));
    text.remove_prefix(cut);
  }
  return out;
}

void lines(const Lettering& lettering, Pixmap& target, const std::vector<std::string>& lines, const Rect& rect,
           Colour colour, const Transform& transform) {
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const Rect line{rect.x, rect.y + static_cast<float>(i) * LINE_H, rect.width, LINE_H};
    // Lines that would pass the bottom are left out whole; the half unit keeps rounding from
    // dropping a line that exactly fits.
    if (line.y + line.height > rect.y + rect.height + 0.5f) break;
    label(lettering, target, lines[i], line, line.x, colour, transform);
  }
}

void button(const Lettering& lettering, Pixmap& target, std::string_view caption, const Rect& rect, bool hot,
            bool is_default, const Transform& transform) {
  // The order matters: the hover colour goes over the accent, and the outline and caption go over
  // both.
  if (is_default) fill_rounded(target, rect, theme::colour(Theme::ACCENT), transform);
  if (hot) fill_rounded(target, rect, theme::colour(Theme::HOVER), transform);
  outline_in(target, rect, theme::colour(Theme::OUTLINE), transform, one_pixel(transform));
  // The caption is measured at the scale it is drawn with, so that centring uses the width it has
  // on screen.
  const float scale = static_cast<float>(scale_length(transform));
  const float width = lettering.text()->width(lettering.face(), caption, LABEL_SIZE, scale);
  label(lettering, target, caption, rect, rect.x + rect.width / 2 - width / 2, theme::colour(Theme::TEXT), transform);
}

}  // namespace dialog
}  // namespace quillframe
