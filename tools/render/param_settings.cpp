/*
 * Matches each setting's name to a parameter, has the plug-in convert the text, and stops at the
 * first setting that fails. The error texts are built from the same parameter list and
 * conversions, so they show names and labels as the plug-in writes them. Nothing is sent to the
 * plug-in's parameters here; the caller receives a list to apply.
 */
#include "param_settings.h"

#include <cmath>

#include "base/decimal.h"
#include "in_quotes.h"

namespace quenbury::render {
namespace {

using quillframe::fail;

// The fallback has six decimals, so 0.5 without a display text reads 0.500000.
std::string text_or_number(ParamTexts& texts, uint32_t id, double value) {
  if (auto text = texts.value_to_text(id, value)) return *text;
  return std::to_string(value);
}

std::string name_list(std::span<const ParamInfo> params) {
  std::string list;
  for (const auto& param : params) {
    if (!list.empty()) list += ", ";
    list += in_quotes(param.name);
  }
  return list;
}

}  // namespace

// With parameters Mix and MIX, the name MIX finds the second by the exact pass, while mix fits
// both and gives null. The pointer refers into params and lasts only as long as that storage.
const ParamInfo* find_param(std::span<const ParamInfo> params, const std::string& name) {
  for (const auto& param : params) {
    if (param.name == name) return &param;
  }
  const ParamInfo* found = nullptr;
  for (const auto& param : params) {
    if (!quillframe::equal_ignoring_ascii_case(param.name, name)) continue;
    if (found) return nullptr;  // ambiguous
    found = &param;
  }
  return found;
}

std::string describe_accepted(const ParamInfo& param, ParamTexts& texts) {
  // An infinite bound would make the count below meaningless, so such a parameter is described by
  // its range.
  const bool listable = param.stepped && std::isfinite(param.min) && std::isfinite(param.max) &&
                        param.max - param.min <= MAX_LISTED_STEPS;
  if (listable) {
    std::string labels;
    // Counted, not stepped: far from zero, adding one to a double may leave it unchanged.
    const double first = std::ceil(param.min);
    // Both ends count: a range of 0 to 16 spans 16 steps and lists 17 labels. A minimum of 0.5
    // starts the list at 1.
    for (int k = 0; k <= MAX_LISTED_STEPS && first + k <= param.max; ++k) {
      if (!labels.empty()) labels += ", ";
      labels += text_or_number(texts, param.id, first + k);
    }
    return "one of " + labels;
  }
  return "a value from " + text_or_number(texts, param.id, param.min) + " to " +
         text_or_number(texts, param.id, param.max);
}

quillframe::Result<std::vector<ParamValue>> resolve_settings(std::span<const ParamSetting> settings,
                                                             std::span<const ParamInfo> params,
                                                             ParamTexts& texts) {
  std::vector<ParamValue> values;
  for (const auto& setting : settings) {
    const ParamInfo* param = find_param(params, setting.name);
    if (!param) {
      return fail("unknown parameter " + in_quotes(setting.name) + "; the parameters are " +
                  name_list(params));
    }
    const auto value = texts.text_to_value(param->id, setting.text);
    if (!value || !std::isfinite(*value)) {
      return fail(in_quotes(param->name) + " does not accept " + in_quotes(setting.text) + "; give " +
                  describe_accepted(*param, texts));
    }
    // Repeated settings all stay in the list, in order, and the name kept is the plug-in's
    // spelling.
    values.push_back({param->id, *value, param->name});
  }
  return values;
}

}  // namespace quenbury::render
