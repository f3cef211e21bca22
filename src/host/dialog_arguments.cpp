#include "host/dialog_arguments.h"

#include "base/utf8.h"
#include "host/desktop_programs.h"

namespace quillframe {
namespace {

constexpr std::string_view FALLBACK_NAME = "Preset";

std::string option(std::string_view name, std::string_view value) {
  return "--" + std::string(name) + "=" + std::string(value);
}

// "*.preset *.presetbank"
std::string patterns(const std::vector<std::string_view>& extensions) {
  std::string text;
  for (const std::string_view extension : extensions) {
    if (!text.empty()) text += ' ';
    text += "*." + std::string(extension);
  }
  return text;
}

bool is_control_byte(unsigned char c) { return c < 0x20 || c == 0x7F; }

// C1 controls (U+0080 to U+009F) are "\xC2\x80" to "\xC2\x9F" in UTF-8.
bool is_c1_control(std::string_view text, std::size_t i) {
  return i + 1 < text.size() && static_cast<unsigned char>(text[i]) == 0xC2 &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 && static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

std::string clean_name(std::string_view file_name) {
  const std::string text = utf8_lenient(file_name);
  std::string name;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (is_c1_control(text, i)) {
      ++i;
      continue;
    }
    if (text[i] == '/' || is_control_byte(static_cast<unsigned char>(text[i]))) continue;
    name += text[i];
  }
  if (name.empty() || name == "." || name == "..") return std::string(FALLBACK_NAME);
  return name;
}

// zenity reads its label text for backslash escapes and an underscore that marks a mnemonic:
// both are doubled so the message shows as it is.
std::string literal_label(std::string_view text) {
  std::string label;
  for (const char c : text) {
    label += c;
    if (c == '\\' || c == '_') label += c;
  }
  return label;
}

}  // namespace

std::optional<DialogProgram> find_dialog_program(std::string_view search_path) {
  if (auto zenity = find_program("zenity", search_path)) return DialogProgram{DialogKind::Zenity, std::move(*zenity)};
  if (auto kdialog = find_program("kdialog", search_path)) {
    return DialogProgram{DialogKind::Kdialog, std::move(*kdialog)};
  }
  return std::nullopt;
}

std::vector<std::string> file_dialog_arguments(DialogKind kind, const FileDialog& dialog,
                                               std::uint64_t parent_window) {
  std::vector<std::string> arguments;
  const std::string attach = option("attach", std::to_string(parent_window));
  if (kind == DialogKind::Zenity) {
    arguments = {"zenity", "--file-selection"};
    if (dialog.save) {
      arguments.emplace_back("--save");
      arguments.emplace_back("--confirm-overwrite");
    }
    arguments.push_back(option("title", dialog.title));
    if (!dialog.start.empty()) arguments.push_back(option("filename", dialog.start));
    arguments.push_back(option("file-filter", std::string(dialog.filter_name) + " | " + patterns(dialog.extensions)));
    if (parent_window != 0) arguments.push_back(attach);
    return arguments;
  }
  // kdialog's save dialog asks before replacing a file by itself. Its dialog option takes the
  // start and the filter as the two arguments after it (an "=" value is a usage error); the
  // start is always absolute and the filter begins with its name, so neither reads as an option.
  arguments = {"kdialog", option("title", dialog.title)};
  if (parent_window != 0) arguments.push_back(attach);
  arguments.emplace_back(dialog.save ? "--getsavefilename" : "--getopenfilename");
  arguments.push_back(dialog.start.starts_with('/') ? dialog.start : std::string("/"));
  arguments.push_back(std::string(dialog.filter_name) + " (" + patterns(dialog.extensions) + ")");
  return arguments;
}

std::vector<std::string> entry_arguments(std::string_view title, std::string_view message,
                                         std::string_view initial_text, std::uint64_t parent_window) {
  std::vector<std::string> arguments = {"zenity", "--entry"};
  if (!title.empty()) arguments.push_back(option("title", title));
  // zenity refuses an option that isn't UTF-8.
  arguments.push_back(option("text", literal_label(utf8_lenient(message))));
  arguments.push_back(option("entry-text", utf8_lenient(initial_text)));
  arguments.push_back(option("ok-label", "OK"));
  arguments.push_back(option("cancel-label", "Cancel"));
  if (parent_window != 0) arguments.push_back(option("attach", std::to_string(parent_window)));
  return arguments;
}

std::string suggested_path(std::string_view home, std::string_view file_name) {
  std::string folder = home.starts_with('/') ? std::string(home) : std::string("/");
  if (!folder.ends_with('/')) folder += '/';
  return folder + clean_name(file_name);
}

}  // namespace quillframe
