#include "host/sheet.h"

#include <optional>
#include <utility>

#include "base/utf8.h"
#include "host/child_process.h"

namespace quillframe {
namespace {

constexpr std::size_t ANSWER_LIMIT = 16 * 1024;

// The text entered for "OK" (zenity prints it and a line feed, and exits with 0); none for
// "Cancel", a timeout, a failure or an answer past the limit. With the exit status lost, a line
// printed means "OK".
std::optional<std::string> answer_of(const ChildEnd& end) {
  if (end.overflowed) return std::nullopt;
  const bool answered = end.exit_code == 0 || (end.status_lost && end.output.ends_with('\n'));
  if (!answered) return std::nullopt;
  std::string_view text = end.output;
  if (text.ends_with('\n')) text.remove_suffix(1);
  return utf8_lenient(text);
}

// Owns the showing prompt for its Prompt, and ends its child when the Prompt gives up.
class EndShowing final : public PromptHook {
 public:
  explicit EndShowing(std::shared_ptr<ShowingPrompt> showing) : showing_(std::move(showing)) {}
  void end() override;

 private:
  std::shared_ptr<ShowingPrompt> showing_;
};

}  // namespace

// One prompt on screen: its child and where its answer goes.
struct ShowingPrompt {
  ChildProcess child;
  PromptReply reply;
};

void EndShowing::end() { showing_->child.end(); }

std::shared_ptr<Sheet> Sheet::for_window(const DesktopSetup& setup, std::string title) {
  std::optional<std::string> zenity = find_program("zenity", setup.search_path);
  if (!zenity) return nullptr;
  return std::make_shared<Sheet>(std::move(*zenity), setup.parent_window, std::move(title));
}

Sheet::Sheet(std::string zenity, std::uint64_t parent_window, std::string title)
    : zenity_(std::move(zenity)), parent_window_(parent_window), title_(std::move(title)) {}

Sheet::~Sheet() {
  for (const std::weak_ptr<ShowingPrompt>& weak : showing_) {
    if (const std::shared_ptr<ShowingPrompt> showing = weak.lock()) {
      showing->child.end();
      showing->reply.send(std::nullopt);
    }
  }
}

Prompt Sheet::prompt(std::string_view message, std::string_view initial_text) {
  return Prompt::shown([&](PromptReply reply) -> std::unique_ptr<PromptHook> {
    auto child = ChildProcess::spawn(zenity_, entry_arguments(title_, message, initial_text, parent_window_),
                                     child_environment());
    if (!child) {
      reply.send(std::nullopt);
      return nullptr;
    }
    auto showing = std::make_shared<ShowingPrompt>(ShowingPrompt{std::move(*child), std::move(reply)});
    forget_answered();
    showing_.push_back(showing);
    return std::make_unique<EndShowing>(std::move(showing));
  });
}

void Sheet::forget_answered() {
  std::erase_if(showing_, [](const std::weak_ptr<ShowingPrompt>& weak) { return weak.expired(); });
}

void Sheet::poll() {
  forget_answered();
  // Sending may drop a Prompt and so its showing: work on a copy of the list.
  const std::vector<std::weak_ptr<ShowingPrompt>> showing = showing_;
  for (const std::weak_ptr<ShowingPrompt>& weak : showing) {
    const std::shared_ptr<ShowingPrompt> locked = weak.lock();
    if (!locked) continue;
    if (const std::optional<ChildEnd> end = locked->child.poll(ANSWER_LIMIT)) locked->reply.send(answer_of(*end));
  }
}

}  // namespace quillframe
