#include "host/native_preset_io.h"

#include <limits.h>
#include <unistd.h>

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

// Both programs print the chosen path and a line feed, and exit with 1 for a cancel.
constexpr int CANCELLED_EXIT = 1;
constexpr std::size_t PATH_OUTPUT_LIMIT = PATH_MAX + 1;

constexpr std::string_view LIBRARY_EXTENSION = ".presetbank";

FileDialog export_dialog(std::string_view file_name, const std::string& home) {
  const bool library = ascii_lower(file_name).ends_with(LIBRARY_EXTENSION);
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
    if (end.exit_code == CANCELLED_EXIT || end.status_lost) return std::optional<std::string>();
    if (!end.exit_code) return fail(std::string(DIALOG_FAILED));
    return fail(std::string(DIALOG_FAILED) + " (exit status " + std::to_string(*end.exit_code) + ")");
  }
  std::string_view path = end.output;
  if (path.empty()) return std::optional<std::string>();  // nothing chosen
  if (path.ends_with('\n')) path.remove_suffix(1);
  if (!path.starts_with('/') || path.find('\0') != std::string_view::npos) return fail(std::string(NOT_A_PATH));
  return std::optional<std::string>(std::string(path));
}

// The system's description alone, without the path replace_file puts before it.
std::string without_path(std::string error, const std::filesystem::path& temporary,
                         const std::filesystem::path& target) {
  for (const std::filesystem::path* path : {&temporary, &target}) {
    const std::string prefix = path->string() + ": ";
    if (error.starts_with(prefix)) return error.substr(prefix.size());
  }
  return error;
}

}  // namespace

NativePresetIo::NativePresetIo(DesktopSetup setup)
    : setup_(std::move(setup)), program_(find_dialog_program(setup_.search_path)) {}

void NativePresetIo::export_file(std::string_view file_name, std::string_view bytes) {
  open(/*is_export=*/true, export_dialog(file_name, setup_.home), std::string(bytes));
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
  // Hidden beside the target and named for this process, so a failed write leaves the old file.
  const std::filesystem::path temporary =
      target.parent_path() / ("." + file_name + "." + std::to_string(::getpid()) + ".tmp");
  if (const Status written = replace_file(temporary, target, pending.bytes); !written) {
    queue_message(true, without_path(written.error(), temporary, target));
    return;
  }
  events_.push_back(IoEvent{IoEvent::Exported{utf8_lenient(file_name)}});
}

void NativePresetIo::queue_message(bool is_export, std::string_view detail) {
  events_.push_back(IoEvent{IoEvent::Message{std::string(is_export ? COULD_NOT_EXPORT : COULD_NOT_IMPORT) +
                                             std::string(detail)}});
}

}  // namespace quillframe
