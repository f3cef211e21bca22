/*
 * Turns a preset argument into text, and preset text into parameter values ready to be set. The
 * text comes from a built-in preset or a file, is parsed, and must be accepted for the
 * application's product and version before its values are worked out. Parameter descriptions from
 * the plug-in are rebuilt as specs, so the preset model can be applied to a plug-in known only
 * through its host interface.
 */
#include "preset_values.h"

#include "in_quotes.h"
#include "model/param.h"
#include "presets/outside_file.h"
#include "presets/preset.h"
#include "quenbury/factory_presets.h"

namespace quenbury::render {
namespace {

using quillframe::fail;
using quillframe::ParamKind;
using quillframe::ParamSpec;
using quillframe::Preset;

// What values_for needs of a parameter, from what the plug-in tells a host.
ParamSpec spec_of(const ParamInfo& info) {
  // The specs hold 32-bit floats, so the plug-in's double bounds and default are rounded here.
  ParamSpec spec = ParamSpec::continuous(info.name, static_cast<float>(info.min), static_cast<float>(info.max),
                                         static_cast<float>(info.default_value))
                       .id(info.id);
  // The spec starts as continuous, so only a stepped parameter needs its kind changed.
  if (info.stepped) spec.kind = ParamKind::Stepped;
  return spec;
}

}  // namespace

quillframe::Result<std::string> preset_text(const std::string& argument) {
  // Built-in presets are looked up first, so one that matches the argument hides a file of that
  // name.
  if (const quillframe::FactoryPreset* preset = factory_preset(argument)) return std::string(preset->text);
  // The limit caps how much a file may supply; reading failures get a hint about factory presets,
  // since a mistyped preset name also ends up here.
  auto text = quillframe::read_outside_file(argument, quillframe::PRESET_FILE_LIMIT);
  if (!text) {
    return fail("cannot read the preset " + in_quotes(argument) + ": " + text.error() +
                " (nor is it a factory preset; see --presets)");
  }
  return std::move(*text);
}

quillframe::Result<std::vector<ParamValue>> preset_values(std::string_view text, std::span<const ParamInfo> params,
                                                          const quillframe::AppVersion& app) {
  auto preset = Preset::parse(text);
  if (!preset) return fail("the preset does not read: " + preset.error());
  // The check comes after parsing because product and version are read from the preset itself.
  if (auto accepted = app.accepts(preset->product, preset->version); !accepted) {
    return fail("the preset is refused: " + accepted.error());
  }
  std::vector<ParamSpec> specs;
  specs.reserve(params.size());
  // One spec per parameter, in the same order: the loop below pairs values[i] with params[i] by
  // position alone.
  for (const ParamInfo& info : params) specs.push_back(spec_of(info));
  const std::vector<float> values = preset->values_for(specs);
  std::vector<ParamValue> out;
  // Widening to double keeps the float's exact value, so 0.1 goes on as about 0.1000000015.
  for (std::size_t i = 0; i < params.size(); ++i) out.push_back({params[i].id, values[i], params[i].name});
  return out;
}

std::string factory_list() {
  std::string list;
  for (const quillframe::FactoryPreset& entry : factory_presets()) {
    list += std::string(entry.group) + "/" + std::string(entry.name);
    // An entry that does not parse or has no comment is still listed, as group/name alone.
    if (auto preset = Preset::parse(entry.text); preset && preset->comment) list += "  " + *preset->comment;
    list += "\n";
  }
  return list;
}

}  // namespace quenbury::render
