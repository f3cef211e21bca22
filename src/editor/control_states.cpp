#include "editor/control_states.h"

#include "base/diagnostic.h"
#include "editor/editor_state.h"

namespace quillframe {
namespace {

// Whether a tab's page is the one its group shows; a tab naming no group is never selected.
bool tab_selected(const Layout& layout, const Control& tab, std::span<const std::uint16_t> shown_pages) {
  const std::optional<std::uint16_t> group = layout.page_group(tab.kind.group);
  return group && *group < shown_pages.size() && shown_pages[*group] == tab.kind.page;
}

}  // namespace

void build_control_states(const EditorState& state, const Compositor& compositor, const Highlight& highlight,
                          std::span<ControlState> states) {
  const Layout& layout = state.layout();
  if (states.size() != layout.controls.size()) stop("one state per control");
  for (const Control& control : layout.controls) {
    if (!compositor.will_draw(control.id)) continue;
    const Binding& binding = state.controller().binding(control.id);
    ControlState s = binding.display(state.model());
    // The mark of the parameter the control stands for: the first its binding reads.
    if (const auto params = binding.params(); !params.empty() && params[0] < state.indications().size()) {
      s.mark = state.indications()[params[0]];
    }
    s.hovered = highlight.hovered == control.id;
    s.pressed = highlight.pressed == control.id;
    s.focused = highlight.focused == control.id;
    if (control.kind.code == KindCode::Tab) s.selected = tab_selected(layout, control, compositor.shown_pages());
    states[control.id] = s;
  }
}

}  // namespace quillframe
