#pragma once
// The widgets of one editor window, one per control: a product's own editor widget where the
// state has a factory for the control, live meters and scopes over the editor's telemetry, and
// the built-in widget of the control's kind and skin otherwise.

#include <utility>
#include <vector>

#include "editor/drawn.h"
#include "ui/compositor.h"
#include "ui/control.h"
#include "ui/skin_raster.h"

namespace quillframe {

class EditorState;

// The controls drawn by editor widgets, in layout order, with the widgets the compositor draws
// through.
using EditorWidgets = std::vector<std::pair<ControlId, SharedEditorWidget>>;

struct ViewWidgets {
  WidgetList widgets;  // one per control, in layout order, for the compositor
  EditorWidgets editor_widgets;
};

// Builds the widgets of a window over the state. A canvas control without a widget factory
// stops the program: the product's definition forgot to paint it.
ViewWidgets build_view_widgets(const EditorState& state, SkinCache& skins);

// Updates every editor widget from the state; gives the controls whose widget changed, in order.
std::vector<ControlId> update_editor_widgets(const EditorState& state, const EditorWidgets& widgets);

}  // namespace quillframe
