#pragma once
// Turns `--set "NAME=TEXT"` settings into parameter values, using the names and text conversions
// the plug-in itself offers, with messages that say what would have been accepted.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/result.h"
#include "options.h"

namespace quenbury::render {

// What a host learns about one parameter from get_info.
struct ParamInfo {
  uint32_t id = 0;
  std::string name;
  double min = 0;
  double max = 0;
  double default_value = 0;
  bool stepped = false;
};

// The plug-in's own conversions between values and display texts.
class ParamTexts {
 public:
  virtual ~ParamTexts() = default;
  virtual std::optional<double> text_to_value(uint32_t id, const std::string& text) = 0;
  virtual std::optional<std::string> value_to_text(uint32_t id, double value) = 0;
};

struct ParamValue {
  uint32_t id = 0;
  double value = 0;
  std::string name;  // for messages
};

// Stepped parameters with more steps than this are described by their range, not their labels.
inline constexpr double MAX_LISTED_STEPS = 16;

// The parameter a name means: the exact name, else the only one equal ignoring ASCII case.
const ParamInfo* find_param(std::span<const ParamInfo> params, const std::string& name);

// "one of Mono, Separate, Linked" or "a value from 0.10 to 10.00".
std::string describe_accepted(const ParamInfo& param, ParamTexts& texts);

// The values for the settings, in order; the first setting that fails gives the error.
quillframe::Result<std::vector<ParamValue>> resolve_settings(std::span<const ParamSetting> settings,
                                                             std::span<const ParamInfo> params,
                                                             ParamTexts& texts);

}  // namespace quenbury::render
