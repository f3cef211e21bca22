// The text prompt through a stand-in zenity: answers, the argument vector, and prompts that end
// with their Prompt or their Sheet.

#include "host/sheet.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include "host/stand_in.h"

namespace quillframe {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::has_stopped;
using testing::StandIn;
using testing::within;

// The same number is spelled out in decimal in the expected --attach argument of
// TheEntrysArgumentVector, so change both together.
constexpr std::uint64_t PARENT = 4194305;

// Only polling the sheet moves the answer on, so each step polls before it looks. After ten
// seconds it records a failure and returns PromptPending.
PromptAnswer answer_of(Sheet& sheet, Prompt& prompt) {
  PromptAnswer answer = PromptPending{};
  EXPECT_TRUE(within(10s, [&] {
    sheet.poll();
    answer = prompt.answer();
    return !std::holds_alternative<PromptPending>(answer);
  }));
  return answer;
}

// The pid the stand-in wrote before it hung.
pid_t hung_pid(const StandIn& stand_in) {
  const fs::path file = stand_in.folder() / "pid";
  // The shell's redirection creates the file before echo fills it, so existence alone is too
  // early: std::stoi throws on empty text.
  EXPECT_TRUE(within(10s, [&] { return fs::exists(file) && !testing::file_text(file).empty(); }));
  return std::stoi(testing::file_text(file));
}

// exec keeps the shell's pid for sleep, so the pid written is that of the process which has to
// end.
constexpr std::string_view HANGS = "echo $$ > \"$here/pid\"; exec /bin/sleep 100";

TEST(Sheet, WhatTheEntryAnswers) {
  struct Case {
    std::string_view behaviour;
    PromptAnswer expected;
  };
  // The newline that ends the output is dropped. Octal 351 alone isn't valid UTF-8 and comes back
  // as U+FFFD, the bytes EF BF BD. A failing exit discards what was printed, as with 'half'. The
  // endless loop never exits by itself, yet must be answered within the ten seconds of answer_of.
  const Case cases[] = {
      {"printf 'New name\\n'", std::string("New name")},
      {"echo", std::string()},  // "OK" with an empty field
      {"printf 'caf\\351\\n'", std::string("caf\xEF\xBF\xBD")},
      {"exit 1", PromptCancelled{}},
      {"exit 5", PromptCancelled{}},  // its timeout
      {"printf 'half'; exit 255", PromptCancelled{}},
      {"kill -9 $$", PromptCancelled{}},
      {"while :; do echo garbage; done", PromptCancelled{}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.behaviour);
    const StandIn stand_in("zenity", c.behaviour);
    const std::shared_ptr<Sheet> sheet = Sheet::for_window(stand_in.setup(PARENT), "Quenbury");
    ASSERT_TRUE(sheet);
    Prompt prompt = sheet->prompt("Name", "Old");
    EXPECT_EQ(answer_of(*sheet, prompt), c.expected);
    EXPECT_FALSE(prompt.is_open());
  }
}

TEST(Sheet, TheEntrysArgumentVector) {
  const StandIn stand_in("zenity", "exit 1");
  const std::shared_ptr<Sheet> sheet = Sheet::for_window(stand_in.setup(PARENT), "Quenbury");
  // The literal is split because a hex escape takes every hex digit after it: unsplit, \x9C would
  // swallow the "a".
  Prompt prompt = sheet->prompt("Rename \xE2\x80\x9C" "a b\xE2\x80\x9D", "it's $(x) `y` | \"z\"");
  // The answer itself doesn't matter; waiting for it ensures the script has written its arguments
  // before they are read.
  answer_of(*sheet, prompt);
  const std::vector<std::string> expected = {
      "--entry", "--title=Quenbury", "--text=Rename \xE2\x80\x9C" "a b\xE2\x80\x9D", "--entry-text=it's $(x) `y` | \"z\"",
      "--ok-label=OK", "--cancel-label=Cancel", "--attach=4194305"};
  EXPECT_EQ(stand_in.arguments(), expected);
}

TEST(Sheet, DroppingThePromptEndsItsChild) {
  const StandIn stand_in("zenity", HANGS);
  const std::shared_ptr<Sheet> sheet = Sheet::for_window(stand_in.setup(), "");
  std::optional<Prompt> prompt = sheet->prompt("Name", "");
  const pid_t child = hung_pid(stand_in);
  // A child that is still running must leave the prompt pending however often the sheet is polled.
  for (int i = 0; i < 20; ++i) sheet->poll();
  EXPECT_EQ(prompt->answer(), PromptAnswer(PromptPending{}));
  prompt.reset();
  EXPECT_TRUE(within(5s, [&] { return has_stopped(child); }));
  sheet->poll();  // nothing left to answer
}

TEST(Sheet, DroppingTheSheetCancelsWhatItShows) {
  const StandIn stand_in("zenity", HANGS);
  std::shared_ptr<Sheet> sheet = Sheet::for_window(stand_in.setup(), "");
  Prompt prompt = sheet->prompt("Name", "");
  const pid_t child = hung_pid(stand_in);
  sheet.reset();
  // No poll comes between the reset and this check: the prompt outlives its sheet and must already
  // hold the cancelled answer.
  EXPECT_EQ(prompt.answer(), PromptAnswer(PromptCancelled{}));
  EXPECT_TRUE(within(5s, [&] { return has_stopped(child); }));
}

TEST(Sheet, OnlyWithZenity) {
  const StandIn kdialog("kdialog", "exit 0");
  EXPECT_FALSE(Sheet::for_window(kdialog.setup(), ""));

  // A zenity that went away after the sheet was made: the prompt answers at once, cancelled.
  const StandIn stand_in("zenity", "exit 0");
  const std::shared_ptr<Sheet> sheet = Sheet::for_window(stand_in.setup(), "");
  ASSERT_TRUE(sheet);
  // The script goes after for_window has found it, so the failure falls on prompt().
  fs::remove(stand_in.folder() / "zenity");
  Prompt prompt = sheet->prompt("Name", "");
  EXPECT_FALSE(prompt.is_open());
  EXPECT_EQ(prompt.answer(), PromptAnswer(PromptCancelled{}));
}

}  // namespace
}  // namespace quillframe
