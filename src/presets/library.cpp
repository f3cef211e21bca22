/*
 * Reads and writes the one-text form that carries many presets. parse_library cuts the text at its
 * bracketed section lines and hands on each preset's text unparsed, so a broken preset doesn't
 * stop the reading here; export_library walks the store's tree and writes the same layout back.
 * Both is_library and parse_library run on for_each_line, whose callback returns false to stop
 * early. The two message builders at the end quote just the first reason of their lists.
 */
#include "presets/library.h"

#include "base/decimal.h"
#include "base/utf8.h"
#include "presets/names.h"
#include "presets/preset_store.h"

namespace quillframe {
namespace {

// Keeps indentation: the pointer difference is the width of the leading space, added back to the
// trimmed size. For "  ab " that is 2 + 2, so the first four bytes stay.
std::string_view trim_end(std::string_view text) {
  const std::string_view trimmed = trim_unicode_space(text);
  if (trimmed.empty()) return trimmed;
  return text.substr(0, static_cast<std::size_t>(trimmed.data() - text.data()) + trimmed.size());
}

// Calls f(line) for each line, "\r\n" taken as a line end too.
template <class F>
void for_each_line(std::string_view text, F&& f) {
  // A line feed at the very end starts no extra empty line: "a\n" is used up in one pass.
  while (!text.empty()) {
    const std::size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    if (line.ends_with('\r')) line.remove_suffix(1);
    if (!f(line)) return;
  }
}

// The lines of one preset's section, joined; line breaks at both ends removed, one appended.
std::string preset_text(const std::vector<std::string_view>& lines) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (i > 0) text.push_back('\n');
    text.append(lines[i]);
  }
  // The blank line export_library puts before a section is collected as the end of the preset
  // above it. Cutting it here keeps texts from growing with each export and import.
  const std::size_t first = text.find_first_not_of("\r\n");
  if (first == std::string::npos) return "\n";
  const std::size_t last = text.find_last_not_of("\r\n");
  return text.substr(first, last - first + 1) + "\n";
}

}  // namespace

bool is_library(std::string_view text) {
  text = without_byte_order_mark(text);
  bool found = false;
  for_each_line(text, [&](std::string_view line) {
    const std::string_view trimmed = trim_unicode_space(line);
    if (trimmed.empty()) return true;
    // The first line with content decides, whichever way the comparison goes.
    found = trimmed == LIBRARY_HEADER;
    return false;
  });
  return found;
}

