/*
 * Checks and cleans the names that presets and folders may take, and orders and quotes them for
 * display. The validators trim first and test the trimmed text, so what they return is what was
 * checked. valid_path builds on the two single-name checks and reports a bad preset name before a
 * bad folder name.
 */
#include "presets/names.h"

#include <algorithm>

#include "base/decimal.h"
#include "base/utf8.h"

namespace quillframe {
namespace {

bool is_control(char32_t c) { return c < 32 || (c >= 127 && c <= 159); }

// The slash has to be refused because a library's section line splits folder from name at the
// first one.
bool forbidden(std::string_view name) {
  if (name.starts_with('.')) return true;
  bool found = false;
  for_each_char(name, [&](char32_t c) { found = found || c == '/' || c == '\\' || c == ':' || is_control(c); });
  return found;
}

}  // namespace

Result<std::string> valid_name(std::string_view text) {
  const std::string_view name = trim_unicode_space(text);
  if (name.empty()) return fail("a preset needs a name");
  if (forbidden(name)) return fail("\"" + std::string(name) + "\" can't be a preset name (no / \\ : or leading dot)");
  return std::string(name);
}

Result<std::string> valid_folder_name(std::string_view text) {
  const std::string_view name = trim_unicode_space(text);
  if (name.empty()) return fail("a folder needs a name");
  if (forbidden(name)) return fail("\"" + std::string(name) + "\" can't be a folder name (no / \\ : or leading dot)");
  // Compared ignoring case, so "uncategorised" is refused too.
  if (ascii_lower(name) == ascii_lower(ROOT_FOLDER_NAME)) {
    return fail("\"" + std::string(name) + "\" is the root's name; choose another");
  }
  return std::string(name);
}

Result<PresetPath> valid_path(const PresetPath& path) {
  PresetPath checked;
  auto name = valid_name(path.name);
  if (!name) return fail(name.error());
  checked.name = std::move(*name);
  if (path.folder) {
    auto folder = valid_folder_name(*path.folder);
    if (!folder) return fail(folder.error());
    checked.folder = std::move(*folder);
  }
  return checked;
}

bool is_import_file(std::string_view file_name) {
  const std::string lower = ascii_lower(file_name);
  for (const std::string_view extension : {std::string_view(".preset"), std::string_view(".presetbank")}) {
    // The strict size comparison refuses a bare ".preset". A ".presetbank" name doesn't end in
    // ".preset", so both extensions are listed.
    if (lower.size() > extension.size() && std::string_view(lower).ends_with(extension)) return true;
  }
  return false;
}

void sort_names(std::vector<std::string>& names) {
  std::stable_sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = ascii_lower(a);
    const std::string lb = ascii_lower(b);
    // "alto" comes before "Bass" despite the capital; "Pad" and "pad" tie here, and the raw bytes
    // then put "Pad" first.
    if (la != lb) return la < lb;
    return a < b;
  });
}

std::string quoted_name(std::string_view name) { return "\u201c" + std::string(name) + "\u201d"; }

}  // namespace quillframe
