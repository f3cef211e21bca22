#pragma once
// The command line of quenbury-render, parsed into plain settings before any plug-in is loaded.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "param_setting.h"

namespace quenbury::render {

inline constexpr uint32_t DEFAULT_BLOCK = 512;
inline constexpr uint32_t MAX_BLOCK = 65536;

// One `--set "NAME=TEXT"`: a parameter's host name and a text for its text_to_value.
using tools::ParamSetting;

enum class Mode {
  Render,      // crush IN into OUT (or, without files, only save the state)
  Demo,        // synthesise the demo sound into OUT
  ListParams,  // print the plug-in's parameters
  ListPresets,  // print the factory presets
  Help,
};

struct Options {
  Mode mode = Mode::Render;
  std::optional<std::string> plugin_path;
  std::vector<ParamSetting> settings;
  std::optional<std::string> preset;  // a preset file, or a factory preset's GROUP/NAME
  std::optional<std::string> state_in;
  std::optional<std::string> state_out;
  uint32_t block = DEFAULT_BLOCK;
  bool verbose = false;
  std::string input;
  std::string output;
};

// Parses the arguments after the program name. Failures are one line fit for the user.
quillframe::Result<Options> parse_options(std::span<const std::string_view> args);

// Refuses a file the tool would write (OUT, --save-state) that is also another of its files
// (IN, --state or the other written one), by name or by being the same file: the last write
// would replace what the other one holds or reads.
quillframe::Status distinct_files(const Options& options);

std::string usage_text();

}  // namespace quenbury::render
