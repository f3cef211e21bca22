/*
 * Carries out the requests that controls post, by visiting the request's variant with one handler
 * per kind. A handler either returns a panel to open or acts on the editor state and returns null.
 * The preset handlers leave the work to EditorState and flash the messages it hands back.
 */
#include "editor/requests.h"

#include <algorithm>

#include "base/overloaded.h"
#include "editor/dropdown_menu.h"
#include "editor/editor_state.h"
#include "editor/panels/preset_browser.h"
#include "editor/panels/save_as_dialog.h"

namespace quillframe {
namespace {

using Request = EditorRequest;

// The first entry registered for the control wins; a control without one opens nothing.
std::unique_ptr<Panel> panel_of(EditorState& state, ControlId control) {
  const auto factories = state.panels();
  const auto found = std::ranges::find_if(factories, [&](const auto& entry) { return entry.first == control; });
  return found == factories.end() ? nullptr : found->second(state);
}

// The id indexes the layout's controls. An id out of range, a control that is not a tab, an
// unknown page group or a page beyond the group's last is ignored, so show_page gets only a group
// and page that exist.
void show_tab(EditorState& state, ControlId id) {
  const Layout& layout = state.layout();
  if (id >= layout.controls.size()) return;
  const Control& control = layout.controls[id];
  if (control.kind.code != KindCode::Tab) return;
  const std::optional<std::uint16_t> group = layout.page_group(control.kind.group);
  if (group && control.kind.page < layout.page_groups[*group].pages.size()) state.show_page(*group, control.kind.page);
}

// The editor's own save-as dialog, over the faceplate's middle, with no folder chosen.
std::unique_ptr<Panel> save_as(EditorState& state) {
  return save_as_dialog(state, browser_rect(state.base_size()), std::nullopt);
}

}  // namespace

std::unique_ptr<Panel> carry_out(const EditorRequest& request, EditorState& state, float scale) {
  // The handlers must all return the same type for std::visit. Those that return nullptr therefore
  // spell out the panel pointer type, as theirs would otherwise be deduced as std::nullptr_t.
  return std::visit(
      Overloaded{
          [&](const Request::OpenMenu& r) -> std::unique_ptr<Panel> {
            return dropdown::menu(state, r.control, r.param, scale);
          },
          [&](const Request::OpenPanel& r) { return panel_of(state, r.control); },
          [&](const Request::ShowTab& r) -> std::unique_ptr<Panel> {
            show_tab(state, r.control);
            return nullptr;
          },
          [&](const Request::OpenBrowser&) -> std::unique_ptr<Panel> { return browser_for(state); },
          [&](const Request::StepPreset& r) -> std::unique_ptr<Panel> {
            // A message comes back only when the step failed; after a successful step there is
            // nothing to flash.
            if (std::optional<std::string> message = state.step_preset(r.forward)) {
              state.flash_preset(std::move(*message));
            }
            return nullptr;
          },
          [&](const Request::SavePreset&) -> std::unique_ptr<Panel> {
            SaveInPlace saved = state.save_preset_in_place();
            // With no user file to write over, saving turns into save-as. The Saved outcome needs
            // nothing here, because the state has already flashed it.
            if (saved.kind == SaveInPlace::Kind::NoUserPreset) return save_as(state);
            if (saved.kind == SaveInPlace::Kind::Failed) state.flash_preset(std::move(saved.error));
            return nullptr;
          },
          [&](const Request::SavePresetAs&) { return save_as(state); },
          [&](const Request::InitPreset&) -> std::unique_ptr<Panel> {
            state.init_preset();
            return nullptr;
          },
          [&](const Request::RandomPreset&) -> std::unique_ptr<Panel> {
            state.randomise_preset();
            return nullptr;
          },
          [&](const Request::MatchLevel& r) -> std::unique_ptr<Panel> {
            state.match_level(r.slot, r.param, r.level_db);
            return nullptr;
          },
      },
      request.what);
}

}  // namespace quillframe
