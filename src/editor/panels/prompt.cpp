/*
 * Carries one answer from a PromptReply to the Prompt that polls for it, through a slot the Prompt
 * owns and the reply only watches. Sending fills the slot, and taking the answer empties it and
 * releases the hook.
 */
#include "editor/panels/prompt.h"

#include <utility>

namespace quillframe {

Prompt::Prompt(std::unique_ptr<PromptHook> hook) : slot_(std::make_shared<Slot>()), hook_(std::move(hook)) {}

Prompt Prompt::shown(const std::function<std::unique_ptr<PromptHook>(PromptReply)>& show) {
  Prompt prompt;
  // The slot exists before show runs, so an answer sent from inside show is kept for the first
  // call of answer().
  prompt.hook_ = show(prompt.reply());
  return prompt;
}

Prompt::Prompt(Prompt&& other) noexcept : slot_(std::move(other.slot_)), hook_(std::move(other.hook_)) {}

Prompt& Prompt::operator=(Prompt&& other) noexcept {
  if (this != &other) {
    // The prompt being replaced is taken down before its slot and hook are overwritten.
    end();
    slot_ = std::move(other.slot_);
    hook_ = std::move(other.hook_);
  }
  return *this;
}

Prompt::~Prompt() { end(); }

// The hook is taken out first, so an answer the hook sends while it ends finds no hook to release.
void Prompt::end() {
  if (std::unique_ptr<PromptHook> hook = std::move(hook_)) hook->end();
}

PromptReply Prompt::reply() const { return PromptReply(slot_); }

PromptAnswer Prompt::answer() {
  // A moved-from Prompt has no slot and stays pending.
  if (!slot_) return PromptPending{};
  PromptAnswer content = std::exchange(slot_->content, PromptPending{});
  // The hook is destroyed without end(), which is for prompts given up unanswered. The slot's done
  // flag stays set, so a second send is still dropped.
  if (!std::holds_alternative<PromptPending>(content)) hook_.reset();
  return content;
}

void PromptReply::send(std::optional<std::string> text) const {
  const std::shared_ptr<Prompt::Slot> slot = slot_.lock();
  if (!slot || slot->done) return;
  slot->done = true;
  if (text) {
    slot->content = std::move(*text);
  } else {
    slot->content = PromptCancelled{};
  }
}

}  // namespace quillframe