Result<Library> parse_library(std::string_view text) {
  if (!is_library(text)) {
    return fail("not a preset library (its first line isn't \"" + std::string(LIBRARY_HEADER) + "\")");
  }
  text = without_byte_order_mark(text);
  Library library;
  bool has_version_line = false;
  std::optional<PresetPath> current;
  std::vector<std::string_view> lines;
  std::optional<std::string> error;
  // Stores the preset being collected, if there is one, and readies both variables for the next.
  // The reset is needed because a moved-from optional still holds a value.
  const auto close = [&] {
    if (current) library.presets.emplace_back(std::move(*current), preset_text(lines));
    current.reset();
    lines.clear();
  };

  std::size_t number = 0;
  std::size_t sections = 0;
  for_each_line(text, [&](std::string_view raw) {
    ++number;
    // Only the end is trimmed, so an indented "[x]" opens no section and stays part of the
    // preset's text.
    const std::string_view line = trim_end(raw);
    if (line.size() >= 2 && line.front() == '[' && line.back() == ']') {
      close();
      // Counts every section line, repeated ones too: 10000 pass, the next one ends the reading.
      if (++sections > LIBRARY_SECTION_LIMIT) {
        error = "it holds more than " + std::to_string(LIBRARY_SECTION_LIMIT) +
                " presets and folders; split it into smaller libraries";
        return false;
      }
      const std::string_view inner = line.substr(1, line.size() - 2);
      // "[Bass/Deep]" gives folder "Bass" and name "Deep"; "[Lead]" has no slash and goes to the
      // top level; "[Bass/]" has no name and declares the folder alone.
      const std::size_t slash = inner.find('/');
      const std::string_view name = slash == std::string_view::npos ? inner : inner.substr(slash + 1);
      std::optional<std::string> folder;
      if (slash != std::string_view::npos) folder = std::string(inner.substr(0, slash));
      if (!name.empty()) {
        current = PresetPath{std::string(name), std::move(folder)};
      } else if (folder) {
        library.folders.push_back(std::move(*folder));
      }
      return true;
    }
    // Inside a preset nothing is interpreted, "#" remarks included. The keys below are looked for
    // only while no preset is open.
    if (current) {
      lines.push_back(line);
      return true;
    }
    // The library header starts with "#", so it comes out empty here and is skipped like a remark.
    const std::string_view content = trim_unicode_space(line.substr(0, line.find('#')));
    if (content.empty()) return true;
    const std::size_t equals = content.find('=');
    const std::string_view key = trim_unicode_space(content.substr(0, equals));
    const std::string_view value =
        equals == std::string_view::npos ? std::string_view() : trim_unicode_space(content.substr(equals + 1));
    const std::string at = "line " + std::to_string(number) + ": ";
    if (equals != std::string_view::npos && key == "library") {
      // A value that doesn't parse gives an empty optional, which is unequal to the version and so
      // refused as well.
      if (parse_unsigned<unsigned>(value) != LIBRARY_VERSION) {
        error = at + "preset library version \"" + std::string(value) + "\" is not supported (this build reads version " +
                std::to_string(LIBRARY_VERSION) + ")";
        return false;
      }
      has_version_line = true;
    } else if (equals != std::string_view::npos && key == "product") {
      library.product = std::string(value);
    } else if (equals != std::string_view::npos && key == "version") {
      library.version = std::string(value);
    } else {
      error = at + "expected `library = " + std::to_string(LIBRARY_VERSION) + "` or a `[folder/name]` section, found \"" +
              std::string(content) + "\"";
      return false;
    }
    return true;
  });
  if (error) return fail(*error);
  // No section line follows the last preset, so it is stored here.
  close();
  if (!has_version_line) return fail("no `library = ...` line");
  return library;
}

LibraryExport export_library(const PresetStore& store, const std::optional<AppVersion>& app) {
  LibraryExport out;
  out.text = std::string(LIBRARY_HEADER) + "\nlibrary = " + std::to_string(LIBRARY_VERSION) + "\n";
  if (app) out.text += "product = " + app->product + "\nversion = " + app->version + "\n";
  for (const Folder& folder : store.tree()) {
    for (const std::string& name : folder.presets) {
      const PresetPath path{name, folder.name};
      const Result<std::string> text = store.read_text(path);
      if (!text) {
        out.left_out.push_back(quoted_name(path.display()) + " " + text.error());
        continue;
      }
      out.text += "\n[" + path.display() + "]\n" + std::string(trim_end(*text)) + "\n";
      ++out.presets;
    }
    // The trailing slash is what makes parse_library read this as a folder and not as a preset.
    if (folder.name && folder.presets.empty()) out.text += "\n[" + *folder.name + "/]\n";
  }
  return out;
}

std::string LibraryExport::left_out_note() const {
  if (left_out.empty()) return {};
  return std::to_string(left_out.size()) + " preset" + (left_out.size() == 1 ? "" : "s") +
         " left out: " + left_out.front();
}

std::string LibraryImport::summary() const {
  std::string text = "Imported " + std::to_string(imported) + " preset" + (imported == 1 ? "" : "s");
  std::vector<std::string> parts;
  if (renamed != 0) parts.push_back(std::to_string(renamed) + " renamed");
  if (!skipped.empty()) parts.push_back(std::to_string(skipped.size()) + " skipped: " + skipped.front());
  if (parts.empty()) return text;
  text += " (";
  for (std::size_t i = 0; i < parts.size(); ++i) text += (i > 0 ? ", " : "") + parts[i];
  return text + ")";
}

}  // namespace quillframe
