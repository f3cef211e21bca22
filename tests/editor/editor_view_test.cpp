// The editor view over a small test definition: panels take the input while they are open,
// requests from controls open panels and show tabs, the preset service's results become flash
// texts, the first tick seeds the random presets, and the pointer shape follows panels.

#include "editor/editor_view.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <deque>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "editor/fake_link.h"
#include "editor/inert_binding.h"
#include "editor/preset_io.h"
#include "model/param_knob.h"
#include "model/param_toggle.h"
#include "model/unbound.h"
#include "ui/faceplate_source.h"
#include "ui/raster.h"

namespace quillframe {
namespace {

using testing::FakeLink;
using testing::LinkRecord;

constexpr std::array<std::string_view, 3> SHAPES = {"Sine", "Saw", "Square"};
// A parameter's place in this table is its index, which LEVEL, SHAPE and POWER name. The ids are
// one higher, so an index used as an id finds the wrong entry. Tests rely on the defaults: Level
// starts at 5 and Power at 1.
constexpr std::array<ParamSpec, 3> TABLE = {
    ParamSpec::continuous("Level", 0, 10, 5).with_decimals(1).id(1),
    ParamSpec::stepped("Shape", SHAPES, 0).id(2),
    ParamSpec::toggle("Power", 1).id(3),
};
constexpr std::uint32_t LEVEL = 0, SHAPE = 1, POWER = 2;

constexpr Raster PLAIN{RasterKind::Embedded, {}, {240, 100}};  // no image: the background colour
// Both pages use the same raster, so a page change shows in page numbers, redrawn areas and
// controls, not in the picture.
constexpr std::array<const Raster*, 2> TWO_PAGES = {&PLAIN, &PLAIN};
// The region is the bottom 40 rows, y 60 to 100. The paged knob at y 65 to 95 lies inside it.
constexpr std::array<PageGroup, 1> GROUPS = {{{"views", TWO_PAGES, {0, 60, 240, 40}}}};

// Each id is also the control's index in CONTROLS and the place of its binding in `bindings()`, so
// all three must change together.
constexpr ControlId KNOB = 0, MENU = 1, POWER_BUTTON = 2, TAB_ONE = 3, TAB_TWO = 4, PAGED = 5;
// The last control belongs to group 0, page 1, so it can be reached only once the second tab has
// been clicked.
constexpr std::array<Control, 6> CONTROLS = {{
    {{10, 10, 40, 40}, "level", nullptr, ControlKind::knob(), KNOB},
    {{60, 10, 60, 20}, "shape", nullptr, ControlKind::dropdown(), MENU},
    {{130, 10, 20, 20}, "power", nullptr, ControlKind::button(), POWER_BUTTON},
    {{160, 10, 30, 12}, "one", nullptr, ControlKind::tab(0, "views"), TAB_ONE},
    {{195, 10, 30, 12}, "two", nullptr, ControlKind::tab(1, "views"), TAB_TWO},
    {{10, 65, 30, 30}, "paged", nullptr, ControlKind::knob(), PAGED, ControlPage{0, 1}},
}};
constexpr Layout LAYOUT{CONTROLS, GROUPS, {240, 100}};

// A control that asks the view for something when it is clicked.
class Requesting final : public testing::ControlBinding {
 public:
  using Make = EditorRequest (*)(ControlId control);
  explicit Requesting(Make make) : make_(make) {}
  // Presses, drags and wheel turns are ignored; only a finished click posts. The request carries
  // the id that `attach` stored, which lets one class serve the menu and both tabs.
  void on_event(const ControlEvent& event, Edit& edit, const Model&) override {
    if (std::holds_alternative<ClickEvent>(event)) edit.post(make_(control()));
  }

