#pragma once
// One `--set "NAME=TEXT"` of the command-line tools: a parameter's name and a text its own
// conversion reads, parsed the same way by every tool.

#include <string>
#include <string_view>

#include "base/result.h"

namespace quenbury::tools {

struct ParamSetting {
  std::string name;
  std::string text;
  bool operator==(const ParamSetting&) const = default;
};

// Splits at the first "="; the name must not be empty, the text may be.
quillframe::Result<ParamSetting> parse_setting(std::string_view text);

}  // namespace quenbury::tools
