// Scripted interaction with an in-process Quenbury instance: raw pointer input goes to an editor
// view over the instance's editor state, as a window would send it, and the host sees the
// result as CLAP events when it flushes or processes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "base/shared_cell.h"
#include "bridge/telemetry_reader.h"
#include "clap/adapter.h"
#include "clap/param_ids.h"
#include "clap/state_blob.h"
#include "clap_host/audio_block.h"
#include "clap_host/event_lists.h"
#include "clap_host/plugin.h"
#include "clap_host/test_host.h"
#include "editor/editor_state.h"
#include "editor/editor_view.h"
#include "quenbury/faceplate.h"
#include "quenbury/layout.h"
#include "quenbury/params.h"
#include "quenbury/plugin.h"
#include "editor/fake_link.h"
#include "model/unbound.h"
#include "ui/raster.h"

namespace quillframe {
namespace {

using quenbury::QuenburyPlugin;
using test::InputEvents;
using test::OutputEvents;
namespace control = quenbury::control;
namespace param = quenbury::param;

constexpr Modifiers NONE{};
constexpr Modifiers SHIFT{.shift = true};
constexpr Modifiers COMMAND{.meta = true};

Point centre(ControlId id) {
  const Rect& r = quenbury::CONTROLS[id].rect;
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// One initialised instance with its host, and the window's part played by the test: raw input
// into an editor view over the instance's editor state. Without a view the editor is closed.
class Instance {
 public:
  // `host` is declared before `entry_` and `plugin`, so it already exists when the plugin is
  // created against it in the body.
  explicit Instance(bool with_view = true) : entry_(Clap<QuenburyPlugin>::ENTRY, "in-process") {
    auto made = test::Plugin::create(*entry_.factory(), host, quenbury::PLUGIN_ID.data());
    EXPECT_TRUE(made) << (made ? "" : made.error());
    plugin = std::move(made.value());
    host.attach(plugin->clap());
    // The cell shares the instance's own editor state, so edits made through the view are the ones
    // the plugin later reports to the host.
    cell_ = Clap<QuenburyPlugin>::editor(plugin->clap());
    EXPECT_TRUE(cell_.has_value());
    if (with_view) view_.emplace(*state(), quenbury::faceplate_raster());
  }

  // Holds the editor state in use for the length of one statement.
  SharedCell<EditorState>::Borrow state() {
    // A borrow kept in a local variable holds the state until its scope ends. Tests that keep one
    // therefore close a block before they send input or save, since those need the state
    // themselves.
    auto borrowed = cell_->try_borrow();
    EXPECT_TRUE(borrowed.has_value());
    return std::move(*borrowed);
  }

  void press(Point p, Modifiers m = NONE) { raw(RawPress{m, p, MouseButton::left()}); }
  void move(Point p, Modifiers m = NONE) { raw(RawMove{m, p}); }
  void release(Point p, Modifiers m = NONE) { raw(RawRelease{m, p, MouseButton::left()}); }
  void wheel(Point p, float dy, Modifiers m = NONE) { raw(RawWheel{m, p, {0, dy}}); }
  // Press and release are 20 ms apart, and a second click straight after counts as the second of a
  // pair. Tests that want two single clicks add 1000 to `now` between them.
  void click(Point p, Modifiers m = NONE) {
    press(p, m);
    release(p, m);
  }
  // A vertical drag from p by dy in steps of at most 10 pixels, then the release.
  void drag(Point p, float dy, Modifiers m = NONE) {
    press(p, m);
    Point at = p;
    // The last step is exactly what is left, so the loop ends at zero without a rounding
    // remainder: -25 goes as -10, -10, -5.
    for (float left = dy; left != 0;) {
      const float step = std::fabs(left) > 10 ? std::copysign(10.0f, left) : left;
      at.y += step;
      left -= step;
      move(at, m);
    }
    release(at, m);
  }

  // The host's flush on the main thread, with optional host values in.
  std::vector<std::uint16_t> flush(const InputEvents& in = InputEvents()) {
    // Clearing first means that `out` holds only what this flush produced, and a second flush
    // shows whether anything was sent twice.
    out.clear();
    plugin->flush(in, out);
    return out.types();
  }

  float value(std::size_t index) { return state()->model().value(static_cast<std::uint32_t>(index)); }
  ControlState display(ControlId id) {
    // One borrow serves both the binding and the model, so the two are read from the same state.
    auto s = state();
    return s->controller().binding(id).display(s->model());
  }
  std::size_t undo_steps() { return state()->model().history().undo_steps().size(); }

  test::TestHost host;
  std::unique_ptr<test::Plugin> plugin;
  OutputEvents out;
  double now = 1000;

 private:
  void raw(RawKind kind) {
    // ASSERT returns from this function only. The test goes on with a recorded failure and the
    // input is dropped.
    ASSERT_TRUE(view_) << "input needs an open editor";
    // The borrow lasts until the end of the statement, so the state stays in use for the whole of
    // `handle`.
    view_->handle(*state(), RawInput{std::move(kind), now});
    // Every raw input takes 20 ms, so a drag of ten moves with its press and release takes 240 ms.
    now += 20;
  }

  test::EntryScope entry_;
  std::optional<SharedCell<EditorState>> cell_;
  std::optional<EditorView> view_;
};

constexpr std::uint16_t BEGIN = CLAP_EVENT_PARAM_GESTURE_BEGIN;
constexpr std::uint16_t VALUE = CLAP_EVENT_PARAM_VALUE;
constexpr std::uint16_t END = CLAP_EVENT_PARAM_GESTURE_END;

// Tests use parameter indexes while CLAP events carry ids; this converts one to the other for
// comparisons.
clap_id id_of(std::size_t index) { return quenbury::PARAMS[index].id_value(); }

TEST(Interaction, AKnobDragIsOneGestureOneUndoStepAndBeginValuesEndForTheHost) {
  Instance i;
  i.drag(centre(control::GAMMA), -40);  // a fifth of the 200-pixel travel, upwards
  // The knob starts at 0 and moves 0.01 per pixel, so 40 pixels up give 0.4.
  EXPECT_NEAR(i.value(param::GAMMA), 0.4f, 1e-5);
  EXPECT_EQ(i.undo_steps(), 1u);
  const std::vector<std::uint16_t> types = i.flush();
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types.front(), BEGIN);
  EXPECT_EQ(types.back(), END);
  // Everything between the first and last event must be a value, which rules out a second gesture
  // in the middle.
  for (std::size_t k = 1; k + 1 < types.size(); ++k) EXPECT_EQ(types[k], VALUE);
  const auto values = i.out.values();
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.back().id, id_of(param::GAMMA));
  EXPECT_NEAR(values.back().value, 0.4, 1e-5);
  // The value events were checked above; the begin and end events carry their parameter in a
  // different struct, so they are checked here.
  for (const auto& pushed : i.out.events()) {
    if (pushed.header.type == BEGIN || pushed.header.type == END) {
      EXPECT_EQ(pushed.as<clap_event_param_gesture_t>()->param_id, id_of(param::GAMMA));
    }
  }
  EXPECT_TRUE(i.flush().empty());  // everything went out once
}

TEST(Interaction, ShiftMakesADragTenTimesFiner) {
  Instance i;
  i.drag(centre(control::GAMMA), -40, SHIFT);
  // Without shift the same 40 pixels give 0.4.
  EXPECT_NEAR(i.value(param::GAMMA), 0.04f, 1e-5);
  i.drag(centre(control::MIX), 100);  // half the travel down: 100 % to 50 %
  EXPECT_NEAR(i.value(param::MIX), 50, 1e-4);
}

TEST(Interaction, DoubleClickAndCommandClickResetInOneStep) {
  Instance i;
  i.drag(centre(control::GAMMA), -100);
  EXPECT_NEAR(i.value(param::GAMMA), 1.0f, 1e-5);
  // The drag's own press and release came just before this click, but they must not count as the
  // first of a pair.
  i.click(centre(control::GAMMA));
  EXPECT_NEAR(i.value(param::GAMMA), 1.0f, 1e-5);  // the first click of a pair does nothing
  i.click(centre(control::GAMMA));
  EXPECT_EQ(i.value(param::GAMMA), 0);
  // One step for the drag and one for the reset. The first click changed nothing and adds no step.
  EXPECT_EQ(i.undo_steps(), 2u);
  // Empties the queue, so the events read below belong to SMOOTHING alone.
  i.flush();
  i.drag(centre(control::SMOOTHING), -60);
  ASSERT_GT(i.value(param::SMOOTHING), 0);
  // A pause long enough to show that the command click resets by itself, not as the second click
  // of a pair.
  i.now += 1000;
  i.click(centre(control::SMOOTHING), COMMAND);
  EXPECT_EQ(i.value(param::SMOOTHING), 0);
  EXPECT_EQ(i.undo_steps(), 4u);
  const std::vector<std::uint16_t> types = i.flush();
  ASSERT_GE(types.size(), 3u);
  // The reset is a complete gesture of its own after the drag's, with a single value between begin
  // and end.
  EXPECT_EQ(std::vector<std::uint16_t>(types.end() - 3, types.end()), (std::vector<std::uint16_t>{BEGIN, VALUE, END}));
  EXPECT_EQ(i.out.values().back(), (OutputEvents::Value{id_of(param::SMOOTHING), 0.0, 0}));
}

TEST(Interaction, WheelStepsOnContinuousAndSteppedParameters) {
  Instance i;
  // One notch on MIX is one unit, and with shift a tenth of that: 100 to 99, then 99.1.
  i.wheel(centre(control::MIX), -1);
  EXPECT_FLOAT_EQ(i.value(param::MIX), 99);
  i.wheel(centre(control::MIX), 1, SHIFT);
  EXPECT_NEAR(i.value(param::MIX), 99.1f, 1e-4);
  i.wheel(centre(control::STEREO), -1);  // Linked to Separate: one position per turn
  EXPECT_EQ(i.value(param::STEREO), 1);
  // A fraction of a notch still moves a stepped parameter by one whole position; only the
  // direction counts.
  i.wheel(centre(control::STEREO), -0.25f);
  EXPECT_EQ(i.value(param::STEREO), 0);
  i.wheel(centre(control::STEREO), -3);
  EXPECT_EQ(i.value(param::STEREO), 0);  // already at the first position
  // Two steps for MIX and two for STEREO. The last turn changed nothing, so it adds neither an
  // undo step nor a value for the host.
  EXPECT_EQ(i.undo_steps(), 4u);
  i.flush();
  const auto values = i.out.values();
  ASSERT_EQ(values.size(), 4u);
  EXPECT_EQ(values[2], (OutputEvents::Value{id_of(param::STEREO), 1.0, 0}));
  EXPECT_EQ(values[3], (OutputEvents::Value{id_of(param::STEREO), 0.0, 0}));
}

// A wheel notch while a knob is held, on that knob or another, changes nothing: the drag stays
// one gesture for the host and one undo step, and its value is the drag's alone.
TEST(Interaction, TheWheelDoesNothingWhileAKnobIsHeld) {
  Instance i;
  const Point p = centre(control::GAMMA);
  i.press(p);
  // Five notches would add 0.1, as the end of the test shows, so a single one slipping through
  // would spoil the 0.4 expected below.
  i.wheel(p, 5);  // pressed, not yet dragging
  i.move({p.x, p.y - 20});
  i.wheel(p, 5);
  i.wheel(centre(control::MIX), -10);
  // Forty pixels above the press, so the drag alone gives 0.4.
  i.move({p.x, p.y - 40});
  i.release({p.x, p.y - 40});
  EXPECT_NEAR(i.value(param::GAMMA), 0.4f, 1e-5);
  EXPECT_EQ(i.value(param::MIX), 100);
  EXPECT_EQ(i.undo_steps(), 1u);
  const std::vector<std::uint16_t> types = i.flush();
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types.front(), BEGIN);
  EXPECT_EQ(types.back(), END);
  EXPECT_EQ(std::count(types.begin(), types.end(), BEGIN), 1);
  EXPECT_EQ(std::count(types.begin(), types.end(), END), 1);
  for (const auto& v : i.out.values()) EXPECT_EQ(v.id, id_of(param::GAMMA));
  i.wheel(p, 5);  // released: the wheel works again
  EXPECT_NEAR(i.value(param::GAMMA), 0.5f, 1e-5);
}

