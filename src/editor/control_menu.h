#pragma once
// The menu of a control, opened by a right press on it: "Undo <what>" and "Redo <what>" naming
// the step (dimmed when there is none), "Reset <parameter> to <default>", then the host's own
// entries for the parameter. It is a List like the drop-down menus, placed at the pointer.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

#include "editor/control_menus.h"
#include "editor/panels/list.h"
#include "model/undo.h"

namespace quillframe {

class EditorState;
struct ParamSpec;

// What an undo step changed: the parameter's name when it changed one, else how many.
std::string step_name(const UndoStep& step, std::span<const ParamSpec> params);
// "Undo Gain", or nothing when there is nothing to undo; likewise "Redo Gain".
std::optional<std::string> undo_label(const EditorState& state);
std::optional<std::string> redo_label(const EditorState& state);
// "Reset Gain to 0.0 dB".
std::string reset_label(const EditorState& state, std::uint32_t param);

// The editor's own steps: what the menu's first rows and the plug-in's entries in a host's menu do.
enum class MenuCommand : std::uint32_t { Undo = 1, Redo = 2, Reset = 3 };
// Runs one; false when it did nothing (nothing to undo, a gesture open, no such parameter).
bool run_menu_command(EditorState& state, MenuCommand command, std::uint32_t param);

std::unique_ptr<List> control_menu(const EditorState& state, const WantedMenu& wanted, float scale);

}  // namespace quillframe
