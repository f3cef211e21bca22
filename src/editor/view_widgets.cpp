/*
 * Makes one widget for each control of the layout and later updates those that follow the editor's
 * state. An editor widget is shared between the drawing list, wrapped in Drawn, and a second list
 * keyed by control id. update_editor_widgets goes through that second list and reports which
 * controls changed. Drop-downs and built-in widgets appear only in the drawing list.
 */
#include "editor/view_widgets.h"

#include <algorithm>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "base/diagnostic.h"
#include "editor/dropdown_field.h"
#include "editor/editor_state.h"
#include "editor/live_meter.h"
#include "editor/live_scope.h"
#include "editor/preset_field.h"
#include "ui/lettering.h"
#include "ui/widget_for.h"

namespace quillframe {
namespace {

// Searches from the back, so the widget registered last for a control replaces earlier ones.
const WidgetFactory* factory_for(const EditorState& state, ControlId control) {
  const auto factories = state.widgets();
  const auto found = std::find_if(factories.rbegin(), factories.rend(),
                                  [&](const auto& entry) { return entry.first == control; });
  return found == factories.rend() ? nullptr : &found->second;
}

// The position of a meter control's state in the editor's meter list.
std::size_t meter_index(const EditorState& state, ControlId control) {
  const auto& meters = state.live().meters;
  const auto found =
      std::find_if(meters.begin(), meters.end(), [&](const MeterState& m) { return m.control == control; });
  // A meter control without a state is a setup error, so this stops instead of giving an index
  // past the end of the list.
  if (found == meters.end()) stop("a meter control has no meter state in the editor");
  return static_cast<std::size_t>(found - meters.begin());
}

// The control's editor widget, or null when it draws with a built-in widget.
std::unique_ptr<EditorWidget> editor_widget_for(const EditorState& state, const Control& control) {
  // A registered widget comes before the built-in choice for any kind of control. It is also the
  // only way to paint a Canvas, which otherwise reaches the stop below.
  if (const WidgetFactory* factory = factory_for(state, control.id)) return (*factory)(state);
  switch (control.kind.code) {
    case KindCode::Scope: return std::make_unique<LiveScope>(state);
    case KindCode::Meter: return std::make_unique<LiveMeter>(state, meter_index(state, control.id));
    case KindCode::Preset: return std::make_unique<PresetField>(lettering());
    case KindCode::Canvas:
      stop("control \"" + svg_id(control) +
           "\" has nothing to paint it: give it a widget with EditorState::set_widget");
    // Null is not a failure: it tells build_view_widgets to choose a drop-down field or a built-in
    // widget.
    default: return nullptr;
  }
}

// A drop-down control shows the choices of the parameter its binding reads first.
std::unique_ptr<Widget> dropdown_for(const EditorState& state, const Control& control) {
  const std::span<const std::uint32_t> params = state.controller().binding(control.id).params();
  // A control bound to no parameter gets an empty list of choices, since front() must not be
  // called on an empty span.
  const std::span<const std::string_view> choices =
      params.empty() ? std::span<const std::string_view>() : choices_of(state.model().spec(params.front()));
  return std::make_unique<DropDownField>(choices, lettering());
}

}  // namespace

// Each control adds exactly one entry to widgets, in layout order, so widgets[i] belongs to
// controls[i]. editor_widgets has gaps, which is why its entries carry the control id.
ViewWidgets build_view_widgets(const EditorState& state, SkinCache& skins) {
  ViewWidgets built;
  for (const Control& control : state.layout().controls) {
    if (std::unique_ptr<EditorWidget> own = editor_widget_for(state, control)) {
      SharedEditorWidget shared = share_editor_widget(std::move(own));
      // Drawn is given its share before the handle is moved into the second list; in the other
      // order it would receive a moved-from handle.
      built.widgets.push_back(std::make_unique<Drawn>(shared));
      built.editor_widgets.emplace_back(control.id, std::move(shared));
    } else if (control.kind.code == KindCode::Dropdown) {
      built.widgets.push_back(dropdown_for(state, control));
    } else {
      built.widgets.push_back(widget_for(control, skins));
    }
  }
  return built;
}

std::vector<ControlId> update_editor_widgets(const EditorState& state, const EditorWidgets& widgets) {
  std::vector<ControlId> changed;
  for (const auto& [control, widget] : widgets) {
    // The borrow fails while something else is using the widget. Skipping it would leave its
    // display out of date unnoticed, so this stops instead.
    const auto held = widget.try_borrow();
    if (!held) stop("an editor widget is updated while it is in use");
    // Every widget is updated, and only those whose update returns true are reported, in list
    // order.
    if ((**held)->update(state)) changed.push_back(control);
  }
  return changed;
}

}  // namespace quillframe