TEST(Interaction, TheStereoSwitchCommitsThePressedPositionOnTheClick) {
  Instance i;
  const Rect& r = quenbury::CONTROLS[control::STEREO].rect;
  // The last row of pixels inside the switch, which belongs to its lowest position.
  const Point foot{r.x + r.width / 2, r.y + r.height - 1};
  const Point middle{r.x + r.width / 2, r.y + r.height / 2};
  i.press(foot);
  EXPECT_EQ(i.value(param::STEREO), 2);  // nothing yet
  i.release(foot);
  EXPECT_EQ(i.value(param::STEREO), 0);  // Mono
  // Keeps the next click from pairing with this one.
  i.now += 1000;
  i.click(middle);
  EXPECT_EQ(i.value(param::STEREO), 1);  // Separate
  EXPECT_EQ(i.undo_steps(), 2u);
  // Position 1 of 0 to 2 is shown as 0.5 of the range.
  EXPECT_EQ(i.display(control::STEREO), (ControlState{.value = 0.5f, .steps = 3}));
}

TEST(Interaction, TheAutoGainButtonDimsGainOrDecayAndDetect) {
  Instance i;
  // Auto gain starts off, so GAIN is the knob in effect and the two that serve auto gain are
  // dimmed.
  EXPECT_FALSE(i.display(control::GAIN).dimmed);
  EXPECT_TRUE(i.display(control::DECAY).dimmed);
  EXPECT_TRUE(i.display(control::DETECT).dimmed);
  i.click(centre(control::AUTO_GAIN));
  EXPECT_EQ(i.value(param::AUTO_GAIN), 1);
  EXPECT_TRUE(i.display(control::GAIN).dimmed);
  EXPECT_FALSE(i.display(control::DECAY).dimmed);
  EXPECT_FALSE(i.display(control::DETECT).dimmed);
  // Dimming is only a matter of display: ten notches on GAIN still raise it from 0 to 2.
  i.wheel(centre(control::GAIN), 10);  // a dimmed knob still works
  EXPECT_NEAR(i.value(param::GAIN), 2, 1e-4);
  // Separates the two clicks on the button, so the second is a plain click that switches it back.
  i.now += 1000;
  i.click(centre(control::AUTO_GAIN));
  EXPECT_EQ(i.value(param::AUTO_GAIN), 0);
  EXPECT_FALSE(i.display(control::GAIN).dimmed);
  EXPECT_TRUE(i.display(control::DECAY).dimmed);
  EXPECT_TRUE(i.display(control::DETECT).dimmed);
}

