#pragma once
// Sheet: the desktop's text prompt, one `zenity --entry` child attached to the host's window per
// prompt. The window calls `poll` on every tick, before the editor view's tick, to hand the
// answers that came to their prompts; dropping a Prompt ends its child.

#include <memory>
#include <string>
#include <vector>

#include "editor/text_prompt.h"
#include "host/desktop_programs.h"
#include "host/dialog_arguments.h"

namespace quillframe {

struct ShowingPrompt;  // one prompt's child and reply

class Sheet final : public TextPrompt {
 public:
  // A sheet when zenity is on the setup's search path; none otherwise (the fields then edit in
  // place). The title is the dialog's window title.
  static std::shared_ptr<Sheet> for_window(const DesktopSetup& setup, std::string title);

  Sheet(std::string zenity, std::uint64_t parent_window, std::string title);
  Sheet(const Sheet&) = delete;
  Sheet& operator=(const Sheet&) = delete;
  // Ends every prompt still showing; each answers as cancelled.
  ~Sheet() override;

  // Shows the message over the host's window with the initial text in its field; a prompt that
  // can't be shown answers as cancelled at once.
  Prompt prompt(std::string_view message, std::string_view initial_text) override;

  // Never waits: sends each answer that came ("OK": the field's text; anything else: cancel).
  void poll();

 private:
  // Drops the prompts whose Prompt is gone.
  void forget_answered();

  std::string zenity_;
  std::uint64_t parent_window_;
  std::string title_;
  std::vector<std::weak_ptr<ShowingPrompt>> showing_;
};

}  // namespace quillframe
