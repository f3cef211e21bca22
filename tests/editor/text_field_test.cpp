// The text field as a user types into it: selection by characters, the 64-character limit,
// paste from a clipboard double, the keys as the Linux window delivers them (Ctrl sets both ctrl
// and meta), drag selection, sideways scrolling, and the hand-over to a text prompt double that
// asks again after a refused commit.

#include "editor/panels/text_field.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/clipboard.h"
#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "editor/inert_binding.h"
#include "editor/text_prompt.h"

namespace quillframe {
namespace {

using testing::FakeLink;
using testing::InertBinding;
using testing::LinkRecord;

// Drives a TextField with synthetic raw inputs and checks its text, caret, anchor and the Reply
// that comes back. Each test builds a fresh Typing, which owns an EditorState and a field whose
// commit callback logs the text and answers close or redraw by a switch. Clipboard and prompt
// reach the field through that EditorState, so a test installs its double there before it sends a
// paste key or calls poll. A prompt's answer takes two steps: the test sends on a stored reply,
// and the next poll picks it up.
constexpr std::array<ParamSpec, 1> TABLE = {ParamSpec::continuous("Level", 0, 10, 5).id(1)};
constexpr std::array<Control, 1> CONTROLS = {{{{10, 10, 40, 40}, "level", nullptr, ControlKind::knob(), 0}}};
constexpr Layout LAYOUT{CONTROLS, {}, {300, 100}};
// Wide enough for a handful of letters but not for 40 of them, which the scrolling test relies on.
constexpr Rect FIELD{10, 10, 120, 20};

EditorState make_state() {
  Bindings bindings;
  // One binding for the layout's one control.
  bindings.push_back(std::make_unique<InertBinding>());
  return EditorState(LAYOUT, TABLE, std::move(bindings), std::make_unique<FakeLink>(std::make_shared<LinkRecord>()));
}

class FixedClipboard final : public Clipboard {
 public:
  explicit FixedClipboard(std::optional<std::string> text) : text_(std::move(text)) {}
  // Hands out a copy and keeps its own, so a second paste in the same test still finds the text.
  std::optional<std::string> text() override { return text_; }

 private:
  std::optional<std::string> text_;
};

// Records what it was asked and keeps the sending ends, so the test answers like the sheet.
struct PromptDouble final : TextPrompt {
  std::vector<std::pair<std::string, std::string>> asked;
  // In the order of asking: replies[i] answers asked[i], because prompt appends to both.
  std::vector<PromptReply> replies;
  Prompt prompt(std::string_view message, std::string_view initial) override {
    asked.emplace_back(message, initial);
    Prompt p;
    // The sending end is taken before p goes back to the field, which keeps the other end to poll.
    replies.push_back(p.reply());
    return p;
  }
};

// The true marks a press; a release has to be built by hand with false.
RawInput key(Key k, Modifiers m = {}) { return {RawKey{k, m, true}}; }
RawInput character(char32_t c, Modifiers m = {}) { return key(Key::of_char(c), m); }
constexpr Modifiers SHIFT{.shift = true};
constexpr Modifiers LINUX_CTRL{.ctrl = true, .meta = true};  // what the X11 layer sends for Ctrl
// Enough to paste with v, but not to select all with a, which needs meta.
constexpr Modifiers CTRL_ALONE{.ctrl = true};

// The field's callback holds this, so a Typing must stay where it was built: a copy would go on
// logging into the first object's commits.
struct Typing {
  EditorState state = make_state();
  std::vector<std::string> commits;
  // Read at each commit, so a test can refuse one name and accept the next with the same field.
  bool accept = true;
  TextField field{FIELD, "Lead", [this](const std::string& text, EditorState&) {
                    // Logged before the answer is chosen, so refused texts appear in commits too.
                    commits.push_back(text);
                    return accept ? Reply::close() : Reply::redraw();
                  }};

