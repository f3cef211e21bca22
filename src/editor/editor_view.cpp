// The editor view's input routing, its timer and its drawing. The panel stack lives in
// editor_view_panels.cpp, the synchronisation with the state in editor_view_sync.cpp, and what
// the controls' requests do in requests.cpp.

#include "editor/editor_view.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <utility>
#include <variant>

#include "base/overloaded.h"
#include "bridge/engine_link.h"
#include "editor/live_telemetry.h"
#include "editor/control_menu.h"
#include "editor/panels/preset_browser.h"
#include "editor/preset_io.h"
#include "editor/requests.h"
#include "presets/names.h"

namespace quillframe {
namespace {

// Differs from run to run, so that sessions opened at the same moment of their monotonic clock
// still draw different random presets.
std::uint64_t wall_clock_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
          .count());
}

// Where a press, release or move happened; the pointer the state remembers.
std::optional<Point> pointer_position(const RawInput& input) {
  // A wheel event falls to the generic case along with keys, leave and drops, so it gives no
  // position and the remembered pointer stays where the last press, release or move put it;
  // `handle` itself clears the pointer on a leave.
  return std::visit(Overloaded{
                        [](const RawPress& e) { return std::optional(e.position); },
                        [](const RawRelease& e) { return std::optional(e.position); },
                        [](const RawMove& e) { return std::optional(e.position); },
                        [](const auto&) { return std::optional<Point>(); },
                    },
                    input.kind);
}

// Inside the faceplate and on no control of any page.
bool on_bare_faceplate(const EditorState& state, Point p) {
  const Layout& layout = state.layout();
  if (!Rect{0, 0, layout.size.width, layout.size.height}.contains(p)) return false;
  return std::ranges::none_of(layout.controls, [&](const Control& c) { return c.rect.contains(p); });
}

// Decides once, at construction, whether the faceplate has a field that can show the flash text or
// whether the text needs a label of its own.
bool has_preset_control(const Layout& layout) {
  return std::ranges::any_of(layout.controls, [](const Control& c) { return c.kind.code == KindCode::Preset; });
}

ViewWidgets widgets_for(const EditorState& state) {
  SkinCache skins;  // the widgets keep the skins they draw with
  return build_view_widgets(state, skins);
}

}  // namespace

CursorShape default_cursor(KindCode kind) {
  switch (kind) {
    case KindCode::Knob:
    case KindCode::Fader:
    case KindCode::Selector: return CursorShape::ResizeUpDown;
    case KindCode::Scope:
    case KindCode::Meter:
    case KindCode::Canvas: return CursorShape::Arrow;
    default: return CursorShape::PointingHand;
  }
}

// The widgets are built before any member is initialised, because the private constructor splits
// the one result between `editor_widgets_` and `compositor_`.
EditorView::EditorView(EditorState& state, std::unique_ptr<RasterSource> faceplate)
    : EditorView(state, std::move(faceplate), widgets_for(state)) {}

// The indications are copied as already drawn, so only later changes count as differences. Taking
// the hold moves the view's reading to the log's end.
EditorView::EditorView(EditorState& state, std::unique_ptr<RasterSource> faceplate, ViewWidgets widgets)
    : layout_(&state.layout()),
      editor_widgets_(std::move(widgets.editor_widgets)),
      compositor_(Compositor::with_widgets(state.layout(), std::move(widgets.widgets))),
      control_states_(state.layout().controls.size()),
      has_preset_field_(has_preset_control(state.layout())),
      faceplate_(std::move(faceplate)),
      lettering_(&lettering()),
      theme_(state.theme()),
      drawn_indications_(state.indications().begin(), state.indications().end()),
      view_hold_(state.hold_view()) {
  // This must follow the hold: with the view cursor now at the log's end, only entries the engine
  // has still to read need to be kept.
  state.compact_log();
  sync_pages(state);
}

// ---- input ------------------------------------------------------------------------------