 private:
  Make make_;
};

EditorRequest open_panel(ControlId control) { return {EditorRequest::OpenPanel{control}}; }
EditorRequest show_tab(ControlId control) { return {EditorRequest::ShowTab{control}}; }

// A panel that records what reaches it and answers as it is told.
struct PanelLog {
  // The log is shared between the test and its panels, so what a panel received can still be
  // checked after the view has closed and destroyed it.
  std::vector<RawInput> inputs;
  std::size_t polls = 0;
  std::optional<Point> cursor_asked;
  // A plain function pointer, so a test can swap the answer while the panel is open, but a lambda
  // given here can't capture anything.
  Reply (*answer)() = &Reply::none;
};

class TestPanel final : public Panel {
 public:
  // The log may be null only for a panel that is never asked for a cursor, given input or polled,
  // since those three use it unchecked.
  TestPanel(Rect rect, std::shared_ptr<PanelLog> log) : rect_(rect), log_(std::move(log)) {}
  Rect rect() const override { return rect_; }
  void draw(Pixmap&, const Transform&) override {}
  // TextBeam differs from the knob's ResizeUpDown and the plain Arrow, so a test can tell that the
  // panel chose the shape.
  CursorShape cursor(Point p) const override {
    log_->cursor_asked = p;
    return CursorShape::TextBeam;
  }
  Reply input(const RawInput& input, EditorState&) override {
    log_->inputs.push_back(input);
    return log_->answer();
  }
  // A poll is counted but always answers none, whatever `answer` is set to, so a tick can't close
  // or replace a panel by accident.
  Reply poll(EditorState&) override {
    ++log_->polls;
    return Reply::none();
  }

 private:
  Rect rect_;
  std::shared_ptr<PanelLog> log_;
};

// A preset service whose dialogs have already answered.
class ScriptedIo final : public PresetIo {
 public:
  explicit ScriptedIo(std::deque<IoEvent> events) : events_(std::move(events)) {}
  void export_file(std::string_view, std::string_view) override {}
  void import_file(EditorState&) override {}
  // Gives one event per call, oldest first, then nullopt once the queue is empty, which is how the
  // caller knows to stop.
  std::optional<IoEvent> take_event() override {
    if (events_.empty()) return std::nullopt;
    IoEvent next = std::move(events_.front());
    events_.pop_front();
    return next;
  }

 private:
  std::deque<IoEvent> events_;
};

// One binding per control, in the order of the ids. The first and last knobs both drive LEVEL, on
// the faceplate and on the second page.
Bindings bindings() {
  Bindings list;
  list.push_back(std::make_unique<ParamKnob>(LEVEL, KnobFeel{}));
  list.push_back(std::make_unique<Requesting>(open_panel));
  list.push_back(std::make_unique<ParamToggle>(POWER));
  list.push_back(std::make_unique<Requesting>(show_tab));
  list.push_back(std::make_unique<Requesting>(show_tab));
  list.push_back(std::make_unique<ParamKnob>(LEVEL, KnobFeel{}));
  return list;
}

// For the menu at {60, 10, 60, 20} this gives (90, 20).
Point centre(ControlId id) {
  const Rect& r = CONTROLS[id].rect;
  return {r.x + r.width / 2, r.y + r.height / 2};
}

// Covers x 100 to 200 and y 30 to 90. The centre of every control falls outside it, so a click on
// a control is also a press beside the panel; (150, 60) is the panel's own centre.
constexpr Rect PANEL_RECT{100, 30, 100, 60};

struct Window {
  Window() {
    // The factory runs each time the menu's panel is opened. It holds its own copy of the log
    // pointer, so every panel it makes writes to the same log.
    state.set_panel(MENU, [log = panel_log](const EditorState&) {
      return std::make_unique<TestPanel>(PANEL_RECT, log);
    });
    view.emplace(state, faceplate_source(PLAIN));
    frame = std::move(*Pixmap::create(240, 100));
    // Draws the first frame, so whatever is pending afterwards comes from the test's own actions.
    view->render(state, frame);
  }

  // Stamps the input with the current time and then moves the clock on by 1 ms, so no two inputs
  // share a time.
  void input(RawKind kind) {
    view->handle(state, RawInput{std::move(kind), now});
    now += 1;
  }
  void move(Point p) { input(RawMove{{}, p}); }
  void press(Point p) { input(RawPress{{}, p, MouseButton::left()}); }
  void release(Point p) { input(RawRelease{{}, p, MouseButton::left()}); }
  void click(Point p) {
    press(p);
    release(p);
  }
  // Moves the clock first and then ticks, so the view sees the full `ms` as passed.
  void tick(double ms = 8) {
    now += ms;
    view->tick(state, now);
  }