  Reply send(const RawInput& input) { return field.input(input, state); }
  void type(std::u32string_view text) {
    for (const char32_t c : text) send(character(c));
  }
};

TEST(TextField, StartsWithAllSelectedSoTheFirstCharacterReplacesIt) {
  Typing t;
  // Lead has four characters, so caret 4 and anchor 0 span all of it. Typing takes out that span
  // and puts in one character, which leaves both ends at 1.
  EXPECT_EQ(t.field.caret(), 4u);
  EXPECT_EQ(t.field.anchor(), 0u);
  t.type(U"P");
  EXPECT_EQ(t.field.text(), "P");
  EXPECT_EQ(t.field.caret(), 1u);
  EXPECT_EQ(t.field.anchor(), 1u);
  t.type(U"\u00e9\u266b");  // characters, not bytes
  EXPECT_EQ(t.field.text(), "P\u00e9\u266b");
  EXPECT_EQ(t.field.len(), 3u);
  // Has to take out all three bytes of the last character; removing one byte would leave a broken
  // UTF-8 sequence.
  t.send(key(Key::of(Key::Kind::Backspace)));
  EXPECT_EQ(t.field.text(), "P\u00e9");
}

TEST(TextField, HoldsAtMostSixtyFourCharactersTypedOrPasted) {
  Typing t;
  t.field.set_text(std::string(100, 'x'));
  EXPECT_EQ(t.field.len(), 64u) << "set_text cuts";
  // Drops any selection, so the y has nothing to replace and meets a full field.
  t.send(key(Key::of(Key::Kind::End)));
  t.type(U"y");
  EXPECT_EQ(t.field.text(), std::string(64, 'x')) << "typing past the limit is ignored";
  // Selects the last x. Replacing it leaves 63 characters and room for one, so the limit applies
  // to the result and not to the text before the key.
  t.send(key(Key::of(Key::Kind::ArrowLeft), SHIFT));
  t.type(U"y");
  EXPECT_EQ(t.field.text(), std::string(63, 'x') + "y") << "with one selected, typing replaces it";

  t.field.set_text("");
  // Too long a paste is cut to fit: 64 of the 100 characters go in, rather than none.
  t.field.paste(std::string(100, 'z'));
  EXPECT_EQ(t.field.text(), std::string(64, 'z'));
}

TEST(TextField, PasteTrimsTheEndsAndMakesControlCharactersSpaces) {
  Typing t;
  t.field.set_text("");
  // The front loses two spaces and an ideographic space, the back a newline and a space, while the
  // tab between the words turns into one space. Trimming therefore has to know Unicode white space
  // and not just ASCII.
  t.field.paste("  \u3000Warm\tPad\n ");
  EXPECT_EQ(t.field.text(), "Warm Pad");
  t.type(U"\x07\x7f\x85/");  // typed control characters are ignored; a slash is the name rules' business
  EXPECT_EQ(t.field.text(), "Warm Pad/");
}

TEST(TextField, EditingKeys) {
  // A starting caret and anchor, one input, and the state expected after it. A caret below the
  // anchor is a selection made leftwards.
  struct Case {
    const char* what;
    std::size_t caret, anchor;
    RawInput input;
    std::string text;
    std::size_t caret_after, anchor_after;
  };
  const Key left = Key::of(Key::Kind::ArrowLeft), right = Key::of(Key::Kind::ArrowRight);
  // Two rows share the selection from 1 to 3 in Lead. Backspace takes out characters 1 and 2,
  // leaving Ld with both ends at 1; plain left only collapses to 1, the lower end, without going a
  // step further.
  const std::vector<Case> cases = {
      {"left over a selection goes to its start", 3, 1, key(left), "Lead", 1, 1},
      {"shift+left moves the caret and keeps the anchor", 3, 1, key(left, SHIFT), "Lead", 2, 1},
      {"right over a selection goes to its end", 1, 3, key(right), "Lead", 3, 3},
      {"left at 0 stays", 0, 0, key(left), "Lead", 0, 0},
      {"backspace at 0 changes nothing", 0, 0, key(Key::of(Key::Kind::Backspace)), "Lead", 0, 0},
      {"delete at the end changes nothing", 4, 4, key(Key::of(Key::Kind::Delete)), "Lead", 4, 4},
      {"delete removes the next character", 1, 1, key(Key::of(Key::Kind::Delete)), "Lad", 1, 1},
      {"backspace removes the selection", 3, 1, key(Key::of(Key::Kind::Backspace)), "Ld", 1, 1},
      {"home", 3, 3, key(Key::of(Key::Kind::Home)), "Lead", 0, 0},
      {"shift+end selects to the end", 1, 1, key(Key::of(Key::Kind::End), SHIFT), "Lead", 4, 1},
      {"arrow up is home", 3, 3, key(Key::of(Key::Kind::ArrowUp)), "Lead", 0, 0},
      {"Ctrl+A on Linux selects all", 2, 2, character('a', LINUX_CTRL), "Lead", 4, 0},
      {"ctrl alone with a does nothing", 2, 2, character('a', CTRL_ALONE), "Lead", 2, 2},
      {"ctrl with x does nothing", 3, 1, character('x', CTRL_ALONE), "Lead", 3, 1},
      {"alt does not matter", 4, 4, character('s', {.alt = true}), "Leads", 5, 5},
  };
  for (const Case& c : cases) {
    Typing t;
    // Reaches the start position by keys alone. Home puts both ends at 0, plain rights carry both
    // to the anchor, then shifted steps move just the caret: caret 3 with anchor 1 takes one right
    // and two shifted rights, caret 1 with anchor 3 takes three rights and two shifted lefts. At
    // most one of the two shifted loops runs.
    t.send(key(Key::of(Key::Kind::Home)));
    for (std::size_t i = 0; i < c.anchor; ++i) t.send(key(right));
    for (std::size_t i = c.anchor; i < c.caret; ++i) t.send(key(right, SHIFT));
    for (std::size_t i = c.caret; i < c.anchor; ++i) t.send(key(left, SHIFT));
    // Stops here if the setup went wrong, as a case that began elsewhere would prove nothing about
    // its key.
    ASSERT_EQ(t.field.caret(), c.caret) << c.what;
    ASSERT_EQ(t.field.anchor(), c.anchor) << c.what;
    t.send(c.input);
    EXPECT_EQ(t.field.text(), c.text) << c.what;
    EXPECT_EQ(t.field.caret(), c.caret_after) << c.what;
    EXPECT_EQ(t.field.anchor(), c.anchor_after) << c.what;
  }
}

TEST(TextField, PastesFromTheClipboardWithCtrlOrCommandAndIgnoresAnEmptyOne) {
  Typing t;
  EXPECT_TRUE(std::holds_alternative<Reply::None>(t.send(character('v', LINUX_CTRL)).kind)) << "no clipboard";
  EXPECT_EQ(t.field.text(), "Lead");
  // A clipboard that is present but holds no text gets the same None as a missing one.
  t.state.set_clipboard(std::make_shared<FixedClipboard>(std::nullopt));
  EXPECT_TRUE(std::holds_alternative<Reply::None>(t.send(character('V', CTRL_ALONE)).kind));
  t.state.set_clipboard(std::make_shared<FixedClipboard>(" Bass\t2 "));
  EXPECT_TRUE(std::holds_alternative<Reply::Redraw>(t.send(character('v', CTRL_ALONE)).kind));
  EXPECT_EQ(t.field.text(), "Bass 2") << "the selected name is replaced";
  // The first paste left nothing selected and the caret at the end, so this one is appended.
  t.send(character('v', {.meta = true}));
  EXPECT_EQ(t.field.text(), "Bass 2Bass 2");
}

TEST(TextField, EnterCommitsAndTheFieldDoesNotCloseItself) {
  Typing t;
  t.accept = false;
  t.type(U"Pad");
  // With accept off the callback answers redraw, and Enter yields just that; whether the field
  // closes is the callback's decision.
  EXPECT_TRUE(std::holds_alternative<Reply::Redraw>(t.send(key(Key::of(Key::Kind::Enter))).kind));
  EXPECT_EQ(t.commits, std::vector<std::string>{"Pad"});
  EXPECT_EQ(t.field.text(), "Pad") << "a refused name stays for mending";
  EXPECT_TRUE(std::holds_alternative<Reply::None>(t.field.input({RawKey{Key::of_char('x'), {}, false}}, t.state).kind))
      << "key releases do nothing";
}

TEST(TextField, PressesPutTheCaretAtTheNearerBoundaryAndDragsSelectFromThere) {
  Typing t;
  t.field.set_text("WWWW");
  // x_of counts from the start of the text, so a press position needs the field's x and the inset
  // added.
  const float left = FIELD.x + TextField::INSET;
  const float one = t.field.x_of(1), two = t.field.x_of(2);
  // Four tenths into the second W is nearer its left edge, boundary 1; six tenths, in the next
  // press, is nearer boundary 2.
  t.send({RawPress{{}, {left + one + (two - one) * 0.4f, 20}, MouseButton::left()}});
  EXPECT_EQ(t.field.caret(), 1u);
  EXPECT_EQ(t.field.anchor(), 1u);
  t.send({RawPress{{}, {left + one + (two - one) * 0.6f, 20}, MouseButton::left()}});
  EXPECT_EQ(t.field.caret(), 2u);
  EXPECT_EQ(t.field.anchor(), 2u);
  // Sets both ends to boundary 1. The move that follows may carry only the caret, hence 3 and 1
  // afterwards.
  t.send({RawPress{{}, {left + one, 20}, MouseButton::left()}});
  const Reply dragged = t.send({RawMove{{}, {left + t.field.x_of(3), 20}}});
  ASSERT_TRUE(std::holds_alternative<Reply::Damage>(dragged.kind));
  EXPECT_EQ(std::get<Reply::Damage>(dragged.kind).rects, std::vector<Rect>{FIELD});
  EXPECT_EQ(t.field.caret(), 3u);
  EXPECT_EQ(t.field.anchor(), 1u);
  // Ends the drag although the pointer is no longer where the last move left it.
  t.send({RawRelease{{}, {left, 20}, MouseButton::left()}});
  EXPECT_TRUE(std::holds_alternative<Reply::None>(t.send({RawMove{{}, {left, 20}}}).kind)) << "released: no drag";
}

TEST(TextField, AWideTextScrollsToKeepTheCaretInsideAndHomeScrollsBack) {
  Typing t;
  t.field.set_text("");
  const float inner = FIELD.width - 2 * TextField::INSET;
  // Forty stays under the 64-character limit, so each m really goes in.
  for (int i = 0; i < 40; ++i) {
    t.type(U"m");
    // Where the caret shows inside the field: x_of ignores the scroll, so it is taken off here.
    // Checking after every letter catches a scroll that lags behind the typing.
    const float cx = t.field.x_of(t.field.caret()) - t.field.scroll();
    EXPECT_GE(cx, 0);
    // The allowance covers float rounding when the caret sits right at the edge.
    EXPECT_LE(cx, inner + 0.001f);
  }
  EXPECT_GT(t.field.scroll(), 0);
  t.send(key(Key::of(Key::Kind::Home)));
  EXPECT_EQ(t.field.scroll(), 0);
}

TEST(TextField, HandsTheEditingToThePromptAndAsksAgainAfterARefusal) {
  Typing t;
  auto prompts = std::make_shared<PromptDouble>();
  EXPECT_TRUE(std::holds_alternative<Reply::None>(t.field.poll(t.state).kind)) << "no service: edit in place";
  EXPECT_TRUE(t.field.takes_text());

  t.state.set_text_prompt(prompts);
  t.field.set_hint("Preset Name");
  // Asks with the hint as message and the current text as the initial value. While the question is
  // open the field takes no text itself.
  t.field.poll(t.state);
  EXPECT_FALSE(t.field.takes_text());
  ASSERT_EQ(prompts->asked.size(), 1u);
  EXPECT_EQ(prompts->asked[0], (std::pair<std::string, std::string>{"Preset Name", "Lead"}));
  t.field.poll(t.state);
  EXPECT_EQ(prompts->asked.size(), 1u) << "one prompt at a time";

  t.accept = false;
  // The refusal comes from accept being off, not from the slash; this callback looks at no
  // characters.
  prompts->replies[0].send("Bad/Name");
  EXPECT_TRUE(std::holds_alternative<Reply::Redraw>(t.field.poll(t.state).kind));
  EXPECT_EQ(t.commits, std::vector<std::string>{"Bad/Name"});
  // The poll before only delivered the answer and its refusal. Asking again takes one more poll,
  // and starts from the refused answer rather than from Lead.
  t.field.poll(t.state);
  ASSERT_EQ(prompts->asked.size(), 2u) << "the refused name is asked for again";
  EXPECT_EQ(prompts->asked[1].second, "Bad/Name");

  t.accept = true;
  prompts->replies[1].send("Good");
  EXPECT_TRUE(std::holds_alternative<Reply::Close>(t.field.poll(t.state).kind));
  EXPECT_EQ(t.commits.back(), "Good");
}

TEST(TextField, ACancelledPromptClosesAStandAloneField) {
  Typing t;
  auto prompts = std::make_shared<PromptDouble>();
  t.state.set_text_prompt(prompts);
  t.field.poll(t.state);
  // No value means cancelled, which closes the field without running the commit callback.
  prompts->replies[0].send(std::nullopt);
  EXPECT_TRUE(std::holds_alternative<Reply::Close>(t.field.poll(t.state).kind));
  EXPECT_TRUE(t.commits.empty());
}

}  // namespace
}  // namespace quillframe