TEST(Interaction, HostAutomationDuringADragIsTakenButNotEchoed) {
  Instance i;
  const Point p = centre(control::GAMMA);
  i.press(p);
  i.move({p.x, p.y - 20});
  i.move({p.x, p.y - 40});
  InputEvents automation;
  // One value is for the knob being dragged and one for another parameter, to show that the host's
  // values are taken in both cases.
  automation.value(id_of(param::GAMMA), -0.9).value(id_of(param::MIX), 25);
  // This flush also sends the drag's begin and first values. Its end isn't due until the release,
  // so the two flushes are joined before the order is checked.
  const std::vector<std::uint16_t> first = i.flush(automation);
  EXPECT_EQ(i.value(param::GAMMA), -0.9f);  // the host's value stands until the next move
  EXPECT_EQ(i.value(param::MIX), 25);
  for (const auto& v : i.out.values()) EXPECT_NE(v.id, id_of(param::MIX)) << "host values are not echoed";
  // Sixty pixels above the press give 0.6. Had the drag gone on from the host's -0.9, the last 20
  // pixels would have led to -0.7.
  i.move({p.x, p.y - 60});  // the drag goes on from its own position
  i.release({p.x, p.y - 60});
  EXPECT_NEAR(i.value(param::GAMMA), 0.6f, 1e-5);
  EXPECT_EQ(i.value(param::MIX), 25);
  const std::vector<std::uint16_t> second = i.flush();
  std::vector<std::uint16_t> all = first;
  all.insert(all.end(), second.begin(), second.end());
  ASSERT_GE(all.size(), 3u);
  EXPECT_EQ(all.front(), BEGIN);
  EXPECT_EQ(all.back(), END);
  EXPECT_EQ(std::count(all.begin(), all.end(), BEGIN), 1);
  ASSERT_EQ(i.undo_steps(), 1u);
  // The step starts from 0, the value before the drag, and not from the host's -0.9, so undo goes
  // back to where the user began.
  EXPECT_EQ(i.state()->model().history().undo_steps()[0], (UndoStep{{param::GAMMA, 0.0f, i.value(param::GAMMA)}}));
}

