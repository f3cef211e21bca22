#pragma once
// TextPrompt: the window's way of asking the user for one line of text (a sheet over the host's
// window). It shows the prompt and returns at once; the answer comes later through the Prompt.

#include <string_view>

#include "editor/panels/prompt.h"

namespace quillframe {

class TextPrompt {
 public:
  virtual ~TextPrompt() = default;

  // Shows the message with a text field holding the initial text.
  virtual Prompt prompt(std::string_view message, std::string_view initial_text) = 0;
};

}  // namespace quillframe
