/*
 * Builds the list that opens from a drop-down control. The choices are collected and measured
 * first, because their widest text decides the width and their number decides the height and the
 * side of the control the list goes on. Row numbers and parameter values are the same numbers
 * here: choosing row 2 sets the value 2, and the current value picks the active row.
 */
#include "editor/dropdown_menu.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "base/diagnostic.h"
#include "base/numeric.h"
#include "editor/dropdown_field.h"
#include "editor/editor_state.h"
#include "ui/lettering.h"
#include "ui/text.h"

namespace quillframe::dropdown {
namespace {

constexpr float TEXT_SIZE = 11;
constexpr float TEXT_ROOM = 26;  // the text's inset and the room for a scroll bar
constexpr float EDGE = 2;        // menu to faceplate edge
constexpr float GAP = 2;         // control to menu
constexpr std::size_t FEW_ROWS = 4;

struct Placement {
  float top = 0;
  float height = 0;
};

// Counts whole rows after taking off the frame: a space of 100 gives 94 / 18, so 5 rows. The
// result is at least one row, even when the space is too small or negative, and the test before
// the cast keeps negative numbers out of the unsigned type.
std::size_t rows_fitting(float space, std::size_t wanted) {
  const float rows = std::floor((space - FRAME) / ROW);
  const std::size_t fit = rows >= 1 ? saturate_cast<std::size_t>(rows) : 1;
  return std::min(wanted, fit);
}

// Below the control when that has the most room or room for a few rows, else above it.
Placement vertical(const Rect& control, float faceplate_height, std::size_t wanted) {
  const float below = control.y + control.height + GAP;
  const float space_below = faceplate_height - EDGE - below;
  // The 4 is EDGE plus GAP, so a menu that fits above the control keeps both distances.
  const float space_above = control.y - 4;
  const std::size_t rows_below = rows_fitting(space_below, wanted);
  // With 12 rows wanted, 96 below and 196 above, 5 rows fit below; that is at least FEW_ROWS, so
  // the menu stays below although there is more room above.
  if (space_below >= space_above || rows_below >= std::min(wanted, FEW_ROWS)) {
    return {below, static_cast<float>(rows_below) * ROW + FRAME};
  }
  const float height = static_cast<float>(rows_fitting(space_above, wanted)) * ROW + FRAME;
  return {control.y - GAP - height, height};
}

}  // namespace

std::unique_ptr<List> menu(const EditorState& state, ControlId control, std::uint32_t param, float scale) {
  const Layout& layout = state.layout();
  if (control >= layout.controls.size()) stop("a drop-down menu for a control outside the layout");
  if (param >= state.model().size()) stop("a drop-down menu for a parameter outside the table");
  const Rect& at = layout.controls[control].rect;
  const Size faceplate = layout.size;

  std::vector<std::string> items;
  float widest = 0;
  for (const std::string_view choice : choices_of(state.model().spec(param))) {
    items.emplace_back(choice);
    widest = nan_max(widest, lettering().text()->width(lettering().face(), choice, TEXT_SIZE, scale));
  }
  const std::size_t n = items.size();
  const float width = nan_min(nan_max(widest + TEXT_ROOM, at.width), faceplate.width - 4);
  // A parameter without choices still gets the height of one row.
  const Placement place = vertical(at, faceplate.height, n == 0 ? 1 : std::min(n, MAX_ROWS));
  const float x = nan_max(nan_min(at.x, faceplate.width - EDGE - width), EDGE);

  // Only the parameter's index is captured; the editor state is the one handed in when a row is
  // chosen.
  auto list = std::make_unique<List>(Rect{x, place.top, width, place.height}, std::move(items),
                                     [param](std::size_t row, EditorState& editor) {
                                       EditScope edit = editor.edit();
                                       edit->begin(param);
                                       edit->set(param, static_cast<float>(row));
                                       edit->end(param);
                                       return Reply::close();
                                     });
  const float value = state.model().value(param);
  // Negative values are caught before the rounding to an unsigned type. A value past the last
  // choice leaves the list with no active row and no scroll set.
  const std::size_t current = value < 0 ? 0 : round_to<std::size_t>(value);
  if (current < n) {
    const float visible = place.height - FRAME;
    const float overflow = nan_max(static_cast<float>(n) * ROW - visible, 0.0f);
    // With 20 choices and 12 rows visible, visible is 216 and overflow 144. Row 10 scrolls to 180
    // - 99 = 81, which centres it; row 19 would ask for 243 and is held at 144, the end of the
    // list.
    const float centred = nan_max(static_cast<float>(current) * ROW - (visible - ROW) / 2, 0.0f);
    list->set_active(current);
    list->set_scroll(nan_min(overflow, centred));
  }
  return list;
}

}  // namespace quillframe::dropdown
