#pragma once
// The command line of quenbury-snapshot: parameter settings, the display scale and the PNG to
// write, parsed into plain settings before anything is drawn.

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace quenbury::snapshot {

// One `--set NAME=TEXT`: a parameter's name and a text as its ParamSpec parses it.
struct ParamSetting {
  std::string name;
  std::string text;
  bool operator==(const ParamSetting&) const = default;
};

struct Options {
  std::vector<ParamSetting> settings;
  float scale = 1;
  std::string output;
  bool help = false;
};

// Parses the arguments after the program name. Failures are one line fit for the user.
quillframe::Result<Options> parse_options(std::span<const std::string_view> args);

std::string usage_text();

}  // namespace quenbury::snapshot