TEST(Interaction, UndoAndRedoAreRefusedMidGesture) {
  Instance i;
  // Leaves a finished step in the history, so the refusal below is due to the open gesture and not
  // to having nothing to undo.
  i.wheel(centre(control::MIX), -10);
  const Point p = centre(control::GAMMA);
  i.press(p);
  i.move({p.x, p.y - 20});
  EXPECT_FALSE(i.state()->undo());
  EXPECT_FALSE(i.state()->redo());
  EXPECT_FLOAT_EQ(i.value(param::MIX), 90);
  i.release({p.x, p.y - 20});
  // Undoes the drag, the latest step; the wheel turn on MIX stays as it is.
  EXPECT_TRUE(i.state()->undo());
  EXPECT_EQ(i.value(param::GAMMA), 0);
  EXPECT_TRUE(i.state()->redo());
  EXPECT_NEAR(i.value(param::GAMMA), 0.2f, 1e-5);
  i.flush();
  const auto values = i.out.values();
  ASSERT_GE(values.size(), 2u);
  EXPECT_NEAR(values.back().value, 0.2, 1e-5);  // the redo reached the host too
}

TEST(Interaction, AHundredAndOneStepsKeepTheLastHundred) {
  Instance i;
  // Each turn is its own gesture and so its own undo step: 101 turns of 0.5 take MIX from 100 to
  // 49.5.
  for (int k = 0; k < 101; ++k) i.wheel(centre(control::MIX), -0.5f);
  EXPECT_NEAR(i.value(param::MIX), 49.5f, 1e-3);
  EXPECT_EQ(i.undo_steps(), 100u);
  int undone = 0;
  while (i.state()->undo()) ++undone;
  EXPECT_EQ(undone, 100);
  // A hundred steps back from 49.5 is 99.5, the value after the first turn, and not the original
  // 100.
  EXPECT_NEAR(i.value(param::MIX), 99.5f, 1e-4);  // the first step is gone for good
}

