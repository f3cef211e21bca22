#pragma once
// Prompt and PromptReply: the two ends of one asynchronous text prompt. The prompt's
// implementation (a native sheet) keeps the PromptReply and answers through it later; the
// editor keeps the Prompt and asks it for the answer on its ticks. The first answer wins, and an
// answer sent after the Prompt is gone is dropped. Main thread only.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

namespace quillframe {

// What keeps a prompt on screen (the sheet, say); the Prompt owns it while the prompt is open.
class PromptHook {
 public:
  virtual ~PromptHook() = default;
  // Takes the prompt down unanswered: its owner gave up on it.
  virtual void end() = 0;
};

struct PromptPending {
  friend constexpr bool operator==(PromptPending, PromptPending) = default;
};
struct PromptCancelled {
  friend constexpr bool operator==(PromptCancelled, PromptCancelled) = default;
};
// Still waiting, cancelled, or the text entered.
using PromptAnswer = std::variant<PromptPending, PromptCancelled, std::string>;

class PromptReply;

class Prompt {
 public:
  // A pending prompt, kept alive by the hook (which may be none).
  explicit Prompt(std::unique_ptr<PromptHook> hook = nullptr);
  // A pending prompt that `show` puts on screen: it keeps the reply for the answer and gives the
  // hook that keeps the prompt there (none when it answered at once).
  static Prompt shown(const std::function<std::unique_ptr<PromptHook>(PromptReply)>& show);
  Prompt(Prompt&&) noexcept;
  Prompt& operator=(Prompt&&) noexcept;
  Prompt(const Prompt&) = delete;
  Prompt& operator=(const Prompt&) = delete;
  // Ends the prompt through its hook if it is still open.
  ~Prompt();

  // The sending end for the implementation's completion.
  PromptReply reply() const;

  // The answer once it has come: handed over once, after which the hook is released and this
  // gives pending again. Pending while it has not come.
  PromptAnswer answer();

  // Whether the prompt is still open: it holds its hook.
  bool is_open() const { return hook_ != nullptr; }

 private:
  friend class PromptReply;
  struct Slot {
    PromptAnswer content;
    bool done = false;  // an answer came (and may have been taken): later ones are dropped
  };

  void end();

  std::shared_ptr<Slot> slot_;
  std::unique_ptr<PromptHook> hook_;
};

class PromptReply {
 public:
  PromptReply() = default;

  // Delivers the text entered, or nothing for a cancel. Dropped when the Prompt is gone or an
  // answer came before.
  void send(std::optional<std::string> text) const;

 private:
  friend class Prompt;
  explicit PromptReply(std::weak_ptr<Prompt::Slot> slot) : slot_(std::move(slot)) {}
  std::weak_ptr<Prompt::Slot> slot_;
};

}  // namespace quillframe
