#pragma once
// Clipboard: the window's view of the desktop clipboard, for pasting into text fields.

#include <optional>
#include <string>

namespace quillframe {

class Clipboard {
 public:
  virtual ~Clipboard() = default;

  // The text on the clipboard; nothing when there is none (never a failure).
  virtual std::optional<std::string> text() = 0;
};

}  // namespace quillframe