TEST(Interaction, BadHostValuesNeverReachTheModel) {
  Instance i;
  InputEvents bad;
  // Three kinds of bad input: a NaN, an id that no parameter has, and an infinity.
  bad.value(id_of(param::GAIN), std::nan("")).value(77, 3).value(id_of(param::MIX), INFINITY);
  i.flush(bad);
  EXPECT_EQ(i.value(param::GAIN), 0);
  EXPECT_EQ(i.value(param::MIX), 100);
  auto s = i.state();
  // The same check below the CLAP layer, where parameters go by index. The good MIX value after
  // the bad entries must still arrive, so one bad entry doesn't drop the rest.
  s->handle_host({HostUpdate::Values{{{param::GAIN, NAN}, {42, 1}, {param::MIX, 30}}}});
  EXPECT_EQ(s->model().value(param::GAIN), 0);
  EXPECT_EQ(s->model().value(param::MIX), 30);
}

TEST(Interaction, UiTextsRoundTripThroughTheHostState) {
  Instance source;
  {
    auto s = source.state();
    // The bytes are a check mark in UTF-8, to see that text beyond ASCII survives.
    s->presets().name = "Grit \xe2\x9c\x93";
    s->presets().comment = "two\nlines";
    s->presets().place = Place::user("Drums");
    s->presets().modified = true;
  }
  // Needs the state itself, so the borrow above had to end first. It also moves one parameter off
  // its default, so the saved values differ from a new instance's.
  source.wheel(centre(control::BIT_DEPTH), 5);
  const auto saved = source.plugin->save();
  ASSERT_TRUE(saved);

  Instance target;
  {
    auto s = target.state();
    // Loading must replace a name that is already set, not just fill in an empty one.
    s->presets().name = "stale";
  }
  ASSERT_TRUE(target.plugin->load(*saved));
  auto s = target.state();
  EXPECT_EQ(s->presets().name, "Grit \xe2\x9c\x93");
  EXPECT_EQ(s->presets().comment, "two\nlines");
  EXPECT_EQ(s->presets().place, Place::user("Drums"));
  EXPECT_TRUE(s->presets().modified);
  EXPECT_FLOAT_EQ(s->model().value(param::BIT_DEPTH), source.value(param::BIT_DEPTH));
  // Loading a state isn't an edit the user can undo.
  EXPECT_TRUE(s->model().history().undo_steps().empty());
}

