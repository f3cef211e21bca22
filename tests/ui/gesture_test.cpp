/*
 * Feeds scripted pointer, wheel, key, drop and focus input, along with clock ticks, to a gesture
 * recogniser and compares the events it queues. A script is a list of steps, each an action with
 * the exact events it must add. GestureScript runs a script on one recogniser and empties the
 * queue before each step, so state carries over while events do not. The tests after it read the
 * recogniser's state directly or change its settings. Time is just the number passed with each
 * input, so no test waits on a real clock.
 */
#include "ui/gesture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <variant>
#include <vector>

namespace quillframe {

// Readable failures: "3:Drag(+2,-1 @12,9)".
void PrintTo(const RoutedEvent& routed, std::ostream* os) {
  *os << routed.control << ':';
  // The branches are independent compile-time tests on the event type; a type without a branch
  // prints just its control id.
  std::visit(
      [os](const auto& e) {
        using E = std::decay_t<decltype(e)>;
        if constexpr (std::is_same_v<E, DropEvent>) *os << "Drop";
        if constexpr (std::is_same_v<E, PressEvent>) {
          *os << "Press(" << e.position.x << ',' << e.position.y << " b"
              << int(e.button.kind) << ')';
        }
        if constexpr (std::is_same_v<E, ReleaseEvent>) {
          *os << "Release(" << e.position.x << ',' << e.position.y << " b"
              << int(e.button.kind) << ')';
        }
        // The count is a byte, which a stream would print as a character, hence the cast to int.
        if constexpr (std::is_same_v<E, ClickEvent>) *os << "Click(" << int(e.count) << ')';
        if constexpr (std::is_same_v<E, DragStartEvent>) {
          *os << "DragStart(" << e.origin.x << ',' << e.origin.y << ')';
        }
        if constexpr (std::is_same_v<E, DragEvent>) {
          *os << "Drag(" << e.delta.dx << ',' << e.delta.dy << " @" << e.position.x << ','
              << e.position.y << ')';
        }
        // "none" stands for a drag that ended over no control or was broken off.
        if constexpr (std::is_same_v<E, DragEndEvent>) {
          *os << "DragEnd(" << (e.target ? std::to_string(*e.target) : "none") << ')';
        }
        if constexpr (std::is_same_v<E, WheelEvent>) {
          *os << "Wheel(" << e.delta.dx << ',' << e.delta.dy << ')';
        }
        if constexpr (std::is_same_v<E, HoverEnterEvent>) *os << "HoverEnter";
        if constexpr (std::is_same_v<E, HoverMoveEvent>) {
          *os << "HoverMove(" << e.position.x << ',' << e.position.y << ')';
        }
        if constexpr (std::is_same_v<E, HoverLeaveEvent>) *os << "HoverLeave";
        if constexpr (std::is_same_v<E, DwellEvent>) *os << "Dwell";
        // The character is cast because streams print no char32_t; it appears as its code number.
        if constexpr (std::is_same_v<E, KeyEvent>) {
          *os << "Key(" << int(e.key.kind) << ' ' << std::uint32_t(e.key.character) << ' '
              << (e.pressed ? "down" : "up") << ')';
        }
      },
      routed.event);
  // Looks for modifiers in clicks, drag steps and drag ends only. Two events of another type may
  // therefore print alike and still differ in their modifiers, as two releases with and without
  // shift do.
  if (const auto* m = [&]() -> const Modifiers* {
        if (const auto* c = std::get_if<ClickEvent>(&routed.event)) return &c->modifiers;
        if (const auto* d = std::get_if<DragEvent>(&routed.event)) return &d->modifiers;
        if (const auto* d = std::get_if<DragEndEvent>(&routed.event)) return &d->modifiers;
        return nullptr;
      }();
      m && (m->shift || m->alt || m->ctrl || m->meta)) {
    *os << "+mods";
  }
}

}  // namespace quillframe

using namespace quillframe;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float INF = std::numeric_limits<float>::infinity();

// Two knobs side by side, a button under a scope, a lone meter, and two knobs in the same
// place on pages 0 and 1 of one group.
constexpr ControlId KNOB = 0;
// These constants are positions in CONTROLS. Positions 3 and 4, the scope and the meter, have no
// name because no script expects an event for them.
constexpr ControlId OTHER = 1;
constexpr ControlId UNDER_SCOPE = 2;
constexpr ControlId ON_PAGE1 = 5;
constexpr ControlId ON_PAGE0 = 6;

// Order matters where rectangles coincide: the scope comes after the button it covers, and the
// page 1 knob comes before the page 0 knob. A hit test that ignored the kind or the shown page
// would pick the wrong one in some script.
constexpr Control CONTROLS[] = {
    {{0, 0, 50, 50}, "knob", nullptr, ControlKind::knob(), 0},
    {{100, 0, 50, 50}, "other", nullptr, ControlKind::knob(), 1},
    {{200, 0, 50, 50}, "under_scope", nullptr, ControlKind::button(), 2},
    {{200, 0, 50, 50}, "scope", nullptr, ControlKind::scope(), 3},
    {{300, 0, 50, 50}, "meter", nullptr, ControlKind::meter(), 4},
    {{400, 0, 50, 50}, "on_page1", nullptr, ControlKind::knob(), 5, ControlPage{0, 1}},
    {{400, 0, 50, 50}, "on_page0", nullptr, ControlKind::knob(), 6, ControlPage{0, 0}},
};
// One group, so a list of shown pages needs one entry for this layout.
constexpr PageGroup GROUPS[] = {{"pages", {}, {400, 0, 50, 50}}};
constexpr Layout LAYOUT{CONTROLS, GROUPS, {500, 100}};
static_assert(LAYOUT.has_dense_ids());

