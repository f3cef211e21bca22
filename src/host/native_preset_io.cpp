#include "host/native_preset_io.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <utility>

#include "base/decimal.h"
#include "base/utf8.h"
#include "presets/file_write.h"
#include "presets/outside_file.h"

namespace quillframe {
namespace {

constexpr std::string_view COULD_NOT_IMPORT = "Couldn't import: ";
constexpr std::string_view COULD_NOT_EXPORT = "Couldn't export: ";
constexpr std::string_view NO_DIALOG_PROGRAM = "no zenity or kdialog found";
constexpr std::string_view NOT_A_PATH = "the file dialog's answer isn't a file path";
constexpr std::string_view NOT_A_FILE_NAME = "the chosen path names no file";
constexpr std::string_view DIALOG_FAILED = "the file dialog failed";
constexpr std::string_view ALREADY_THERE = " is already there (choose it by that name to replace it)";

// Both programs print the chosen path and a line feed, and exit with 1 for a cancel. kdialog
// exits with 1 for a usage error too, and a toolkit that cannot reach the display does the
// same: what they print on stderr tells those from a cancel.
constexpr int CANCELLED_EXIT = 1;
constexpr std::array<std::string_view, 5> NOT_A_CANCEL = {
    "Unknown option", "Unexpected value after", "Missing value after",  // kdialog's usage errors
    "cannot open display", "could not connect to display",            // GTK's and Qt's
};

bool is_cancel(const ChildEnd& end) {
  if (end.status_lost) return true;
  if (end.exit_code != CANCELLED_EXIT) return false;
  return std::none_of(NOT_A_CANCEL.begin(), NOT_A_CANCEL.end(),
                      [&](std::string_view text) { return end.errors.find(text) != std::string::npos; });
}
constexpr std::size_t PATH_OUTPUT_LIMIT = PATH_MAX + 1;

constexpr std::string_view PRESET_EXTENSION = ".preset";
constexpr std::string_view LIBRARY_EXTENSION = ".presetbank";

bool is_library(std::string_view file_name) { return ascii_lower(file_name).ends_with(LIBRARY_EXTENSION); }

FileDialog export_dialog(std::string_view file_name, const std::string& home) {
  const bool library = is_library(file_name);
  return FileDialog{library ? "Export User Presets" : "Export Preset", library ? "Preset library" : "Preset",
                    {library ? "presetbank" : "preset"}, /*save=*/true, suggested_path(home, file_name)};
}

FileDialog import_dialog(const std::string& home) {
  return FileDialog{"Import Presets", "Preset or library", {"preset", "presetbank"}, /*save=*/false,
                    home.starts_with('/') ? (home.ends_with('/') ? home : home + "/") : std::string()};
}

// What the dialog's end means: a chosen path, a cancel (none), or a failure.
Result<std::optional<std::string>> chosen_path(const ChildEnd& end) {
  if (end.overflowed) return fail(std::string(NOT_A_PATH));
  const bool answered = end.exit_code == 0 || (end.status_lost && end.output.ends_with('\n'));
  if (!answered) {
    if (is_cancel(end)) return std::optional<std::string>();
    if (!end.exit_code || end.exit_code == CANCELLED_EXIT) return fail(std::string(DIALOG_FAILED));
    return fail(std::string(DIALOG_FAILED) + " (exit status " + std::to_string(*end.exit_code) + ")");
  }
  std::string_view path = end.output;
  if (path.empty()) return std::optional<std::string>();  // nothing chosen
  if (path.ends_with('\n')) path.remove_suffix(1);
  if (!path.starts_with('/') || path.find('\0') != std::string_view::npos) return fail(std::string(NOT_A_PATH));
  return std::optional<std::string>(std::string(path));
}

}  // namespace

NativePresetIo::NativePresetIo(DesktopSetup setup)
    : setup_(std::move(setup)), program_(find_dialog_program(setup_.search_path)) {}

void NativePresetIo::export_file(std::string_view file_name, std::string_view bytes) {
  open(/*is_export=*/true, export_dialog(file_name, setup_.home), std::string(bytes));
  if (pending_ && pending_->is_export) pending_->extension = is_library(file_name) ? LIBRARY_EXTENSION : PRESET_EXTENSION;
}

void NativePresetIo::import_file(EditorState&) { open(/*is_export=*/false, import_dialog(setup_.home), {}); }

void NativePresetIo::open(bool is_export, const FileDialog& dialog, std::string bytes) {
  if (pending_) return;  // one dialog at a time: a second request is dropped
  if (!program_) {
    queue_message(is_export, NO_DIALOG_PROGRAM);
    return;
  }
  auto child = ChildProcess::spawn(program_->path, file_dialog_arguments(program_->kind, dialog, setup_.parent_window),
                                   child_environment());
  if (!child) {
    queue_message(is_export, child.error());
    return;
  }
  pending_.emplace(Pending{std::move(*child), is_export, std::move(bytes)});
}

std::optional<IoEvent> NativePresetIo::take_event() {
  if (pending_) {
    if (const std::optional<ChildEnd> end = pending_->dialog.poll(PATH_OUTPUT_LIMIT)) {
      const Pending finished = std::move(*pending_);
      pending_.reset();
      finish(finished, *end);
    }
  }
  if (events_.empty()) return std::nullopt;
  IoEvent event = std::move(events_.front());
  events_.pop_front();
  return event;
}

void NativePresetIo::finish(const Pending& pending, const ChildEnd& end) {
  const auto chosen = chosen_path(end);
  if (!chosen) {
    queue_message(pending.is_export, chosen.error());
    return;
  }
  if (!*chosen) return;  // cancelled
  const std::filesystem::path target(**chosen);
  const std::string file_name = target.filename().string();

  if (!pending.is_export) {
    auto text = read_outside_file(target.string(), import_limit(file_name));
    if (!text) {
      queue_message(false, text.error());
      return;
    }
    events_.push_back(IoEvent{IoEvent::Imported{std::move(*text)}});
    return;
  }

  if (file_name.empty()) {
    queue_message(true, NOT_A_FILE_NAME);
    return;
  }
  // A name typed without the extension gets it, so the file can be imported again. The dialog
  // asked before replacing the name as typed, not this one: a file there is left alone.
  std::filesystem::path written = target;
  if (!ascii_lower(file_name).ends_with(pending.extension)) {
    written += std::string(pending.extension);
    std::error_code error;
    const std::filesystem::file_type there = std::filesystem::symlink_status(written, error).type();
    if (there != std::filesystem::file_type::not_found && there != std::filesystem::file_type::none) {
      queue_message(true, utf8_lenient(written.filename().string()) + std::string(ALREADY_THERE));
      return;
    }
  }
  export_to(written, pending.bytes);
}

void NativePresetIo::export_to(const std::filesystem::path& target, const std::string& bytes) {
  const std::string file_name = target.filename().string();
  // Through a hidden file of this writer's own beside the target, so a failed write leaves the
  // old file as it was.
  if (const Status written = replace_file(target, bytes); !written) {
    queue_message(true, written.error());
    return;
  }
  events_.push_back(IoEvent{IoEvent::Exported{utf8_lenient(file_name)}});
}

void NativePresetIo::queue_message(bool is_export, std::string_view detail) {
  events_.push_back(IoEvent{IoEvent::Message{std::string(is_export ? COULD_NOT_EXPORT : COULD_NOT_IMPORT) +
                                             std::string(detail)}});
}

}  // namespace quillframe