// A layout with page groups, whose pages travel in the same blob.
constexpr Raster PAGE{};
constexpr std::array<const Raster*, 4> FOUR_PAGES = {&PAGE, &PAGE, &PAGE, &PAGE};
// Two groups of four pages side by side, so pages can be checked for each group separately.
constexpr std::array<PageGroup, 2> GROUPS = {{{"main", FOUR_PAGES, {0, 0, 50, 50}}, {"fx", FOUR_PAGES, {50, 0, 50, 50}}}};
constexpr std::array<Control, 1> SCOPE = {{{{0, 60, 100, 40}, "scope", nullptr, ControlKind::scope(), 0}}};
constexpr Layout PAGED{SCOPE, GROUPS, {100, 100}};

// Builds a state without a plugin around it. The parameters are still Quenbury's, because the blob
// is written and read with their ids.
EditorState paged_state() {
  Bindings list;
  list.push_back(std::make_unique<Unbound>());
  return EditorState(PAGED, quenbury::PARAMS, std::move(list),
                     std::make_unique<testing::FakeLink>(std::make_shared<testing::LinkRecord>()));
}

TEST(Interaction, PagesAndPresetTextsRoundTripThroughTheBlob) {
  constexpr std::array<FactoryPreset, 1> FACTORY = {{{"Classics", "Tape", ""}}};
  EditorState source = paged_state();
  // The groups get different pages, 3 and 1, so a mix-up between them would show.
  source.show_page(0, 3);
  source.show_page(1, 1);
  source.presets().factory = FACTORY;
  source.presets().name = "Tape";
  source.presets().comment = "warm";
  source.presets().place = Place::factory("Classics");
  source.presets().modified = true;
  const auto ids = ParamIds::make(quenbury::PARAMS);
  ASSERT_TRUE(ids);
  std::vector<std::uint32_t> id_list;
  // The ids go in table order, the same order as the model's values, so each value is stored under
  // its own id.
  for (const auto& spec : quenbury::PARAMS) id_list.push_back(spec.id_value());
  const auto blob = encode_state(id_list, source.model().values(), source.ui_state(), 1.0f);
  const auto decoded = decode_state(blob, *ids);
  ASSERT_TRUE(std::holds_alternative<DecodedState>(decoded));

  EditorState target = paged_state();
  // Set before the restore, because the place "Classics" is only accepted if the factory list has
  // such a group.
  target.presets().factory = FACTORY;
  target.restore_ui_state(std::get<DecodedState>(decoded).ui);
  EXPECT_EQ(target.ui_state(), source.ui_state());
  EXPECT_EQ(std::vector<std::uint16_t>(target.pages().begin(), target.pages().end()),
            (std::vector<std::uint16_t>{3, 1}));
  EXPECT_EQ(target.presets().place, Place::factory("Classics"));

  EditorState without_factory = paged_state();  // no store, so no factory group to return to
  without_factory.restore_ui_state(std::get<DecodedState>(decoded).ui);
  EXPECT_EQ(without_factory.presets().place, std::nullopt);
  // Only the place is dropped; the other texts are restored without a factory list.
  EXPECT_EQ(without_factory.presets().name, "Tape");
}

TEST(Interaction, RestoredTextsOfAnyContentAreSafe) {
  Instance i;
  std::string every_byte;
  // Built byte by byte, since the first one is zero and would end a C string literal. The result
  // isn't valid UTF-8 either.
  for (int b = 0; b < 256; ++b) every_byte.push_back(static_cast<char>(b));
  auto s = i.state();
  // Covers bad values under known keys, a page key with no group name, one with an unknown group,
  // a key that is junk throughout and a very long comment.
  s->restore_ui_state({{"preset.name", every_byte},
                       {"page.", every_byte},
                       {"page." + every_byte, "1"},
                       {every_byte, every_byte},
                       {"preset.place", every_byte},
                       {"preset.modified", every_byte},
                       {"preset.comment", std::string(100000, 'x')}});
  // A name is free text and is kept byte for byte. The place and the modified flag have fixed
  // forms, so the same bytes count as nothing there.
  EXPECT_EQ(s->presets().name, every_byte);
  EXPECT_EQ(s->presets().place, std::nullopt);
  EXPECT_FALSE(s->presets().modified);
  EXPECT_TRUE(s->pages().empty());
}