constexpr Modifiers NONE{};
constexpr Modifiers SHIFT{true, false, false, false};
constexpr Modifiers META{false, false, false, true};
constexpr MouseButton LEFT = MouseButton::left();
constexpr MouseButton RIGHT = MouseButton::right();

// The builders take the time before the button and modifiers, so a plain left press needs no more
// than a position and a time.
RawInput press(float x, float y, double t, MouseButton b = LEFT, Modifiers m = NONE) {
  return {RawPress{m, {x, y}, b}, t};
}
RawInput release(float x, float y, double t, MouseButton b = LEFT, Modifiers m = NONE) {
  return {RawRelease{m, {x, y}, b}, t};
}
RawInput move(float x, float y, double t, Modifiers m = NONE) { return {RawMove{m, {x, y}}, t}; }
RawInput wheel(float x, float y, Offset delta, double t, Modifiers m = NONE) {
  return {RawWheel{m, {x, y}, delta}, t};
}
RawInput key(Key k, bool down, double t, Modifiers m = NONE) { return {RawKey{k, m, down}, t}; }
RawInput leave(double t) { return {RawLeave{}, t}; }
RawInput focus_lost(double t) { return {RawFocusLost{}, t}; }
RawInput drop(DropPayload payload, float x, float y, double t) {
  return {RawDrop{std::move(payload), {x, y}}, t};
}

// Tick, Cancel and ShowPages are types of their own so that the variant's type alone tells the
// test which recogniser method to call.
struct Tick {
  double now;
};
struct Cancel {};
struct ShowPages {
  std::vector<std::uint16_t> pages;
};
using Action = std::variant<RawInput, Tick, Cancel, ShowPages>;

// An empty expected list is a demand too: the action must add no event at all.
struct Step {
  Action action;
  EventQueue expected;
};

// The name also becomes the test's name, so it has to be unique among the scripts and made of
// letters and digits.
struct Script {
  std::string name;
  std::vector<Step> steps;
};

// googletest finds this overload by argument lookup and prints the name instead of the bytes of
// the whole script.
void PrintTo(const Script& script, std::ostream* os) { *os << script.name; }

RoutedEvent on(ControlId id, ControlEvent event) { return {id, std::move(event)}; }
// Fits events without modifiers; steps that hold shift or meta write the PressEvent or
// ReleaseEvent out in full.
RoutedEvent pressed_at(ControlId id, float x, float y, MouseButton b = LEFT) {
  return on(id, PressEvent{NONE, {x, y}, b});
}
RoutedEvent released_at(ControlId id, float x, float y, MouseButton b = LEFT) {
  return on(id, ReleaseEvent{NONE, {x, y}, b});
}
RoutedEvent click(ControlId id, std::uint8_t count, Modifiers m = NONE) {
  return on(id, ClickEvent{m, count});
}
RoutedEvent enter(ControlId id) { return on(id, HoverEnterEvent{}); }
RoutedEvent leave_of(ControlId id) { return on(id, HoverLeaveEvent{}); }
RoutedEvent hover_move(ControlId id, float x, float y) { return on(id, HoverMoveEvent{{x, y}}); }
RoutedEvent drag(ControlId id, Offset delta, Point position, Modifiers m = NONE) {
  return on(id, DragEvent{m, delta, position});
}

// The pointer arrives on the knob at (10, 10) at time 0.
Step arrive_on_knob() { return {move(10, 10, 0), {enter(KNOB), hover_move(KNOB, 10, 10)}}; }