bool EditorView::handle(EditorState& state, const RawInput& input) {
  synced_ = false;
  now_ = input.time;
  state.set_now(input.time);
  if (std::holds_alternative<RawLeave>(input.kind)) {
    state.set_pointer(std::nullopt);
  } else if (const std::optional<Point> p = pointer_position(input)) {
    state.set_pointer(p);
  }

  // Preset files dropped anywhere go to the preset session before any panel sees them.
  if (const auto* drop = std::get_if<RawDrop>(&input.kind)) {
    // A refused preset file also stops here, so neither a panel nor a control sees it, but the
    // window is told false. Only `NotPresets` lets the drop go on.
    if (const DropOutcome outcome = state.import_drop(drop->payload); outcome != DropOutcome::NotPresets) {
      sync(state);
      return outcome == DropOutcome::Taken;
    }
  }
  // While a panel is open the gesture recogniser gets no input at all, so the controls beneath it
  // can't be pressed, hovered or dragged.
  if (!panels_.empty()) {
    route_to_panel(state, input);
    sync(state);
    return false;
  }
  // Releases and keys leave a showing tooltip alone; other input, even a small move, ends the
  // dwell. The recogniser may queue nothing for that input, so `needs_sync_` makes `dispatch` sync
  // all the same.
  const bool keeps_dwell = std::holds_alternative<RawRelease>(input.kind) || std::holds_alternative<RawKey>(input.kind);
  if (!keeps_dwell && dwell_) {
    dwell_.reset();
    needs_sync_ = true;
  }
  gestures_.handle(state.layout(), input, queue_);
  dispatch(state);
  // The recogniser makes nothing of a right press where no control is: it opens the browser.
  if (const auto* press = std::get_if<RawPress>(&input.kind);
      press && press->button == MouseButton::right() && panels_.empty() && on_bare_faceplate(state, press->position)) {
    // The stack is tested again after `dispatch`, which may have opened a panel while handling
    // this same press.
    open(state, browser_for(state));
    sync(state);
  }
  // When the host offers no menu entries, the menu asked for by this right press is already
  // complete and opens at once; otherwise a later input or `tick` opens it.
  open_ready_menu(state);
  return false;
}

void EditorView::route_to_panel(EditorState& state, const RawInput& input) {
  // Copied before the panel gets the input, because `apply_reply` still needs the rectangle after
  // a reply that closes the panel.
  const Rect rect = (*use_panel(panels_.back()))->rect();
  const auto to_panel = [&] {
    SharedPanel top = panels_.back();  // the reply may close it while the call still holds it
    Reply reply = (*use_panel(top))->input(input, state);
    apply_reply(state, rect, std::move(reply));
  };
  // A press outside closes the top panel and goes no further, so it takes a second press to reach
  // what lies below. Releases and moves are passed on from anywhere, which lets a drag begun in
  // the panel continue past its edge, while a wheel turned outside is dropped. Pressing Escape
  // closes the panel without its seeing the key.
  std::visit(Overloaded{
                 [&](const RawPress& e) {
                   if (rect.contains(e.position)) {
                     to_panel();
                   } else {
                     dismiss_top_panel(state);
                   }
                 },
                 [&](const RawRelease&) { to_panel(); },
                 [&](const RawMove&) { to_panel(); },
                 [&](const RawWheel& e) {
                   if (rect.contains(e.position)) to_panel();
                 },
                 [&](const RawKey& e) {
                   if (e.pressed && e.key.kind == Key::Kind::Escape) {
                     dismiss_top_panel(state);
                   } else {
                     to_panel();
                   }
                 },
                 [](const auto&) {},  // leave, focus lost and drops
             },
             input.kind);
}

void EditorView::dispatch(EditorState& state) {
  // The queue is emptied before the walk, so events queued while these are being handled go into a
  // fresh queue and can't disturb the loop.
  const EventQueue events = std::exchange(queue_, {});
  bool wants_sync = std::exchange(needs_sync_, false);
  for (const RoutedEvent& routed : events) {
    // Plain hover moves come in great numbers and don't by themselves call for a sync; one other
    // event in the batch, a request or a pending `needs_sync_` does.
    if (!std::holds_alternative<HoverMoveEvent>(routed.event)) wants_sync = true;
    std::visit(Overloaded{
                   [&](const DwellEvent&) { dwell_ = routed.control; },
                   [&](const PressEvent& press) {
                     dwell_.reset();
                     if (press.button == MouseButton::right()) want_control_menu(state, routed.control, press.position);
                   },
                   [&](const HoverLeaveEvent&) { dwell_.reset(); },
                   [&](const DragStartEvent&) { drag_ = routed.control; },
                   [&](const DragEndEvent&) { drag_.reset(); },
                   [](const auto&) {},
               },
               routed.event);
    // The edit scope is a temporary that ends with this statement, so one event's edits go to the
    // engine before the next event is handled.
    state.edit().control_event(routed.control, routed.event);
  }
  // Requests wait until the whole batch is delivered, so no panel opens halfway through it. A
  // request that yields no panel is still carried out, and `open` ignores the null.
  const std::vector<EditorRequest> requests = state.requests().take();
  for (const EditorRequest& request : requests) open(state, carry_out(request, state, compositor_.scale()));
  if (wants_sync || !requests.empty()) sync(state);
}

void EditorView::want_control_menu(EditorState& state, ControlId control, Point at) {
  if (!panels_.empty()) return;
  const auto params = state.controller().binding(control).params();
  if (params.empty()) return;  // a control that shows no parameter has no menu
  ControlMenus& menus = state.control_menus();
  // A control with several parameters offers the menu of its first. A new right press replaces a
  // menu still waiting for the host.
  menus.wanted = WantedMenu{control, params[0], at, std::nullopt};
  // An empty host part counts as an answer, so the menu needn't wait for a host that will send
  // none.
  if (!menus.host_offers) menus.wanted->host.emplace();
}

