#pragma once
// The product's editor definition: the binding of every faceplate control, the dimming rules
// tied to the auto-gain switch, and the editor state built from them over the editor end of
// the bridge.

#include <memory>
#include <span>

#include "editor/editor_state.h"
#include "model/param_knob.h"

namespace quillframe {
class EngineLink;
}

namespace quenbury {

// Every knob: a 200-pixel drag covers the whole range, shift slows it tenfold, a wheel step is
// a hundredth of the range.
inline constexpr quillframe::KnobFeel KNOB_FEEL{200, 0.1f, 0.01f};

// The dimming rules, over a Dimmed binding's listed values: its own parameter, then Auto Gain.
bool auto_on(std::span<const float> listed_values);
bool auto_off(std::span<const float> listed_values);

// The eleven bindings, in control order.
quillframe::Bindings bindings();

quillframe::EditorState state(std::unique_ptr<quillframe::EngineLink> link);

}  // namespace quenbury
