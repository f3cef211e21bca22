#pragma once
// The command line of quenbury, parsed into plain settings before JACK or the plug-in is touched.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/result.h"

namespace quenbury::standalone {

inline constexpr char DEFAULT_CLIENT_NAME[] = "Quenbury";

struct Options {
  bool help = false;
  bool connect = false;    // to the first physical capture and playback ports
  bool editor = true;
  bool verbose = false;
  std::optional<std::string> preset;  // a preset file, or a factory preset's GROUP/NAME
  std::optional<std::string> server;  // the JACK server's name; the default server without it
  std::string client_name = DEFAULT_CLIENT_NAME;
  std::optional<std::string> plugin_path;
};

// Parses the arguments after the program name. Failures are one line fit for the user.
quillframe::Result<Options> parse_options(std::span<const std::string_view> args);

std::string usage_text();

}  // namespace quenbury::standalone
