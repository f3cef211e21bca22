/*
 * Turns a preset into text and back, and maps its values between parameter ids and table
 * positions. to_text and parse mirror each other: remarks written after a value are cut off again
 * on reading, and text fields are folded to one line because the format is read line by line.
 * capture and values_for are the pair for live values, storing by id so that a preset still fits
 * when the table's order changes.
 */
#include "presets/preset.h"

#include <cmath>

#include "base/decimal.h"
#include "base/utf8.h"
#include "model/param.h"

namespace quillframe {
namespace {

std::string_view trim(std::string_view text) { return trim_unicode_space(text); }

std::string line_number(std::size_t line) { return "line " + std::to_string(line) + ": "; }

void append_field(std::string& out, std::string_view key, std::string_view value) {
  out.append(key).append(" = ").append(value).push_back('\n');
}

// A field that is blank once folded is left out, so it reads back as absent, not as an empty
// string.
void append_optional(std::string& out, std::string_view key, const std::optional<std::string>& value) {
  if (!value) return;
  const std::string line = one_line(*value);
  if (!line.empty()) append_field(out, key, line);
}

const ParamSpec* spec_with_id(std::span<const ParamSpec> params, std::uint32_t id) {
  for (const ParamSpec& spec : params) {
    if (spec.id_value() == id) return &spec;
  }
  return nullptr;
}

// Points into the given preset, so parse can assign through it; null means the key is no text
// field.
std::optional<std::string>* text_field(Preset& preset, std::string_view key) {
  if (key == "product") return &preset.product;
  if (key == "version") return &preset.version;
  if (key == "category") return &preset.category;
  if (key == "author") return &preset.author;
  if (key == "comment") return &preset.comment;
  return nullptr;
}

}  // namespace

std::string one_line(std::string_view text) {
  std::string out;
  while (true) {
    const std::size_t cut = text.find_first_of("\r\n");
    // In "a\r\nb" the piece between the two break characters is empty and dropped, so the result
    // is "a b" with one space.
    const std::string_view piece = trim(text.substr(0, cut));
    if (!piece.empty()) {
      if (!out.empty()) out.push_back(' ');
      out.append(piece);
    }
    if (cut == std::string_view::npos) break;
    text.remove_prefix(cut + 1);
  }
  return out;
}

std::string Preset::to_text(std::span<const ParamSpec> params) const {
  std::string out;
  out.append(PRESET_HEADER).push_back('\n');
  append_field(out, "format", std::to_string(PRESET_FORMAT));
  append_optional(out, "product", product);
  append_optional(out, "version", version);
  // Written even when empty, since parse refuses text without a name line.
  append_field(out, "name", one_line(name));
  append_optional(out, "category", category);
  append_optional(out, "author", author);
  append_optional(out, "comment", comment);
  for (const auto& [id, value] : values) {
    out.append("p").append(std::to_string(id)).append(" = ").append(float_text(value));
    // An id the table lacks still gets its line, just without a remark, so writing the preset
    // loses no value.
    if (const ParamSpec* spec = spec_with_id(params, id)) {
      out.append("  # ").append(spec->name);
      if (spec->is_discrete()) out.append(": ").append(spec->format(value));
    }
    out.push_back('\n');
  }
  return out;
}

Result<Preset> Preset::parse(std::string_view text) {
  text = without_byte_order_mark(text);
  Preset preset;
  bool named = false;
  std::size_t number = 0;
  while (!text.empty()) {
    ++number;
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (end != std::string_view::npos && line.ends_with('\r')) line.remove_suffix(1);

    // Cuts at the first "#", which also skips the header line: it is a remark, and its wording
    // isn't checked.
    const std::string_view before_remark = trim(line.substr(0, line.find('#')));
    if (before_remark.empty()) continue;
    const std::size_t equals = before_remark.find('=');
    if (equals == std::string_view::npos) {
      return fail(line_number(number) + "expected `key = value`, found \"" + std::string(before_remark) + "\"");
    }
    // For "name = Lead #3" the key is "name" and `value` is "Lead", while `whole_value` is "Lead
    // #3". Both start after the same "=", because a line whose first "=" comes after the "#" has
    // already been skipped or refused.
    const std::string_view key = trim(before_remark.substr(0, equals));
    const std::string_view value = trim(before_remark.substr(equals + 1));
    // Text fields keep a "#": their value is everything after the line's first "=".
    const std::string_view whole_value = trim(line.substr(line.find('=') + 1));

    if (key == "format") {
      // Text that isn't a number gives an empty optional, which is unequal to the format and
      // refused too. The check runs only where a format line stands; text without one is accepted.
      if (parse_unsigned<std::uint32_t>(value) != PRESET_FORMAT) {
        return fail(line_number(number) + "preset format \"" + std::string(value) +
                    "\" is not supported (this build reads format " + std::to_string(PRESET_FORMAT) + ")");
      }
    } else if (key == "name") {
      preset.name = whole_value;
      // Tracks the line, not the content: "name =" with nothing after it counts as named. A
      // repeated name or text field overwrites the earlier one.
      named = true;
    } else if (std::optional<std::string>* field = text_field(preset, key)) {
      *field = std::string(whole_value);
    } else if (const auto id = key.starts_with('p') ? parse_unsigned<std::uint32_t>(key.substr(1)) : std::nullopt) {
      const std::optional<float> number_value = read_float(value);
      if (!number_value) return fail(line_number(number) + "\"" + std::string(value) + "\" is not a number");
      // Repeated ids are all kept, in file order; values_for picks among them. Infinities pass
      // here and meet the parameter's range only there.
      preset.values.emplace_back(*id, *number_value);
    } else {
      return fail(line_number(number) + "unknown key \"" + std::string(key) +
                  "\" (expected `format`, `product`, `version`, `name`, `category`, `author`, `comment` or "
                  "`p<id>`)");
    }
  }
  if (!named) return fail("no `name = ...` line");
  return preset;
}

Preset Preset::capture(std::string name, std::span<const ParamSpec> params, std::span<const float> values) {
  Preset preset;
  preset.name = std::move(name);
  // Stops at the shorter of the two spans, so surplus parameters or values are left out.
  for (std::size_t i = 0; i < params.size() && i < values.size(); ++i) {
    preset.values.emplace_back(params[i].id_value(), values[i]);
  }
  return preset;
}

std::vector<float> Preset::values_for(std::span<const ParamSpec> params) const {
  std::vector<float> out;
  out.reserve(params.size());
  for (const ParamSpec& spec : params) {
    float value = spec.default_value;
    for (const auto& [id, stored] : values) {
      if (id != spec.id_value()) continue;
      // A stored NaN, which capture can bring in, leaves the default in place. The search ends at
      // the first entry with this id even then, so a later duplicate never steps in.
      if (!std::isnan(stored)) value = spec.clamp(stored);
      break;
    }
    out.push_back(value);
  }
  return out;
}

}  // namespace quillframe
