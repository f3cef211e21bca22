// Preset text from files and drops: any bytes either fail with a message or give a preset whose
// written text reads back to the same text, and whose values are finite and inside every range.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "presets/app_version.h"
#include "presets/preset.h"
#include "quenbury/params.h"

namespace {

[[noreturn]] void fault(const char* what, std::string_view detail) {
  std::fprintf(stderr, "%s: %.*s\n", what, static_cast<int>(detail.size()), detail.data());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const auto preset = quillframe::Preset::parse(text);
  if (!preset) {
    if (preset.error().empty()) fault("a refusal without a message", text);
    return 0;
  }
  const std::string written = preset->to_text(quenbury::PARAMS);
  const auto again = quillframe::Preset::parse(written);
  if (!again) fault("the written text does not read back", again.error());
  if (again->to_text(quenbury::PARAMS) != written) fault("the written text changes when read and written again", written);
  const std::vector<float> values = preset->values_for(quenbury::PARAMS);
  for (std::size_t i = 0; i < values.size(); ++i) {
    const quillframe::ParamSpec& spec = quenbury::PARAMS[i];
    if (!std::isfinite(values[i]) || values[i] < spec.min || values[i] > spec.max) fault("a value outside", spec.name);
  }
  const quillframe::AppVersion app{"Quenbury", "0.3.1"};
  (void)app.accepts(preset->product, preset->version);
  (void)quillframe::major_minor(text);
  return 0;
}