TEST(Interaction, TheEventLogStaysBoundedUnderLongAutomation) {
  // Runs once closed and once with a view, because the log must stay short whether or not anything
  // reads it.
  for (const bool view : {false, true}) {
    Instance i(view);  // the open view reads the log with each input
    std::size_t largest = 0;
    for (int k = 0; k < 3000; ++k) {
      InputEvents automation;
      // Both values change with every k, so each flush brings two real changes, 6000 in all
      // against a limit of 32 entries.
      automation.value(id_of(param::GAIN), k % 20).value(id_of(param::DECAY), 1 + k % 500);
      i.flush(automation);
      // The direction alternates: k = 0 turns down to 99 and k = 10 back up to 100, so MIX never
      // sticks at its upper end and every turn is an edit.
      if (view && k % 10 == 0) i.wheel(centre(control::MIX), k % 20 ? 1.0f : -1.0f);
      largest = std::max(largest, i.state()->model().log().size());
    }
    EXPECT_LE(largest, 32u) << (view ? "with a view" : "closed");
  }
}

TEST(Interaction, EditsReachTheHostFromTheAudioThreadsBlocksToo) {
  Instance i;
  ASSERT_TRUE(i.plugin->activate());
  ASSERT_TRUE(i.plugin->start_processing());
  // Made before any block runs, so the edits wait until `process` picks them up; no flush is
  // called in this test.
  i.drag(centre(control::BIT_DEPTH), -20);
  test::AudioBlock block = test::AudioBlock::stereo(64);
  InputEvents in;
  OutputEvents out;
  EXPECT_NE(i.plugin->process(block, in, out), CLAP_PROCESS_ERROR);
  // The whole gesture comes out of a single block, in the same order a flush would give.
  const std::vector<std::uint16_t> types = out.types();
  ASSERT_GE(types.size(), 3u);
  EXPECT_EQ(types.front(), BEGIN);
  EXPECT_EQ(types.back(), END);
  EXPECT_EQ(out.values().back().id, id_of(param::BIT_DEPTH));
  EXPECT_FLOAT_EQ(static_cast<float>(out.values().back().value), i.value(param::BIT_DEPTH));
  i.plugin->stop_processing();
  i.plugin->deactivate();
}

// Telemetry costs the audio thread nothing while no editor reads it: blocks processed with the
// editor closed leave the scope and the peaks as they were; an open view's blocks reach them.
TEST(Interaction, TheAudioThreadWritesTelemetryOnlyWhileAViewReadsIt) {
  Instance i(false);  // the test holds the state as a view would
  ASSERT_TRUE(i.plugin->activate());
  ASSERT_TRUE(i.plugin->start_processing());
  test::AudioBlock block = test::AudioBlock::stereo(64);
  // The input isn't silent, so any block that does write telemetry leaves peaks other than zero.
  block.fill_inputs([](std::uint32_t, std::uint32_t) { return 0.5f; });
  auto process = [&] {
    InputEvents in;
    OutputEvents out;
    EXPECT_NE(i.plugin->process(block, in, out), CLAP_PROCESS_ERROR);
  };
  // Either sign counts as written: a fresh scope, or a peak in one of the channels.
  auto written = [&] {
    auto s = i.state();
    TelemetryReader& reader = *s->link().telemetry();
    const Peaks peaks = reader.take_peaks();
    return reader.scope_fresh() || peaks.peak0 != 0 || peaks.peak1 != 0;
  };

  // Checked before any view has existed, then again at the end after one has gone.
  process();
  EXPECT_FALSE(written());
  {
    // Stands in for an open view until the block closes. The borrow ends with this statement while
    // the hold stays, so `written` can borrow the state again.
    const ViewHold view = i.state()->hold_view();
    process();
    EXPECT_TRUE(written());
    std::array<float, telemetry_words::SCOPE_SAMPLES> scope;
    EXPECT_TRUE(i.state()->link().telemetry()->scope(scope));
  }
  // The hold ended with the block above, so this block must write nothing, which shows that
  // telemetry is switched off again.
  process();
  EXPECT_FALSE(written());
  i.plugin->stop_processing();
  i.plugin->deactivate();
}

}  // namespace
}  // namespace quillframe
