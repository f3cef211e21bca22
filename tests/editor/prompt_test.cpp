// The text prompt's two ends on their own: the first answer wins, an answer after the Prompt is
// gone is dropped, the hook is released once the answer is taken and asked to end the prompt
// when the Prompt is dropped while open.

#include "editor/panels/prompt.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace quillframe {
namespace {

struct HookRecord {
  int ended = 0;
  bool destroyed = false;
};

class RecordingHook final : public PromptHook {
 public:
  explicit RecordingHook(std::shared_ptr<HookRecord> record, PromptReply reply = {})
      : record_(std::move(record)), reply_(std::move(reply)) {}
  ~RecordingHook() override { record_->destroyed = true; }
  // A sheet taken down answers its completion as a cancel.
  void end() override {
    ++record_->ended;
    reply_.send(std::nullopt);
  }

 private:
  std::shared_ptr<HookRecord> record_;
  PromptReply reply_;
};

TEST(Prompt, IsPendingUntilTheFirstAnswerWhichIsHandedOverOnce) {
  Prompt prompt;
  const PromptReply reply = prompt.reply();
  EXPECT_EQ(prompt.answer(), PromptAnswer{PromptPending{}});
  reply.send(std::string("Warm pad"));
  reply.send(std::string("Second"));
  EXPECT_EQ(prompt.answer(), PromptAnswer{std::string("Warm pad")});
  EXPECT_EQ(prompt.answer(), PromptAnswer{PromptPending{}});
  // Nor does an answer after the first was taken come through.
  reply.send(std::string("Late"));
  EXPECT_EQ(prompt.answer(), PromptAnswer{PromptPending{}});
}

TEST(Prompt, ACancelAndAnEmptyTextAreDifferentAnswers) {
  Prompt cancelled;
  cancelled.reply().send(std::nullopt);
  cancelled.reply().send(std::string("after the cancel"));
  EXPECT_EQ(cancelled.answer(), PromptAnswer{PromptCancelled{}});

  Prompt empty;
  empty.reply().send(std::string());
  EXPECT_EQ(empty.answer(), PromptAnswer{std::string()});
}

TEST(Prompt, AnAnswerAfterThePromptIsDroppedIsDiscarded) {
  PromptReply reply;
  {
    Prompt prompt;
    reply = prompt.reply();
  }
  // The slot went with the Prompt: the reply must find that out rather than write into it (a
  // build with the address sanitiser sees any write into the freed slot).
  reply.send(std::string("nobody listens"));
  PromptReply().send(std::string("a reply made for no prompt"));
}

TEST(Prompt, TheHookIsReleasedWhenTheAnswerIsTakenAndNotEnded) {
  auto record = std::make_shared<HookRecord>();
  Prompt prompt(std::make_unique<RecordingHook>(record));
  EXPECT_TRUE(prompt.is_open());
  prompt.reply().send(std::string("Name"));
  // The answer has come but is not taken yet: the prompt still holds its hook.
  EXPECT_TRUE(prompt.is_open());
  EXPECT_FALSE(record->destroyed);
  EXPECT_EQ(prompt.answer(), PromptAnswer{std::string("Name")});
  EXPECT_FALSE(prompt.is_open());
  EXPECT_TRUE(record->destroyed);
  EXPECT_EQ(record->ended, 0);
}

TEST(Prompt, DroppingAnOpenPromptEndsItThroughItsHookOnce) {
  auto record = std::make_shared<HookRecord>();
  {
    Prompt prompt(std::make_unique<RecordingHook>(record));
    Prompt moved = std::move(prompt);  // the moved-from Prompt ends nothing
    EXPECT_EQ(moved.answer(), PromptAnswer{PromptPending{}});
  }
  EXPECT_EQ(record->ended, 1);
  EXPECT_TRUE(record->destroyed);
}

TEST(Prompt, AShownPromptHandsItsReplyToTheSheet) {
  auto record = std::make_shared<HookRecord>();
  PromptReply kept;
  Prompt prompt = Prompt::shown([&](PromptReply reply) {
    kept = reply;
    return std::make_unique<RecordingHook>(record);
  });
  EXPECT_TRUE(prompt.is_open());
  kept.send(std::string("From the sheet"));
  EXPECT_EQ(prompt.answer(), PromptAnswer{std::string("From the sheet")});
  EXPECT_TRUE(record->destroyed);

  // A prompt with nowhere to show itself answers at once and keeps no hook.
  Prompt nowhere = Prompt::shown([](PromptReply reply) {
    reply.send(std::nullopt);
    return nullptr;
  });
  EXPECT_FALSE(nowhere.is_open());
  EXPECT_EQ(nowhere.answer(), PromptAnswer{PromptCancelled{}});
}

TEST(Prompt, ReplacingAnOpenPromptEndsTheOldOne) {
  auto record = std::make_shared<HookRecord>();
  Prompt watcher;  // receives the cancel the old prompt's sheet sends as it is taken down
  Prompt open(std::make_unique<RecordingHook>(record, watcher.reply()));
  open = Prompt();
  EXPECT_EQ(record->ended, 1);
  EXPECT_TRUE(record->destroyed);
  EXPECT_EQ(watcher.answer(), PromptAnswer{PromptCancelled{}});
  EXPECT_FALSE(open.is_open());
}

}  // namespace
}  // namespace quillframe
