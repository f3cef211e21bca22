#pragma once
// Preset: a named set of plain parameter values by host id with a little metadata, and its text
// form, a small UTF-8 file people can read, edit and share.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace quillframe {

struct ParamSpec;

// The header comment of a preset file and the one format this build writes and reads.
inline constexpr std::string_view PRESET_HEADER = "# quillframe preset";
inline constexpr unsigned PRESET_FORMAT = 1;

struct Preset {
  std::string name;
  // Plain values by parameter id, in file order; ids the table lacks are kept and ignored.
  std::vector<std::pair<std::uint32_t, float>> values;
  std::optional<std::string> product;
  std::optional<std::string> version;  // "major.minor.patch"
  std::optional<std::string> category;
  std::optional<std::string> author;
  std::optional<std::string> comment;

  // The text of the file: header, format, the fields present, one line per value with a remark
  // naming the parameter (and the label of a discrete value). Never fails.
  std::string to_text(std::span<const ParamSpec> params) const;
  // Reads preset text; the first error ends the reading. One leading byte-order mark is
  // ignored. A value that is not a number (the word nan included) is refused.
  static Result<Preset> parse(std::string_view text);
  // The current values by index as a preset of that name, one pair per table entry.
  static Preset capture(std::string name, std::span<const ParamSpec> params, std::span<const float> values);
  // Plain values by index: each entry's first value in the preset, clamped and rounded by its
  // ParamSpec, or the entry's default.
  std::vector<float> values_for(std::span<const ParamSpec> params) const;

  friend bool operator==(const Preset&, const Preset&) = default;
};

// The text on one line: split at every line feed and carriage return, each piece trimmed, the
// empty pieces dropped, the rest joined with single spaces.
std::string one_line(std::string_view text);

}  // namespace quillframe
