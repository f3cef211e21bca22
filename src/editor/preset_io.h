#pragma once
// PresetIo: the window's import and export service. Dialogs open at once and answer later; the
// editor view collects what they brought with take_event on every tick.

#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace quillframe {

class EditorState;

struct IoEvent {
  // The whole content of a file the user chose to import.
  struct Imported {
    std::string text;
    friend bool operator==(const Imported&, const Imported&) = default;
  };
  // The name of a file just written.
  struct Exported {
    std::string file_name;
    friend bool operator==(const Exported&, const Exported&) = default;
  };
  // A failure, already worded for the user.
  struct Message {
    std::string text;
    friend bool operator==(const Message&, const Message&) = default;
  };

  std::variant<Imported, Exported, Message> kind;
  friend bool operator==(const IoEvent&, const IoEvent&) = default;
};

class PresetIo {
 public:
  virtual ~PresetIo() = default;

  // Offers to save the bytes under the suggested file name; returns at once.
  virtual void export_file(std::string_view file_name, std::string_view bytes) = 0;
  // Offers to choose a preset or library to import; returns at once.
  virtual void import_file(EditorState& state) = 0;
  // Takes files dropped onto the editor; false when they are not for this service.
  virtual bool import_dropped(const std::vector<std::string>&) { return false; }
  virtual bool can_share() const { return false; }
  // Shares a preset's text under a name; the error says why it could not.
  virtual std::optional<std::string> share(std::string_view, std::string_view) {
    return std::string("sharing isn't available here");
  }
  // The oldest result not yet taken; never waits.
  virtual std::optional<IoEvent> take_event() = 0;
};

}  // namespace quillframe
