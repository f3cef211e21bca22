// Preset text from files and drops, as far as a user's file goes: any bytes either fail with a
// message or give a preset whose written text reads back to the same text; imported into the
// editor of an in-process instance, a preset the version check takes is applied to the model as
// one undo step with every value finite and inside its range, and a refused one changes nothing.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "clap/instance_editor.h"
#include "presets/app_version.h"
#include "presets/preset.h"
#include "quenbury/params.h"
#include "quenbury/plugin.h"

namespace {

[[noreturn]] void fault(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

quillframe::EditorState& editor() {
  static quillframe::InstanceEditor made = quillframe::instance_editor(quenbury::QuenburyPlugin::record());
  return made.editor;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto preset = quillframe::Preset::parse(text);
  if (preset) {
    const std::string written = preset->to_text(quenbury::PARAMS);
    const auto again = quillframe::Preset::parse(written);
    if (!again) fault("the written text does not read back", again.error());
    if (again->to_text(quenbury::PARAMS) != written) fault("the written text changes when read and written again", written);
  } else if (preset.error().empty()) {
    fault("a refusal without a message", text);
  }
  (void)quillframe::major_minor(text);

  quillframe::EditorState& state = editor();
  const std::vector<float> before(state.model().values().begin(), state.model().values().end());
  const auto imported = state.import_preset_text(text);
  const std::span<const float> after = state.model().values();
  if (!imported) {
    if (imported.error().empty()) fault("a refusal without a message", text);
    if (!std::equal(before.begin(), before.end(), after.begin(), after.end())) fault("a refused preset changed values", text);
    return 0;
  }
  if (!preset) fault("the editor took a preset the reader refuses", text);
  for (std::size_t i = 0; i < after.size(); ++i) {
    const quillframe::ParamSpec& spec = quenbury::PARAMS[i];
    if (!std::isfinite(after[i]) || after[i] < spec.min || after[i] > spec.max) fault("a value outside", spec.name);
  }
  if (state.undo()) {  // back to where it was, in one step
    const std::span<const float> undone = state.model().values();
    if (!std::equal(before.begin(), before.end(), undone.begin(), undone.end())) fault("one undo does not undo the load", text);
  }
  return 0;
}
