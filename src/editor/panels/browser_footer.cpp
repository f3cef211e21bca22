/*
 * Decides which actions the browser's footer offers, measures their labels and has the geometry
 * lay out a button for each. Actions and buttons are parallel lists fixed at construction, so an
 * index from at() names the same entry in both. Drawing uses those rects again and fits the status
 * text into the room they leave.
 */
#include "editor/panels/browser_footer.h"

#include "editor/panels/dialog_drawing.h"
#include "editor/panels/theme.h"
#include "editor/preset_io.h"

namespace quillframe {

std::string_view label_of(BrowserAction action) {
  switch (action) {
    case BrowserAction::Export: return "Export";
    case BrowserAction::Import: return "Import";
    case BrowserAction::Share: return "Share";
    case BrowserAction::Random: return "Random";
    case BrowserAction::Init: return "Init";
    case BrowserAction::Save: return "Save";
    case BrowserAction::SaveAs: return "Save As\u2026";
  }
  // Reached only for a value outside the enumerators.
  return "";
}

BrowserFooter::BrowserFooter(const BrowserGeometry& geometry, const PresetIo* io, const Lettering& lettering)
    : geometry_(geometry), lettering_(&lettering) {
  // Without preset services the footer starts at Random and has four buttons. With them it has
  // six, or seven when sharing is possible too.
  if (io) {
    actions_ = {BrowserAction::Export, BrowserAction::Import};
    if (io->can_share()) actions_.push_back(BrowserAction::Share);
  }
  actions_.insert(actions_.end(), {BrowserAction::Random, BrowserAction::Init, BrowserAction::Save,
                                   BrowserAction::SaveAs});
  std::vector<float> widths;
  for (const BrowserAction action : actions_) {
    // Measured at scale 1 because the layout is in logical coordinates; the transform scales it
    // when drawing.
    widths.push_back(lettering.text()->width(lettering.face(), label_of(action), dialog::LABEL_SIZE, 1));
  }
  buttons_ = geometry_.footer(widths);
}

// Past the end this gives an empty rect instead of reading outside the list.
Rect BrowserFooter::button(std::size_t index) const { return index < buttons_.size() ? buttons_[index] : Rect{}; }

std::optional<std::size_t> BrowserFooter::at(Point p) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].contains(p)) return i;
  }
  return std::nullopt;
}

void BrowserFooter::draw(Pixmap& target, const Transform& transform, const std::optional<std::string>& status) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    dialog::button(*lettering_, target, label_of(actions_[i]), buttons_[i], hot_.is_hot(i), false, transform);
  }
  if (status) {
    // Two lines fit the band: a longer status wraps onto the second, and past it ends in "…".
    const Rect band = geometry_.status(buttons_);
    // The band's width depends on where the first button starts, so the more buttons there are,
    // the sooner a status wraps.
    const std::vector<std::string> lines = dialog::wrap(*lettering_, *status, band.width, 2);
    if (lines.size() <= 1) {
      // An empty status may wrap to no lines at all, hence the check before front().
      dialog::label(*lettering_, target, lines.empty() ? "" : lines.front(), band, band.x, theme::colour(Theme::TEXT),
                    transform);
    } else {
      // Centres the two lines as one block: half of the height they leave free goes above them.
      const float top = band.y + (band.height - 2 * dialog::LINE_H) / 2;
      dialog::lines(*lettering_, target, lines, {band.x, top, band.width, 2 * dialog::LINE_H},
                    theme::colour(Theme::TEXT), transform);
    }
  }
}

}  // namespace quillframe
