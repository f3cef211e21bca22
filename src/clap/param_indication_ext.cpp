// "clap.param-indication": the host's mapping of a hardware controller to a parameter and its
// automation state, each with the host's colour, kept in the editor state and marked on the
// faceplate by the controls of that parameter. The host's label and description are not shown:
// the mark stays small and quiet.

#include "clap/extensions.h"
#include "clap/instance.h"

namespace quillframe {
namespace {

// A colour the host left out or made fully transparent is no colour.
std::optional<Colour> host_colour(const clap_abi::Colour* colour) {
  if (!colour || colour->alpha == 0) return std::nullopt;
  return Colour::from_bytes(colour->red, colour->green, colour->blue, colour->alpha);
}

std::optional<Automation> automation_of(clap_abi::AutomationState state) {
  switch (state) {
    case clap_abi::AUTOMATION_NONE:
      return Automation::None;
    case clap_abi::AUTOMATION_PRESENT:
      return Automation::Present;
    case clap_abi::AUTOMATION_PLAYING:
      return Automation::Playing;
    case clap_abi::AUTOMATION_RECORDING:
      return Automation::Recording;
    case clap_abi::AUTOMATION_OVERRIDING:
      return Automation::Overriding;
    default:
      return std::nullopt;
  }
}

// Changes the mark of the parameter with that host id; an id that names nothing is the host's
// mistake.
template <class Change>
void change_mark(const clap_plugin_t* plugin, std::string_view call, clap_id param_id, Change&& change) {
  auto* self = Instance::main_side(plugin, call);
  if (!self) return;
  try {
    const std::optional<std::uint32_t> index = self->shared()->ids.index(param_id);
    if (!index) {
      self->reporter().misuse(call, "no parameter has id " + std::to_string(param_id));
      return;
    }
    auto editor = self->borrow_editor();
    if (!editor) {
      self->reporter().refuse(call, "editor state is busy");
      return;
    }
    ControlMark mark = (*editor)->indications()[*index];
    change(mark);
    (*editor)->set_indication(*index, mark);
  } catch (const std::exception& error) {
    self->reporter().refuse(call, error.what());
  }
}

void set_mapping(const clap_plugin_t* plugin, clap_id param_id, bool has_mapping, const clap_abi::Colour* colour,
                 const char*, const char*) noexcept {
  change_mark(plugin, "param_indication.set_mapping", param_id, [&](ControlMark& mark) {
    mark.mapping = has_mapping ? std::optional(host_colour(colour).value_or(MAPPING_COLOUR)) : std::nullopt;
  });
}

void set_automation(const clap_plugin_t* plugin, clap_id param_id, clap_abi::AutomationState state,
                    const clap_abi::Colour* colour) noexcept {
  constexpr std::string_view CALL = "param_indication.set_automation";
  const std::optional<Automation> automation = automation_of(state);
  if (!automation) {
    if (auto* self = Instance::main_side(plugin, CALL)) {
      self->reporter().misuse(CALL, "unknown automation state " + std::to_string(state));
    }
    return;
  }
  change_mark(plugin, CALL, param_id, [&](ControlMark& mark) {
    mark.automation = *automation;
    mark.automation_colour = *automation == Automation::None ? std::nullopt : host_colour(colour);
  });
}

constexpr clap_abi::PluginParamIndication PARAM_INDICATION = {set_mapping, set_automation};

}  // namespace

const clap_abi::PluginParamIndication* param_indication_extension() { return &PARAM_INDICATION; }

}  // namespace quillframe