  // Declared before `state`, whose initializer hands this record to the fake link; members are
  // built in declaration order.
  std::shared_ptr<LinkRecord> link = std::make_shared<LinkRecord>();
  EditorState state{LAYOUT, TABLE, bindings(), std::make_unique<FakeLink>(link)};
  std::shared_ptr<PanelLog> panel_log = std::make_shared<PanelLog>();
  // Optional because it is built in the constructor body, once the state exists and the menu's
  // panel is registered.
  std::optional<EditorView> view;
  Pixmap frame;
  double now = 1000;
};

TEST(EditorView, AControlsRequestOpensItsPanelWhichThenTakesTheInput) {
  Window w;
  // The click reaches the menu's binding, which posts OpenPanel; the view then calls the factory
  // registered for MENU. The opening click itself isn't logged, as the count of five below shows.
  w.click(centre(MENU));
  ASSERT_EQ(w.view->open_panels(), 1u);
  w.tick();
  EXPECT_EQ(w.panel_log->polls, 1u) << "the top panel is polled on every tick";

  const Point inside{150, 60};
  w.move(inside);
  w.press(inside);
  w.release(inside);
  w.input(RawWheel{{}, inside, {0, 1}});
  w.input(RawKey{Key::of(Key::Kind::ArrowDown), {}, true});
  EXPECT_EQ(w.panel_log->inputs.size(), 5u);

  // (30, 30) is over the knob but left of the panel, which starts at x 100.
  w.input(RawWheel{{}, centre(KNOB), {0, 1}});
  EXPECT_EQ(w.panel_log->inputs.size(), 5u) << "a wheel outside the panel is ignored";
  EXPECT_FLOAT_EQ(w.state.model().value(LEVEL), 5) << "and reaches no control";
  // Leaving the window and losing focus concern the view, so the panel isn't told of them.
  w.input(RawLeave{});
  w.input(RawFocusLost{});
  EXPECT_EQ(w.panel_log->inputs.size(), 5u);
}

TEST(EditorView, APressOutsideTheTopPanelClosesItAndReachesNothingElse) {
  Window w;
  w.click(centre(MENU));
  ASSERT_EQ(w.view->open_panels(), 1u);
  // (140, 20) is above the panel, which starts at y 30. The press is used up by closing it, so the
  // release that follows completes no click on the button.
  w.press(centre(POWER_BUTTON));
  w.release(centre(POWER_BUTTON));
  EXPECT_EQ(w.view->open_panels(), 0u);
  EXPECT_EQ(w.state.model().value(POWER), 1) << "the press that closed the panel did not toggle power";
  EXPECT_TRUE(w.panel_log->inputs.empty());
  EXPECT_EQ(w.view->compositor().overlay_count(), 0u);
  w.click(centre(POWER_BUTTON));
  EXPECT_EQ(w.state.model().value(POWER), 0) << "with no panel open the button works again";
}

TEST(EditorView, EscapeClosesTheTopPanel) {
  Window w;
  w.click(centre(MENU));
  // Both panels write to one log, so the counts below cover the two together.
  w.view->open_panel(w.state, std::make_unique<TestPanel>(Rect{0, 0, 50, 50}, w.panel_log));
  ASSERT_EQ(w.view->open_panels(), 2u);
  EXPECT_EQ(w.view->compositor().overlay_count(), 2u);
  // The view handles a pressed Escape itself and doesn't pass it on; otherwise the log would hold
  // two inputs further down instead of one.
  w.input(RawKey{Key::of(Key::Kind::Escape), {}, true});
  EXPECT_EQ(w.view->open_panels(), 1u);
  w.input(RawKey{Key::of(Key::Kind::Escape), {}, false});
  EXPECT_EQ(w.view->open_panels(), 1u) << "only a pressed Escape closes";
  EXPECT_EQ(w.panel_log->inputs.size(), 1u) << "the key's release reached the panel";
  w.input(RawKey{Key::of(Key::Kind::Escape), {}, true});
  EXPECT_EQ(w.view->open_panels(), 0u);
}

TEST(EditorView, OpeningAPanelEndsADragAsOneGesture) {
  Window w;
  w.press(centre(KNOB));
  // Twenty pixels of travel turn the press into a drag, which opens the gesture on LEVEL.
  w.move({centre(KNOB).x, centre(KNOB).y - 20});
  ASSERT_TRUE(w.state.model().gesture(LEVEL).open());
  w.view->open_panel(w.state, std::make_unique<TestPanel>(PANEL_RECT, w.panel_log));
  // Opening a panel must finish the drag at once. The release will go to the panel, so the knob
  // would never see its end and the gesture would stay open.
  EXPECT_FALSE(w.state.model().gesture(LEVEL).open());
  EXPECT_EQ(w.state.model().history().undo_steps().size(), 1u);
  EXPECT_EQ(w.view->tip_text(), std::nullopt);
  // This point, (30, 10), is outside the panel, yet the release is delivered. Unlike a press or a
  // wheel turn, a release isn't filtered by position.
  w.release({centre(KNOB).x, centre(KNOB).y - 20});
  EXPECT_EQ(w.panel_log->inputs.size(), 1u) << "the release goes to the panel";
}

TEST(EditorView, PanelRepliesCloseReplaceAndOpen) {
  Window w;
  w.click(centre(MENU));
  w.panel_log->answer = &Reply::close;
  w.press({150, 60});
  EXPECT_EQ(w.view->open_panels(), 0u);

  w.click(centre(MENU));
  // The new panel has no log, so it must get no input, cursor query or tick; the test only counts
  // it. The panel that replied stays open beneath it.
  w.panel_log->answer = [] { return Reply::open(std::make_unique<TestPanel>(Rect{0, 0, 20, 20}, nullptr)); };
  w.press({150, 60});
  EXPECT_EQ(w.view->open_panels(), 2u);
  EXPECT_EQ(w.view->compositor().overlay_count(), 2u);
}

TEST(EditorView, ThePointerShapeOverAndBesideAPanel) {
  Window w;
  w.move(centre(KNOB));
  EXPECT_EQ(w.view->cursor(w.state), CursorShape::ResizeUpDown);
  w.view->open_panel(w.state, std::make_unique<TestPanel>(PANEL_RECT, w.panel_log));
  w.move({150, 60});
  EXPECT_EQ(w.view->cursor(w.state), CursorShape::TextBeam);
  // The panel is asked in faceplate coordinates, (150, 60), not relative to its own corner, which
  // would be (50, 30).
  EXPECT_EQ(w.panel_log->cursor_asked, (Point{150, 60}));
  w.move(centre(KNOB));
  // The knob is under the pointer here but can't be used while a panel is open, so its resize
  // shape must not show.
  EXPECT_EQ(w.view->cursor(w.state), CursorShape::Arrow) << "outside the panel";
}

TEST(EditorView, ATabShowsItsPageAndRedrawsTheTabsAndTheRegion) {
  Window w;
  w.click(centre(TAB_TWO));
  EXPECT_EQ(w.state.pages()[0], 1);
  EXPECT_EQ(w.view->compositor().shown_pages()[0], 1);
  // Copied, because the compositor's own list changes as soon as a frame is drawn.
  const std::vector<PixelRect> pending(w.view->compositor().pending().begin(), w.view->compositor().pending().end());
  // True only if a single pending rectangle covers the whole of r at scale 1; two that cover it
  // between them don't count.
  const auto damaged = [&](const Rect& r) {
    return std::ranges::any_of(pending, [&](const PixelRect& d) { return contains(d, r.to_physical(1)); });
  };
  EXPECT_TRUE(damaged(CONTROLS[TAB_ONE].rect));
  EXPECT_TRUE(damaged(CONTROLS[TAB_TWO].rect));
  EXPECT_TRUE(damaged(GROUPS[0].region));
  ASSERT_EQ(w.link->sent.back(), Message::page_shown(0, 1));
  w.view->render(w.state, w.frame);
  w.move(centre(PAGED));
  EXPECT_EQ(w.view->cursor(w.state), CursorShape::ResizeUpDown) << "the second page's knob is there now";
}

TEST(EditorView, AMatchLevelRequestSetsTheParameterToMeetTheTarget) {
  Window w;
  // The louder of the pair sets the result. The target of -6 dB is about 0.501 as a factor, and
  // 0.501 / 0.5 gives a Level of about 1.002. The old value of 5 plays no part.
  w.state.live().levels[2] = {0.25f, 0.5f};
  w.state.requests().post({EditorRequest::MatchLevel{2, LEVEL, -6.0f}});
  w.tick();  // the view acts on requests after each batch of control events
  EXPECT_FLOAT_EQ(w.state.model().value(LEVEL), std::pow(10.0f, -6.0f / 20.0f) / 0.5f);
  EXPECT_EQ(w.state.model().history().undo_steps().size(), 1u);

  w.state.live().levels[3] = {0.0005f, 0.001f};  // too quiet to match
  w.state.requests().post({EditorRequest::MatchLevel{3, LEVEL, 0.0f}});
  // Neither this index nor 9 has a level to match. Both requests must pass without a change, so
  // the undo count stays at the one step made above.
  w.state.requests().post({EditorRequest::MatchLevel{SIZE_MAX, LEVEL, 0.0f}});
  w.state.requests().post({EditorRequest::MatchLevel{9, LEVEL, 0.0f}});
  w.tick();
  EXPECT_EQ(w.state.model().history().undo_steps().size(), 1u);
}

TEST(EditorView, ThePresetServicesResultsBecomeFlashTexts) {
  Window w;
  // Both events are waiting at the same tick. The flash ends up with the second, so one tick has
  // to empty the queue.
  w.state.presets().io = std::make_shared<ScriptedIo>(std::deque<IoEvent>{
      {IoEvent::Message{"Couldn't export: disk full"}},
      {IoEvent::Exported{"Bright.preset"}},
  });
  w.tick();
  EXPECT_EQ(w.state.presets().flash, "Exported \u201cBright.preset\u201d") << "the events in order, the last shown";
  // A flash is gone once exactly FLASH_MS has passed since the tick that set it.
  w.tick(EditorView::FLASH_MS);
  EXPECT_EQ(w.state.presets().flash, std::nullopt);
}

TEST(EditorView, TheFirstTickMixesTheClockIntoTheRandomSeed) {
  std::vector<std::uint64_t> seeds;
  for (int run = 0; run < 2; ++run) {
    Window w;
    // Both runs start from the same state and tick at time 0, so only the wall clock can make
    // their seeds differ.
    w.state.presets().rng_state = 0x1234;
    w.view->tick(w.state, 0);  // a monotonic clock's first reading can be the same every session
    seeds.push_back(w.state.presets().rng_state);
    w.view->tick(w.state, 8);
    EXPECT_EQ(w.state.presets().rng_state, seeds.back()) << "only the first tick seeds";
  }
  EXPECT_NE(seeds[0], 0x1234u);
  EXPECT_NE(seeds[0], seeds[1]) << "the wall clock differs between sessions";
}

TEST(EditorView, AThemeChangeRepaintsEverything) {
  Window w;
  // The window has already drawn its first frame and nothing has changed since, so there is
  // nothing to draw.
  EXPECT_TRUE(w.view->render(w.state, w.frame).empty());
  w.state.theme()[Theme::BACKGROUND] = {60, 20, 20, 255};
  const std::span<const PixelRect> drawn = w.view->render(w.state, w.frame);
  // The whole faceplate comes back as one rectangle, not as one for each control.
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0], (PixelRect{0, 0, 240, 100}));
}

