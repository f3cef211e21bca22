#pragma once
// The argument vectors of the desktop's dialog programs: zenity's or kdialog's file dialogs and
// zenity's text entry. Each option and its value are one element ("--title=…"), so no text
// of ours is ever read as an option of its own; kdialog's dialog option alone takes its start
// (an absolute path) and its filter as the arguments after it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace quillframe {

enum class DialogKind { Zenity, Kdialog };

struct DialogProgram {
  DialogKind kind;
  std::string path;  // absolute
};

// zenity when the search path has it, else kdialog, else none.
std::optional<DialogProgram> find_dialog_program(std::string_view search_path);

struct FileDialog {
  std::string_view title;
  std::string_view filter_name;
  std::vector<std::string_view> extensions;  // without the dot
  bool save = false;                         // a save dialog that asks before replacing a file
  std::string start;                         // a suggested file, or a folder ending in "/"; may be empty
};

std::vector<std::string> file_dialog_arguments(DialogKind kind, const FileDialog& dialog, std::uint64_t parent_window);

// zenity's one-line text entry with "OK" and "Cancel", showing the message as it is; invalid
// UTF-8 in the texts becomes U+FFFD.
std::vector<std::string> entry_arguments(std::string_view title, std::string_view message,
                                         std::string_view initial_text, std::uint64_t parent_window);

// "{home}/{name}" with "/" and control characters taken out of the name (invalid UTF-8 becomes
// U+FFFD); "Preset" when nothing is left, or only "." or "..". The root stands for a home that
// is not absolute, so the path is always absolute.
std::string suggested_path(std::string_view home, std::string_view file_name);

}  // namespace quillframe