// Steps in a script depend on those before it, since hover, focus, capture and the click run all
// persist. Inserting or retiming one step can change what the later ones must expect.
std::vector<Script> scripts() {
  std::vector<Script> s;

  // The click carries the modifiers held at the release: shift is absent at the press and still
  // shows up in the click. No hover event follows, as the knob was already hovered.
  s.push_back({"ClickWithoutMoving",
               {arrive_on_knob(),
                {press(10, 10, 100), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 150, LEFT, SHIFT),
                 {on(KNOB, ReleaseEvent{SHIFT, {10, 10}, LEFT}), click(KNOB, 1, SHIFT)}}}});

  // A press does not set hover. The release settles it afterwards, so the enter comes after the
  // click and brings no hover move.
  s.push_back({"PressWithoutHoverEntersOnRelease",
               {{press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 5), {released_at(KNOB, 10, 10), click(KNOB, 1), enter(KNOB)}}}});

  // The gap runs from the first release to the second press.
  s.push_back({"DoubleClickAtExactlyTheInterval",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 10), {released_at(KNOB, 10, 10), click(KNOB, 1)}},
                {press(10, 10, 410), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 500), {released_at(KNOB, 10, 10), click(KNOB, 2)}},
                {press(10, 10, 900), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 901), {released_at(KNOB, 10, 10), click(KNOB, 3)}}}});

  // From the release at 10 to the press at 411 is 401, one more than the longest gap that joins
  // clicks, so the count returns to 1.
  s.push_back({"ClickJustPastTheIntervalStartsAgain",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 10), {released_at(KNOB, 10, 10), click(KNOB, 1)}},
                {press(10, 10, 411), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 420), {released_at(KNOB, 10, 10), click(KNOB, 1)}}}});

  // The gap is only 20, well inside the interval, so it is the change of control that resets the
  // count.
  s.push_back({"SecondClickOnAnotherControlCountsOne",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 10), {released_at(KNOB, 10, 10), click(KNOB, 1)}},
                {move(110, 10, 20), {leave_of(KNOB), enter(OTHER), hover_move(OTHER, 110, 10)}},
                {press(110, 10, 30), {pressed_at(OTHER, 110, 10)}},
                {release(110, 10, 40), {released_at(OTHER, 110, 10), click(OTHER, 1)}}}});

  // A drag starts once the pointer is more than 3 from the press point in a straight line: 2.1 on
  // both axes gives 2.97 and stays a press. The first step comes along with the start and covers
  // the whole way from the press; later ones count from the previous position. Expected deltas
  // repeat the float subtraction, because events are compared exactly. On release the order is
  // release, drag end with the control under the pointer, then the overdue hover change.
  s.push_back(
      {"DragPastThreshold",
       {arrive_on_knob(),
        {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
        {move(13, 10, 1), {}},        // exactly 3 pixels: still a press
        {move(10, 7, 2), {}},
        {move(12.1f, 12.1f, 3), {}},  // 2.97 pixels diagonally
        {move(13.01f, 10, 4, SHIFT),
         {on(KNOB, DragStartEvent{SHIFT, {10, 10}}),
          drag(KNOB, {13.01f - 10.0f, 0}, {13.01f, 10}, SHIFT)}},
        {move(20, 30, 5), {drag(KNOB, {20.0f - 13.01f, 20}, {20, 30})}},
        {move(18, 31, 6), {drag(KNOB, {-2, 1}, {18, 31})}},
        // moves while dragging never change hover, even far off the control
        {move(480, 90, 7), {drag(KNOB, {462, 59}, {480, 90})}},
        {move(110, 10, 8), {drag(KNOB, {-370, -80}, {110, 10})}},
        {release(110, 10, 9, LEFT, META),
         {on(KNOB, ReleaseEvent{META, {110, 10}, LEFT}), on(KNOB, DragEndEvent{OTHER, META}),
          leave_of(KNOB), enter(OTHER)}}}});

  // With no control under the release the drag end has no target, and hover leaves the knob
  // without entering another.
  s.push_back({"DragReleasedOverBackground",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {move(10, 30, 1), {on(KNOB, DragStartEvent{NONE, {10, 10}}),
                                   drag(KNOB, {0, 20}, {10, 30})}},
                {move(10, 80, 2), {drag(KNOB, {0, 50}, {10, 80})}},
                {release(10, 80, 3), {released_at(KNOB, 10, 80),
                                      on(KNOB, DragEndEvent{std::nullopt, NONE}),
                                      leave_of(KNOB)}}}});

  // A drag breaks a click run: the next click counts one, however soon it comes.
  s.push_back({"DragEndsTheClickRun",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 10), {released_at(KNOB, 10, 10), click(KNOB, 1)}},
                {press(10, 10, 20), {pressed_at(KNOB, 10, 10)}},
                {move(10, 20, 30), {on(KNOB, DragStartEvent{NONE, {10, 10}}),
                                    drag(KNOB, {0, 10}, {10, 20})}},
                {release(10, 20, 40), {released_at(KNOB, 10, 20),
                                       on(KNOB, DragEndEvent{KNOB, NONE})}},
                {press(10, 20, 50), {pressed_at(KNOB, 10, 20)}},
                {release(10, 20, 60), {released_at(KNOB, 10, 20), click(KNOB, 1)}}}});

  // A button other than left yields just a press and a release: moving 30 on both axes starts no
  // drag, and letting go makes no click. Until that same button comes up, releases and presses of
  // other buttons are dropped, so the left press over the other knob leaves no trace.
  s.push_back({"RightButtonPressAndRelease",
               {arrive_on_knob(),
                {press(10, 10, 0, RIGHT), {pressed_at(KNOB, 10, 10, RIGHT)}},
                {move(40, 40, 1), {}},  // held: no drag, no hover
                {release(10, 10, 2, LEFT), {}},
                {press(110, 10, 3, LEFT), {}},  // a second button while one is held
                {release(40, 40, 4, RIGHT), {released_at(KNOB, 40, 40, RIGHT)}},
                {press(10, 10, 5), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 6), {released_at(KNOB, 10, 10), click(KNOB, 1)}}}});

  // Both are of the other kind, but code 5 does not release code 4; the press stays held until the
  // matching code arrives.
  s.push_back({"OtherButtonsMatchByCode",
               {arrive_on_knob(),
                {press(10, 10, 0, MouseButton::other(4)),
                 {pressed_at(KNOB, 10, 10, MouseButton::other(4))}},
                {release(10, 10, 1, MouseButton::other(5)), {}},
                {release(10, 10, 2, MouseButton::middle()), {}},
                {release(10, 10, 3, MouseButton::other(4)),
                 {released_at(KNOB, 10, 10, MouseButton::other(4))}}}});

  // Keys go to the focused control on the way down and on the way up. A press at (60, 60) hits
  // nothing and takes focus away, so the last key has no receiver. Hover is left until that press
  // is released.
  s.push_back({"PressOnBackgroundClearsFocus",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 1), {released_at(KNOB, 10, 10), click(KNOB, 1)}},
                {key(Key::of_char(U'a'), true, 2, SHIFT),
                 {on(KNOB, KeyEvent{Key::of_char(U'a'), SHIFT, true})}},
                {key(Key::of(Key::Kind::Enter), false, 3),
                 {on(KNOB, KeyEvent{Key::of(Key::Kind::Enter), NONE, false})}},
                {press(60, 60, 4), {}},
                {release(60, 60, 5), {leave_of(KNOB)}},
                {key(Key::of_char(U'a'), true, 6), {}}}});

  // Focus follows a press on a control and survives moving away from it.
  s.push_back({"KeysGoToTheLastPressedControl",
               {{key(Key::of_char(U'x'), true, 0), {}},
                {press(110, 10, 1, RIGHT), {pressed_at(OTHER, 110, 10, RIGHT)}},
                {release(110, 10, 2, RIGHT), {released_at(OTHER, 110, 10, RIGHT), enter(OTHER)}},
                {move(10, 10, 3), {leave_of(OTHER), enter(KNOB), hover_move(KNOB, 10, 10)}},
                {key(Key::of(Key::Kind::Other), true, 4),
                 {on(OTHER, KeyEvent{Key::of(Key::Kind::Other), NONE, true})}}}});

  // While a left press holds the pointer the wheel does nothing, on the pressed control or
  // any other: a notch would end the drag's gesture. Another button held leaves it alone.
  s.push_back({"WheelGoesUnderThePointerUnlessALeftPressHoldsIt",
               {arrive_on_knob(),
                {wheel(10, 10, {0, 1}, 1), {on(KNOB, WheelEvent{NONE, {0, 1}})}},
                {press(10, 10, 2), {pressed_at(KNOB, 10, 10)}},
                {wheel(10, 10, {0, 1}, 3), {}},
                {wheel(110, 10, {0, 1}, 4), {}},
                {move(10, 20, 5), {on(KNOB, DragStartEvent{NONE, {10, 10}}),
                                   drag(KNOB, {0, 10}, {10, 20})}},
                {wheel(10, 20, {0, -1}, 6), {}},
                {wheel(110, 10, {0.5f, -2}, 7, SHIFT), {}},
                {release(10, 20, 8), {released_at(KNOB, 10, 20), on(KNOB, DragEndEvent{KNOB, NONE})}},
                {wheel(110, 10, {0.5f, -2}, 9, SHIFT), {on(OTHER, WheelEvent{SHIFT, {0.5f, -2}})}},
                {wheel(60, 10, {0, 1}, 10), {}},
                {wheel(210, 10, {0, 1}, 11), {on(UNDER_SCOPE, WheelEvent{NONE, {0, 1}})}},
                {press(10, 10, 12, RIGHT), {pressed_at(KNOB, 10, 10, RIGHT)}},
                {wheel(10, 10, {0, 1}, 13), {on(KNOB, WheelEvent{NONE, {0, 1}})}}}});

  // The wait runs from the last move and is over at exactly 500: the move at 1600 gives a dwell at
  // 2100, not at 2099. One rest gives one dwell, so the tick at 1500 is silent. A press silences
  // the wait as well: the move at 2200 would have been due at 2700. Only the move at 4100 starts a
  // new wait, due at 4600.
  s.push_back({"DwellOncePerRest",
               {arrive_on_knob(),
                {Tick{499}, {}},
                {Tick{500}, {on(KNOB, DwellEvent{})}},
                {Tick{1500}, {}},
                {move(11, 10, 1600), {hover_move(KNOB, 11, 10)}},
                {Tick{2099}, {}},
                {Tick{2100}, {on(KNOB, DwellEvent{})}},
                {move(12, 10, 2200), {hover_move(KNOB, 12, 10)}},
                {press(12, 10, 2300), {pressed_at(KNOB, 12, 10)}},
                {Tick{3000}, {}},
                // back on the same control the release does not restart the wait
                {release(12, 10, 3100), {released_at(KNOB, 12, 10), click(KNOB, 1)}},
                {Tick{4000}, {}},
                {move(12, 11, 4100), {hover_move(KNOB, 12, 11)}},
                {Tick{4600}, {on(KNOB, DwellEvent{})}}}});

  // Entering the other knob at 300 moves the dwell to 800, so the tick at 500 is silent. Over the
  // background there is nothing to dwell on.
  s.push_back({"DwellWaitRestartsOnEnteringAnotherControl",
               {arrive_on_knob(),
                {move(110, 10, 300), {leave_of(KNOB), enter(OTHER), hover_move(OTHER, 110, 10)}},
                {Tick{500}, {}},
                {Tick{800}, {on(OTHER, DwellEvent{})}},
                {move(60, 10, 900), {leave_of(OTHER)}},
                {Tick{2000}, {}}}});

  // The second leave finds nothing hovered and adds no event, and the wait ends together with the
  // hover.
  s.push_back({"LeaveWhileHovering",
               {arrive_on_knob(),
                {leave(10), {leave_of(KNOB)}},
                {leave(11), {}},
                {Tick{1000}, {}}}});

  // The first leave comes during the press and the second during the drag. Neither ends the
  // capture or the hover, so the drag goes on from its last position and the release causes no
  // hover event.
  s.push_back({"LeaveDuringADragChangesNothing",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {leave(1), {}},
                {move(10, 30, 2), {on(KNOB, DragStartEvent{NONE, {10, 10}}),
                                   drag(KNOB, {0, 20}, {10, 30})}},
                {leave(3), {}},
                {move(10, 40, 4), {drag(KNOB, {0, 10}, {10, 40})}},
                {release(10, 40, 5), {released_at(KNOB, 10, 40),
                                      on(KNOB, DragEndEvent{KNOB, NONE})}}}});

  // The drag ends without a release event and without a target. The late release then finds no
  // capture, and keys no longer reach the knob. Hover survives, so the next move gives a hover
  // move with no enter before it.
  s.push_back({"FocusLostEndsADragWithoutTarget",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {move(10, 30, 1), {on(KNOB, DragStartEvent{NONE, {10, 10}}),
                                   drag(KNOB, {0, 20}, {10, 30})}},
                {focus_lost(2), {on(KNOB, DragEndEvent{std::nullopt, NONE})}},
                {release(10, 30, 3), {}},
                {key(Key::of_char(U'a'), true, 4), {}},
                {move(11, 11, 5), {hover_move(KNOB, 11, 11)}}}});

  // A press that had not become a drag ends silently, with neither a release nor a click. That the
  // last press is reported shows the capture is free again.
  s.push_back({"FocusLostDuringAPressEndsIt",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {focus_lost(1), {}},
                {release(10, 10, 2), {}},
                {press(10, 10, 3), {pressed_at(KNOB, 10, 10)}}}});

  // Unlike losing focus, a cancel leaves the keyboard with the control, as the Tab key shows. The
  // drag end is the same: no target and no modifiers. Hover stays as well, and moves are reported
  // as hover moves again.
  s.push_back({"CancelEndsADrag",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {move(10, 30, 1), {on(KNOB, DragStartEvent{NONE, {10, 10}}),
                                   drag(KNOB, {0, 20}, {10, 30})}},
                {Cancel{}, {on(KNOB, DragEndEvent{std::nullopt, NONE})}},
                {move(10, 40, 2), {hover_move(KNOB, 10, 40)}},
                {release(10, 40, 3), {}},
                // focus stays with the control
                {key(Key::of(Key::Kind::Tab), true, 4),
                 {on(KNOB, KeyEvent{Key::of(Key::Kind::Tab), NONE, true})}}}});

  // Covers a left press, another button held, and nothing held. In all three a cancel adds no
  // event, and the release that follows the first two is ignored.
  s.push_back({"CancelReleasesPressAndHeldWithoutEvents",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {Cancel{}, {}},
                {release(10, 10, 1), {}},
                {press(10, 10, 2, RIGHT), {pressed_at(KNOB, 10, 10, RIGHT)}},
                {Cancel{}, {}},
                {release(10, 10, 3, RIGHT), {}},
                {Cancel{}, {}}}});

  // The payload arrives with the event as it was sent, and a drop causes no hover events. Both the
  // background at (60, 10) and the lone meter at (310, 10) take no drop.
  s.push_back({"DropsGoToTheControlUnderThem",
               {{drop(DroppedFiles{{"/a/one.preset", "/b/two.presetbank"}}, 10, 10, 0),
                 {on(KNOB, DropEvent{DroppedFiles{{"/a/one.preset", "/b/two.presetbank"}}})}},
                {drop(DroppedValues{{7, 9}}, 110, 10, 1),
                 {on(OTHER, DropEvent{DroppedValues{{7, 9}}})}},
                {drop(DroppedFiles{{"/x"}}, 60, 10, 2), {}},
                {drop(DroppedFiles{{"/x"}}, 310, 10, 3), {}}}});

  // The scope lies over the button, yet hover, press and click reach the button. The meter has
  // nothing beneath it and so acts as background, clearing hover on the way in.
  s.push_back({"ScopesAndMetersAreTransparent",
               {{move(210, 10, 0), {enter(UNDER_SCOPE), hover_move(UNDER_SCOPE, 210, 10)}},
                {press(210, 10, 1), {pressed_at(UNDER_SCOPE, 210, 10)}},
                {release(210, 10, 2), {released_at(UNDER_SCOPE, 210, 10), click(UNDER_SCOPE, 1)}},
                {move(310, 10, 3), {leave_of(UNDER_SCOPE)}},
                {press(310, 10, 4), {}},
                {release(310, 10, 5), {}}}});

  // Changing pages sends no leave event, so whoever shows the pages must not count on one. The
  // tick and the leave that follow are silent because hover is already empty, and the next move
  // enters the knob now shown in the same place.
  s.push_back({"HidingTheHoveredPageForgetsHoverSilently",
               {{move(410, 10, 0), {enter(ON_PAGE0), hover_move(ON_PAGE0, 410, 10)}},
                {ShowPages{{1}}, {}},
                {Tick{1000}, {}},
                {leave(1001), {}},
                {move(411, 10, 1002), {enter(ON_PAGE1), hover_move(ON_PAGE1, 411, 10)}}}});

  // Page 0 counts as shown before any pages have been set, so the first press reaches its knob.
  // Focus is dropped when the control's page is hidden, not whenever the pages are set.
  s.push_back({"HidingTheFocusedPageForgetsFocus",
               {{press(410, 10, 0), {pressed_at(ON_PAGE0, 410, 10)}},
                {release(410, 10, 1), {released_at(ON_PAGE0, 410, 10), click(ON_PAGE0, 1),
                                       enter(ON_PAGE0)}},
                {ShowPages{{0}}, {}},  // still shown: focus stays
                {key(Key::of_char(U'k'), true, 2),
                 {on(ON_PAGE0, KeyEvent{Key::of_char(U'k'), NONE, true})}},
                {ShowPages{{1}}, {}},
                {key(Key::of_char(U'k'), true, 3), {}}}});

  // Outside input in odd orders never crashes and never leaves a capture behind.
  s.push_back({"ReleaseWithoutPress",
               {{release(10, 10, 0), {}},
                {release(10, 10, 1, RIGHT), {}},
                {press(10, 10, 2), {pressed_at(KNOB, 10, 10)}},
                {release(10, 10, 3), {released_at(KNOB, 10, 10), click(KNOB, 1), enter(KNOB)}}}});

  // The second press neither moves the capture nor ends it. The release still makes a click on the
  // first knob although it lands 100 away, because moves alone are measured against the drag
  // threshold and none came in between.
  s.push_back({"SecondPressIsIgnored",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {press(110, 10, 1), {}},
                {release(110, 10, 2), {released_at(KNOB, 110, 10), click(KNOB, 1),
                                       leave_of(KNOB), enter(OTHER)}}}});

  // Moves, wheel turns and drops with a NaN or infinite number are ignored and leave hover as it
  // was. During a drag the next step counts from the last finite position, so from 20 to 25 gives
  // 5. A release is the exception: it must end the capture wherever it lands, so it goes through
  // with its NaN position, no target and a hover leave.
  s.push_back({"NonFinitePositions",
               {arrive_on_knob(),
                {move(NaN, 10, 1), {}},
                {move(INF, -INF, 2), {}},
                {wheel(NaN, NaN, {0, 1}, 3), {}},
                {wheel(10, 10, {NaN, 1}, 4), {}},
                {wheel(10, 10, {0, INF}, 5), {}},
                {drop(DroppedFiles{{"/x"}}, NaN, 10, 6), {}},
                {press(10, 10, 7), {pressed_at(KNOB, 10, 10)}},
                {move(NaN, NaN, 8), {}},
                {move(10, 20, 9), {on(KNOB, DragStartEvent{NONE, {10, 10}}),
                                   drag(KNOB, {0, 10}, {10, 20})}},
                {move(NaN, 0, 10), {}},
                {move(10, 25, 11), {drag(KNOB, {0, 5}, {10, 25})}},
                {release(NaN, NaN, 12), {on(KNOB, ReleaseEvent{NONE, {NaN, NaN}, LEFT}),
                                         on(KNOB, DragEndEvent{std::nullopt, NONE}),
                                         leave_of(KNOB)}},
                // a press at NaN hits nothing and its release still ends the capture
                {press(NaN, 10, 13), {}},
                {release(NaN, 10, 14), {}},
                {press(10, 10, 15), {pressed_at(KNOB, 10, 10)}}}});

  // 3e38 is still finite, as a float reaches about 3.4e38, so these positions are accepted where
  // infinity would be ignored. The drag starts as usual and its delta remains finite.
  s.push_back({"HugeCoordinates",
               {arrive_on_knob(),
                {press(10, 10, 0), {pressed_at(KNOB, 10, 10)}},
                {move(3e38f, -3e38f, 1),
                 {on(KNOB, DragStartEvent{NONE, {10, 10}}),
                  drag(KNOB, {3e38f - 10.0f, -3e38f - 10.0f}, {3e38f, -3e38f})}},
                {release(1e30f, 1e30f, 2), {on(KNOB, ReleaseEvent{NONE, {1e30f, 1e30f}, LEFT}),
                                            on(KNOB, DragEndEvent{std::nullopt, NONE}),
                                            leave_of(KNOB)}}}});

  return s;
}

