#include "quenbury/editor_definition.h"

#include <array>
#include <cstdint>

#include "bridge/engine_link.h"
#include "model/dimmed.h"
#include "model/param_selector.h"
#include "model/param_toggle.h"
#include "model/unbound.h"
#include "quenbury/crush_view.h"
#include "quenbury/layout.h"
#include "quenbury/params.h"

namespace quenbury {
namespace {

using quillframe::Binding;
using quillframe::Dimmed;
using quillframe::ParamKnob;
using quillframe::ParamSelector;
using quillframe::ParamToggle;

// A Dimmed binding's rule reads the Auto Gain switch, listed after the binding's own parameter.
constexpr std::array<std::uint32_t, 1> READS_AUTO_GAIN = {param::AUTO_GAIN};

bool auto_gain_on(std::span<const float> listed_values) { return !(listed_values[1] < 0.5f); }

std::unique_ptr<Binding> knob(std::size_t param) { return std::make_unique<ParamKnob>(param, KNOB_FEEL); }
std::unique_ptr<Binding> toggle(std::size_t param) { return std::make_unique<ParamToggle>(param); }
std::unique_ptr<Binding> dimmed(std::unique_ptr<Binding> inner, quillframe::DimRule rule) {
  return std::make_unique<Dimmed>(std::move(inner), rule, READS_AUTO_GAIN);
}

}  // namespace

bool auto_on(std::span<const float> listed_values) { return auto_gain_on(listed_values); }
bool auto_off(std::span<const float> listed_values) { return !auto_gain_on(listed_values); }

quillframe::Bindings bindings() {
  quillframe::Bindings list;
  list.push_back(dimmed(knob(param::GAIN), auto_on));                  // gain
  list.push_back(dimmed(knob(param::DECAY), auto_off));                // decay
  list.push_back(knob(param::GAMMA));                                  // gamma
  list.push_back(knob(param::BIT_DEPTH));                              // bit_depth
  list.push_back(knob(param::SMOOTHING));                              // smoothing
  list.push_back(knob(param::MIX));                                    // mix
  list.push_back(toggle(param::AUTO_GAIN));                            // auto_gain
  list.push_back(dimmed(toggle(param::DETECT), auto_off));             // detect
  list.push_back(toggle(param::CRUSH_MODE));                           // crush_mode
  list.push_back(std::make_unique<ParamSelector>(param::STEREO));      // stereo
  list.push_back(std::make_unique<quillframe::Unbound>());             // display
  return list;
}

quillframe::EditorState state(std::unique_ptr<quillframe::EngineLink> link) {
  quillframe::EditorState editor(LAYOUT, PARAMS, bindings(), std::move(link));
  editor.set_widget(control::DISPLAY, make_crush_view);
  return editor;
}

}  // namespace quenbury