void EditorView::open_ready_menu(EditorState& state) {
  // A ready menu isn't taken while a panel is open; it stays in the state for a later call.
  if (!panels_.empty()) return;
  if (const std::optional<WantedMenu> ready = state.control_menus().take_ready()) {
    open(state, control_menu(state, *ready, compositor_.scale()));
    sync(state);
  }
}

void EditorView::cancel(EditorState& state) {
  synced_ = false;
  // The recogniser only queues the events that end the gesture; `dispatch` must follow so that the
  // controls receive them.
  gestures_.cancel(queue_);
  dispatch(state);
}

// ---- timer ------------------------------------------------------------------------------

void EditorView::tick(EditorState& state, double now) {
  if (!seeded_) {
    // XOR mixes into the generator's present state instead of replacing it. `bit_cast` takes the
    // raw bits of the time, so 0.25 and 0.5 give different seeds where conversion to an integer
    // would make both 0.
    state.presets().rng_state ^= std::bit_cast<std::uint64_t>(now) ^ wall_clock_ns();
    seeded_ = true;
  }
  now_ = now;
  state.set_now(now);
  gestures_.tick(queue_, now);
  dispatch(state);
  open_ready_menu(state);
  read_io(state);
  if (!panels_.empty()) {
    // The shared copy keeps the panel alive if its reply closes it, and the rectangle is read
    // before the poll for the same reason.
    SharedPanel top = panels_.back();
    const Rect rect = (*use_panel(top))->rect();
    Reply reply = (*use_panel(top))->poll(state);
    apply_reply(state, rect, std::move(reply));
  }
  if (flash_ && now_ >= flash_->expires) {
    state.presets().flash.reset();
    flash_.reset();
  }
  // Host changes and telemetry are taken in just before the sync, so this tick's values are shown
  // without waiting for the next.
  state.pump();
  if (TelemetryReader* reader = state.link().telemetry()) read_telemetry(state.live(), *reader, now_);
  sync(state);
}

void EditorView::read_io(EditorState& state) {
  const std::shared_ptr<PresetIo> io = state.presets().io;  // an event may replace the service
  if (!io) return;
  // Every waiting event is handled in one tick, but there is a single flash text, so the last one
  // set is the one left to show.
  while (std::optional<IoEvent> event = io->take_event()) {
    std::visit(Overloaded{
                   [&](IoEvent::Imported& e) { state.import_and_flash(e.text); },
                   [&](IoEvent::Exported& e) { state.presets().flash = "Exported " + quoted_name(e.file_name); },
                   [&](IoEvent::Message& m) { state.presets().flash = std::move(m.text); },
               },
               event->kind);
  }
}

// ---- drawing ----------------------------------------------------------------------------

std::span<const PixelRect> EditorView::render(EditorState& state, Pixmap& target) {
  // The state may have changed since the last tick or input, and the damage must be known before
  // the compositor draws.
  if (needs_sync(state)) sync(state);
  compositor_.prepare();
  build_control_states(state, compositor_, drawn_highlight_, control_states_);
  std::span<const PixelRect> drawn;
  // The state's theme is in force only while the callback runs, so drawing that depends on it has
  // to happen inside.
  theme::with(state.theme(), [&] { drawn = compositor_.render(target, *faceplate_, control_states_); });
  return drawn;
}

CursorShape EditorView::cursor(const EditorState& state) const {
  if (!panels_.empty()) {
    const auto top = use_panel(panels_.back());
    const std::optional<Point> pointer = state.pointer();
    if (pointer && (*top)->rect().contains(*pointer)) return (*top)->cursor(*pointer);
    return CursorShape::Arrow;
  }
  // The pressed control wins over the hovered one, so a knob keeps its resize cursor while a drag
  // carries the pointer over its neighbours.
  const std::optional<ControlId> control = gestures_.pressed() ? gestures_.pressed() : gestures_.hovered();
  if (!control) return CursorShape::Arrow;
  if (const std::optional<CursorShape> own = state.controller().binding(*control).cursor()) return *own;
  return default_cursor(state.layout().controls[*control].kind.code);
}

void EditorView::set_scale(float scale) {
  // The tooltip belongs to the old scale, so both its record and the compositor's top layer are
  // dropped, and the view is marked as needing a new sync.
  synced_ = false;
  compositor_.set_scale(scale);
  tip_.reset();
  compositor_.set_top(nullptr);
}

std::optional<std::string> EditorView::tip_text() const {
  if (!tip_) return std::nullopt;
  return tip_->text;
}

}  // namespace quillframe
