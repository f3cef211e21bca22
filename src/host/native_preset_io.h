#pragma once
// NativePresetIo: preset import and export through the desktop's file dialogs (zenity, else
// kdialog), each a child process attached to the host's window and polled from the editor's
// ticks. At most one dialog is open; dropping the service ends it.

#include <deque>
#include <filesystem>
#include <optional>
#include <string>

#include "editor/preset_io.h"
#include "host/child_process.h"
#include "host/desktop_programs.h"
#include "host/dialog_arguments.h"

namespace quillframe {

class NativePresetIo final : public PresetIo {
 public:
  explicit NativePresetIo(DesktopSetup setup);
  NativePresetIo(const NativePresetIo&) = delete;
  NativePresetIo& operator=(const NativePresetIo&) = delete;

  // Asks where to save (before replacing a file), suggesting the name in the home folder; the
  // bytes go to the chosen file through a temporary file and a rename. The file always ends in
  // the suggested name's extension (.preset or .presetbank), added to a name typed without it.
  void export_file(std::string_view file_name, std::string_view bytes) override;
  // Asks for a preset or library; the chosen file's text comes back as an Imported event.
  void import_file(EditorState& state) override;
  // Never waits: looks at the open dialog once, then hands over the oldest event.
  std::optional<IoEvent> take_event() override;

 private:
  struct Pending {
    ChildProcess dialog;
    bool is_export;
    std::string bytes;  // what an export writes
    std::string_view extension = {};  // the one an exported file always ends in
  };

  void open(bool is_export, const FileDialog& dialog, std::string bytes);
  void finish(const Pending& pending, const ChildEnd& end);
  void export_to(const std::filesystem::path& target, const std::string& bytes);
  void queue_message(bool is_export, std::string_view detail);

  DesktopSetup setup_;
  std::optional<DialogProgram> program_;
  std::optional<Pending> pending_;
  std::deque<IoEvent> events_;
};

}  // namespace quillframe