// NaN positions compare unequal to themselves; compare events with NaN treated as equal.
bool same_floats(float a, float b) { return a == b || (a != a && b != b); }

// Plain equality is tried first. The fallback handles releases alone, the one event a script
// expects with a NaN position; an event of another type holding NaN would not match even itself,
// so a script that expects one needs a case here.
bool same_event(const RoutedEvent& a, const RoutedEvent& b) {
  if (a == b) return true;
  const auto* ra = std::get_if<ReleaseEvent>(&a.event);
  const auto* rb = std::get_if<ReleaseEvent>(&b.event);
  return ra && rb && a.control == b.control && ra->modifiers == rb->modifiers &&
         ra->button == rb->button && same_floats(ra->position.x, rb->position.x) &&
         same_floats(ra->position.y, rb->position.y);
}

// Goes through the same PrintTo as googletest, so got and expected read alike in a failure
// message.
std::string describe(const EventQueue& events) {
  std::ostringstream os;
  os << '[';
  for (const RoutedEvent& e : events) {
    PrintTo(e, &os);
    os << ' ';
  }
  os << ']';
  return os.str();
}

// An empty fixture: the recogniser is made inside the test body, so no state passes from one
// script to the next.
class GestureScript : public testing::TestWithParam<Script> {};

TEST_P(GestureScript, ProducesTheExpectedEvents) {
  GestureRecognizer recognizer;
  EventQueue out;
  const Script& script = GetParam();
  for (std::size_t i = 0; i < script.steps.size(); ++i) {
    const Step& step = script.steps[i];
    // Emptied before the action rather than after it, so the queue still holds this step's events
    // for the comparison below.
    out.clear();
    // Exactly one branch is compiled in for each action type. Raw input and page changes need the
    // layout, while a tick or a cancel works from what the recogniser has stored.
    std::visit(
        [&](const auto& action) {
          using A = std::decay_t<decltype(action)>;
          if constexpr (std::is_same_v<A, RawInput>) recognizer.handle(LAYOUT, action, out);
          if constexpr (std::is_same_v<A, Tick>) recognizer.tick(out, action.now);
          if constexpr (std::is_same_v<A, Cancel>) recognizer.cancel(out);
          if constexpr (std::is_same_v<A, ShowPages>) {
            recognizer.set_shown_pages(LAYOUT, action.pages);
          }
        },
        step.action);
    // The sizes are compared first because this form of std::equal takes its length from out and
    // would read past the end of a shorter expected list.
    const bool same = out.size() == step.expected.size() &&
                      std::equal(out.begin(), out.end(), step.expected.begin(), same_event);
    // Does not stop the script, so later steps still run. As state carries over, the first failing
    // step is the one to read.
    EXPECT_TRUE(same) << "step " << i << ": got " << describe(out) << ", expected "
                      << describe(step.expected);
  }
}