// Random input of every kind, in any order, at points in and far outside the faceplate, with
// ticks and frames between: the view never breaks, values stay in range, and once the window
// cancels, no gesture is left open.
TEST(EditorView, RandomInputNeverBreaksIt) {
  // About one coordinate in ten is taken from here. NaN compares false with everything, so it
  // tests hit checks and clamping in a way large numbers don't.
  const float odd[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(), -1e30f, 1e30f};
  const Key keys[] = {Key::of(Key::Kind::Escape), Key::of(Key::Kind::Enter), Key::of(Key::Kind::ArrowUp),
                      Key::of_char('a')};
  int panels_seen = 0;
  for (std::uint32_t seed = 1; seed <= 100; ++seed) {
    Window w;
    std::mt19937 random(seed);
    // Uses the generator's raw output with a remainder, because the standard distributions may
    // differ between libraries and a failing seed should replay the same everywhere.
    const auto pick = [&](std::uint32_t n) { return static_cast<std::uint32_t>(random() % n); };
    // For a width of 240 this gives -20 to 259, so points also fall just outside each edge.
    const auto coordinate = [&](float extent) {
      return pick(10) == 0 ? odd[pick(4)] : static_cast<float>(pick(static_cast<std::uint32_t>(extent) + 40)) - 20;
    };
    // A control's centre a third of the time, so that clicks open panels and drags turn knobs.
    const auto point = [&] { return pick(3) == 0 ? centre(pick(6)) : Point{coordinate(240), coordinate(100)}; };
    const MouseButton buttons[] = {MouseButton::left(), MouseButton::right(), MouseButton::middle()};
    for (int step = 0; step < 300; ++step) {
      // Eleven equal chances: moves get two of them, and the default, a rendered frame, gets one.
      // Arguments in braces are evaluated left to right, so each seed gives a fixed sequence.
      switch (pick(11)) {
        case 0: w.input(RawPress{{}, point(), buttons[pick(3)]}); break;
        case 1: w.input(RawRelease{{}, point(), buttons[pick(3)]}); break;
        case 2:
        case 3: w.input(RawMove{{.shift = pick(2) == 0}, point()}); break;
        // Turns run from -5 to 5.75 in quarters, apart from the odd values.
        case 4: w.input(RawWheel{{}, point(), {0, coordinate(4) / 4}}); break;
        case 5: w.input(RawKey{keys[pick(4)], {}, pick(2) == 0}); break;
        case 6: w.input(pick(2) ? RawKind{RawLeave{}} : RawKind{RawFocusLost{}}); break;
        case 7: w.input(RawDrop{DroppedFiles{}, point()}); break;
        case 8: w.tick(pick(600)); break;
        case 9: w.click(centre(pick(6))); break;
        default: w.view->render(w.state, w.frame); break;
      }
      // Counts steps that end with a panel open, not panels opened. The check at the end asks for
      // more than 300 of the 30,000 steps.
      panels_seen += w.view->open_panels() > 0;
      for (std::uint32_t p = 0; p < TABLE.size(); ++p) {
        const float v = w.state.model().value(p);
        // Written as two comparisons that must hold, so a NaN value fails as well.
        ASSERT_TRUE(v >= TABLE[p].min && v <= TABLE[p].max) << "seed " << seed << " step " << step;
      }
    }
    w.view->cancel(w.state);
    EXPECT_FALSE(w.state.model().any_gesture_open()) << "seed " << seed;
    EXPECT_LT(w.state.model().log().size(), 2000u) << "seed " << seed;
  }
  EXPECT_GT(panels_seen, 300) << "the panel paths were exercised";
}

TEST(EditorViewDeathTest, APanelThatUsesItselfThroughTheViewStops) {
  Window w;
  class Recursive final : public Panel {
   public:
    // Keeps a reference to the view that owns this panel, so its input handler can call back into
    // the view while the view is still calling it.
    explicit Recursive(EditorView& view) : view_(view) {}
    Rect rect() const override { return PANEL_RECT; }
    void draw(Pixmap&, const Transform&) override {}
    CursorShape cursor(Point) const override { return CursorShape::Arrow; }
    Reply input(const RawInput&, EditorState&) override {
      (void)view_.takes_text();  // asks the top panel, which is this one, in use
      return Reply::none();
    }

   private:
    EditorView& view_;
  };
  w.view->open_panel(w.state, std::make_unique<Recursive>(*w.view));
  // The press runs in a child process, so the abort doesn't end the test program. The text is
  // matched against what the child writes to standard error.
  EXPECT_DEATH(w.press({150, 60}), "a panel is used while it is in use");
}

}  // namespace
}  // namespace quillframe
