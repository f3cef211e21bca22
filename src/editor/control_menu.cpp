/*
 * Builds the right-press menu of a control and carries out its commands. The editor's own three
 * rows and the host's entries are gathered into one vector of rows, from which the labels, the
 * dimming marks and the width are derived. The list's callback keeps a copy of that vector, so a
 * chosen index leads back to the row it was made from. Editor commands run at once through
 * run_menu_command, while a chosen host entry is only queued in the editor's control menus.
 */
#include "editor/control_menu.h"

#include <algorithm>
#include <vector>

#include "base/numeric.h"
#include "editor/editor_state.h"
#include "editor/panels/menu_place.h"
#include "editor/panels/theme.h"
#include "ui/lettering.h"
#include "ui/text.h"

namespace quillframe {
namespace {

constexpr float TEXT_SIZE = 11;
constexpr float TEXT_ROOM = 26;  // the text's inset and the room for a scroll bar

// One row of the menu and what choosing it does.
struct Row {
  std::string label;
  bool enabled;
  std::optional<MenuCommand> command;
  std::optional<std::uint32_t> host_action;
};

}  // namespace

// Counts distinct parameters, not changes: changes to parameters 3, 3 and 5 read "2 changes", and
// two changes to 3 alone give its name. A single index outside params has no name to show, so it
// too is given as a count.
std::string step_name(const UndoStep& step, std::span<const ParamSpec> params) {
  std::vector<std::uint32_t> changed;
  for (const Change& change : step) {
    if (std::ranges::find(changed, change.index) == changed.end()) changed.push_back(change.index);
  }
  if (changed.size() == 1 && changed[0] < params.size()) return std::string(params[changed[0]].name);
  return std::to_string(changed.size()) + " changes";
}

std::optional<std::string> undo_label(const EditorState& state) {
  const auto& steps = state.model().history().undo_steps();
  if (steps.empty()) return std::nullopt;
  return "Undo " + step_name(steps.back(), state.model().specs());
}

std::optional<std::string> redo_label(const EditorState& state) {
  const auto& steps = state.model().history().redo_steps();
  if (steps.empty()) return std::nullopt;
  return "Redo " + step_name(steps.back(), state.model().specs());
}

std::string reset_label(const EditorState& state, std::uint32_t param) {
  const ParamSpec& spec = state.model().spec(param);
  return "Reset " + std::string(spec.name) + " to " + spec.format(spec.default_value);
}

bool run_menu_command(EditorState& state, MenuCommand command, std::uint32_t param) {
  switch (command) {
    case MenuCommand::Undo:
      return state.undo();
    case MenuCommand::Redo:
      return state.redo();
    case MenuCommand::Reset: {
      // The range test comes before the spec lookup below, which needs a valid index. Refusing
      // while any gesture is open keeps this begin and end from falling inside another gesture.
      if (param >= state.model().size() || state.model().any_gesture_open()) return false;
      EditScope edit = state.edit();
      edit->begin(param);
      edit->set(param, state.model().spec(param).default_value);
      edit->end(param);
      return true;
    }
  }
  return false;
}

std::unique_ptr<List> control_menu(const EditorState& state, const WantedMenu& wanted, float scale) {
  const std::optional<std::string> undo = undo_label(state);
  const std::optional<std::string> redo = redo_label(state);
  std::vector<Row> rows = {
      {undo.value_or("Undo"), undo.has_value(), MenuCommand::Undo, std::nullopt},
      {redo.value_or("Redo"), redo.has_value(), MenuCommand::Redo, std::nullopt},
      {reset_label(state, wanted.param), true, MenuCommand::Reset, std::nullopt},
  };
  // value_or returns a vector by value, which the loop keeps alive while it runs. Without host
  // entries the menu has just the three rows above.
  for (const HostMenuEntry& entry : wanted.host.value_or(std::vector<HostMenuEntry>{})) {
    // An entry without an action stays disabled even when the host calls it enabled, so the
    // callback below never queues it.
    rows.push_back({entry.label, entry.enabled && entry.action.has_value(), std::nullopt, entry.action});
  }

  std::vector<std::string> labels;
  std::vector<std::uint8_t> marks;
  float widest = 0;
  for (const Row& row : rows) {
    labels.push_back(row.label);
    marks.push_back(row.enabled ? std::uint8_t{0} : std::uint8_t{Theme::DIM_TEXT});
    widest = nan_max(widest, lettering().text()->width(lettering().face(), row.label, TEXT_SIZE, scale));
  }
  const Size faceplate = state.layout().size;
  Rect place = menu_place::at_pointer(wanted.at, rows.size(), faceplate);
  place.width = nan_min(nan_max(widest + TEXT_ROOM, menu_place::WIDTH), faceplate.width - 2 * menu_place::EDGE);
  // The left limit is applied last and so wins: the menu starts at the pointer, moves left when
  // its right side would pass the margin, but does not start left of EDGE.
  place.x = nan_max(nan_min(wanted.at.x, faceplate.width - menu_place::EDGE - place.width), menu_place::EDGE);

  const std::uint32_t param = wanted.param;
  // The rows and the parameter are captured by value because the list outlives this call and the
  // wanted menu it was built from.
  auto list = std::make_unique<List>(place, std::move(labels), [rows, param](std::size_t index, EditorState& editor) {
    if (index >= rows.size() || !rows[index].enabled) return Reply::none();
    const Row& row = rows[index];
    if (row.command) run_menu_command(editor, *row.command, param);
    if (row.host_action) editor.control_menus().actions.push_back({param, *row.host_action});
    return Reply::close();
  });
  list->set_marks(std::move(marks));
  return list;
}

}  // namespace quillframe