INSTANTIATE_TEST_SUITE_P(Scripts, GestureScript, testing::ValuesIn(scripts()),
                         [](const testing::TestParamInfo<Script>& info) {
                           // googletest accepts only letters, digits and underscores here and
                           // refuses duplicates.
                           return info.param.name;
                         });

// The count is a byte and 300 clicks would wrap to 44, so it has to stop at 255.
TEST(GestureRecognizer, ClickCountSaturatesAt255) {
  GestureRecognizer recognizer;
  EventQueue out;
  double t = 0;
  for (int i = 0; i < 300; ++i) {
    // Each press and each release comes 10 after the one before, far inside the interval, so the
    // whole run counts as one. Both calls advance the same clock.
    recognizer.handle(LAYOUT, press(10, 10, t += 10), out);
    recognizer.handle(LAYOUT, release(10, 10, t += 10), out);
  }
  ASSERT_FALSE(out.empty());
  const auto* last = std::get_if<ClickEvent>(&out.back().event);
  if (!last) last = std::get_if<ClickEvent>(&out[out.size() - 1].event);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(last->count, 255);
}

TEST(GestureRecognizer, ReportsHoveredPressedAndFocused) {
  GestureRecognizer recognizer;
  EventQueue out;
  // An idle recogniser reports no control at all, which is distinct from control 0, the knob.
  EXPECT_EQ(recognizer.hovered(), std::nullopt);
  EXPECT_EQ(recognizer.pressed(), std::nullopt);
  EXPECT_EQ(recognizer.focused(), std::nullopt);

  recognizer.handle(LAYOUT, move(10, 10, 0), out);
  EXPECT_EQ(recognizer.hovered(), KNOB);
  // A right press is held rather than pressed in the capture, but it sets pressed() and focus just
  // as a left one does.
  recognizer.handle(LAYOUT, press(10, 10, 1, RIGHT), out);
  EXPECT_EQ(recognizer.pressed(), KNOB);
  EXPECT_EQ(recognizer.focused(), KNOB);
  EXPECT_TRUE(std::holds_alternative<GestureRecognizer::Held>(recognizer.capture()));
  recognizer.handle(LAYOUT, release(10, 10, 2, RIGHT), out);
  EXPECT_EQ(recognizer.pressed(), std::nullopt);

  recognizer.handle(LAYOUT, press(10, 10, 3), out);
  // Compares the whole capture, so the press point kept as the drag's origin is checked too.
  EXPECT_EQ(recognizer.capture(),
            (GestureRecognizer::Capture{GestureRecognizer::Pressed{KNOB, {10, 10}, 3}}));
  recognizer.handle(LAYOUT, move(10, 20, 4), out);
  // The point is now the latest pointer position, from which the next delta is taken, and no
  // longer the press point.
  EXPECT_EQ(recognizer.capture(),
            (GestureRecognizer::Capture{GestureRecognizer::Dragging{KNOB, {10, 20}}}));
  EXPECT_EQ(recognizer.pressed(), KNOB);
  // the pointer is still reported over the knob during the drag
  recognizer.handle(LAYOUT, move(110, 20, 5), out);
  EXPECT_EQ(recognizer.hovered(), KNOB);

  // a press on the background is held without a control
  recognizer.handle(LAYOUT, release(110, 20, 6), out);
  // Even a left press is held rather than pressed when nothing lies under it, so it can become
  // neither a click nor a drag. It clears the focus the knob had.
  recognizer.handle(LAYOUT, press(60, 60, 7), out);
  EXPECT_EQ(recognizer.capture(),
            (GestureRecognizer::Capture{GestureRecognizer::Held{LEFT, std::nullopt}}));
  EXPECT_EQ(recognizer.pressed(), std::nullopt);
  EXPECT_EQ(recognizer.focused(), std::nullopt);
}

