#include "options.h"

#include <charconv>
#include <cmath>
#include <optional>

namespace quenbury::snapshot {
namespace {

using quillframe::fail;
using quillframe::Result;

std::optional<float> positive_number(std::string_view text) {
  float value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (!std::isfinite(value) || !(value > 0)) return std::nullopt;
  return value;
}

}  // namespace

std::string usage_text() {
  return "usage: quenbury-snapshot [--set NAME=TEXT]... [--scale S] --out FILE.png\n"
         "  Draws the editor's faceplate as a new instance shows it and writes it as a PNG.\n"
         "  --set NAME=TEXT  a parameter by name, with a value as typed (\"Gain=6 dB\", \"Auto Gain=On\")\n"
         "  --scale S        physical pixels per logical pixel (default 1)\n"
         "  --out FILE       where to write the PNG\n";
}

Result<Options> parse_options(std::span<const std::string_view> args) {
  Options options;
  bool have_output = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      return options;
    }
    if (arg != "--set" && arg != "--scale" && arg != "--out") return fail("unknown option " + std::string(arg));
    if (i + 1 == args.size()) return fail(std::string(arg) + " needs a value");
    const std::string_view value = args[++i];
    if (arg == "--set") {
      const std::size_t equals = value.find('=');
      if (equals == std::string_view::npos || equals == 0) return fail("--set needs NAME=TEXT, not " + std::string(value));
      options.settings.push_back({std::string(value.substr(0, equals)), std::string(value.substr(equals + 1))});
    } else if (arg == "--scale") {
      const std::optional<float> scale = positive_number(value);
      if (!scale) return fail("--scale needs a positive number, not " + std::string(value));
      options.scale = *scale;
    } else {
      if (value.empty()) return fail("--out needs a file name");
      options.output = std::string(value);
      have_output = true;
    }
  }
  if (!have_output) return fail("--out FILE is required");
  return options;
}

}  // namespace quenbury::snapshot