TEST(GestureRecognizer, CustomSettings) {
  // The settings are the longest gap between clicks, the dwell wait and the drag threshold, in
  // that order; the scripts above run on defaults of 400, 500 and 3.
  GestureRecognizer recognizer(100, 50, 10);
  EventQueue out;
  recognizer.handle(LAYOUT, move(10, 10, 0), out);
  recognizer.tick(out, 50);
  // Hovering began at 0, so a wait of 50 is just over at this tick; with the default of 500 the
  // last event would still be the hover move.
  EXPECT_EQ(out.back(), on(KNOB, DwellEvent{}));

  recognizer.handle(LAYOUT, press(10, 10, 100), out);
  recognizer.handle(LAYOUT, release(10, 10, 110), out);
  recognizer.handle(LAYOUT, press(10, 10, 210), out);
  recognizer.handle(LAYOUT, move(10, 20, 215), out);  // 10 pixels: not beyond the threshold
  recognizer.handle(LAYOUT, release(10, 10, 220), out);
  // A count of 2 proves two settings at once: the gap from 110 to 210 is exactly the 100 allowed,
  // and the move of 10 did not turn the press into a drag.
  EXPECT_EQ(out.back(), click(KNOB, 2));
}

TEST(GestureRecognizer, SetHoverEmitsLeaveAndEnter) {
  GestureRecognizer recognizer;
  EventQueue out;
  recognizer.set_hover(KNOB, out, 0);
  recognizer.set_hover(KNOB, out, 10);  // same control: nothing, and the wait goes on
  recognizer.set_hover(OTHER, out, 20);
  recognizer.set_hover(std::nullopt, out, 30);
  recognizer.set_hover(std::nullopt, out, 40);
  // Five calls give four events. Going from one control to another sends the leave first, and
  // repeating the current target, a control or none, sends nothing.
  EXPECT_EQ(out, (EventQueue{enter(KNOB), leave_of(KNOB), enter(OTHER), leave_of(OTHER)}));

  out.clear();
  recognizer.set_hover(KNOB, out, 100);
  // If this repeat restarted the wait, the dwell would be due at 900. It remains due at 100 + 500,
  // which the tick at 600 meets.
  recognizer.set_hover(KNOB, out, 400);
  recognizer.tick(out, 600);
  EXPECT_EQ(out, (EventQueue{enter(KNOB), on(KNOB, DwellEvent{})}));
}

TEST(GestureRecognizer, ShownPagesForAnotherLayoutForgetUnknownControls) {
  GestureRecognizer recognizer;
  EventQueue out;
  recognizer.handle(LAYOUT, press(410, 10, 0), out);
  recognizer.handle(LAYOUT, release(410, 10, 1), out);
  ASSERT_EQ(recognizer.focused(), ON_PAGE0);
  ASSERT_EQ(recognizer.hovered(), ON_PAGE0);
  // Keeps just the first two controls, so id 6, focused and hovered until now, lies past the end
  // of this layout.
  const Layout smaller{std::span(CONTROLS).first(2), {}, {500, 100}};
  // The remembered ids have to be checked against the new layout before they are used, since
  // ON_PAGE0 has no entry in it. Both focus and hover must be dropped, even with no page groups to
  // look at.
  recognizer.set_shown_pages(smaller, {});
  EXPECT_EQ(recognizer.focused(), std::nullopt);
  EXPECT_EQ(recognizer.hovered(), std::nullopt);
  EXPECT_TRUE(recognizer.shown_pages().empty());
}

}  // namespace
