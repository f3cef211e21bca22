#include "editor/editor_view.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <utility>

#include "base/diagnostic.h"
#include "base/overloaded.h"
#include "bridge/engine_link.h"
#include "editor/live_telemetry.h"
#include "editor/panels/preset_browser.h"
#include "editor/preset_io.h"
#include "editor/requests.h"
#include "editor/tip.h"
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

EditorView::EditorView(EditorState& state, std::unique_ptr<RasterSource> faceplate)
    : EditorView(state, std::move(faceplate), widgets_for(state)) {}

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
    if (const DropOutcome outcome = state.import_drop(drop->payload); outcome != DropOutcome::NotPresets) {
      sync(state);
      return outcome == DropOutcome::Taken;
    }
  }
  if (!panels_.empty()) {
    route_to_panel(state, input);
    sync(state);
    return false;
  }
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
    open(state, browser_for(state));
    sync(state);
  }
  return false;
}

void EditorView::route_to_panel(EditorState& state, const RawInput& input) {
  const Rect rect = (*use_panel(panels_.back()))->rect();
  const auto to_panel = [&] {
    SharedPanel top = panels_.back();  // the reply may close it while the call still holds it
    Reply reply = (*use_panel(top))->input(input, state);
    apply_reply(state, rect, std::move(reply));
  };
  std::visit(Overloaded{
                 [&](const RawPress& e) {
                   if (rect.contains(e.position)) {
                     to_panel();
                   } else {
                     close_top_panel();
                   }
                 },
                 [&](const RawRelease&) { to_panel(); },
                 [&](const RawMove&) { to_panel(); },
                 [&](const RawWheel& e) {
                   if (rect.contains(e.position)) to_panel();
                 },
                 [&](const RawKey& e) {
                   if (e.pressed && e.key.kind == Key::Kind::Escape) {
                     close_top_panel();
                   } else {
                     to_panel();
                   }
                 },
                 [](const auto&) {},  // leave, focus lost and drops
             },
             input.kind);
}

void EditorView::dispatch(EditorState& state) {
  const EventQueue events = std::exchange(queue_, {});
  bool wants_sync = std::exchange(needs_sync_, false);
  for (const RoutedEvent& routed : events) {
    if (!std::holds_alternative<HoverMoveEvent>(routed.event)) wants_sync = true;
    std::visit(Overloaded{
                   [&](const DwellEvent&) { dwell_ = routed.control; },
                   [&](const PressEvent&) { dwell_.reset(); },
                   [&](const HoverLeaveEvent&) { dwell_.reset(); },
                   [&](const DragStartEvent&) { drag_ = routed.control; },
                   [&](const DragEndEvent&) { drag_.reset(); },
                   [](const auto&) {},
               },
               routed.event);
    state.edit().control_event(routed.control, routed.event);
  }
  const std::vector<EditorRequest> requests = state.requests().take();
  for (const EditorRequest& request : requests) open(state, carry_out(request, state, compositor_.scale()));
  if (wants_sync || !requests.empty()) sync(state);
}

void EditorView::cancel(EditorState& state) {
  synced_ = false;
  gestures_.cancel(queue_);
  dispatch(state);
}

// ---- panels -----------------------------------------------------------------------------

void EditorView::open(EditorState& state, std::unique_ptr<Panel> panel) {
  if (panel) open_panel(state, std::move(panel));
}

void EditorView::open_panel(EditorState& state, std::unique_ptr<Panel> panel) {
  if (panels_.empty()) {
    gestures_.cancel(queue_);
    gestures_.handle(state.layout(), RawInput{RawLeave{}, now_}, queue_);
    dispatch(state);
    dwell_.reset();
    drag_.reset();
  }
  push_panel(std::move(panel));
  show_tip(state.layout());
}

void EditorView::push_panel(std::unique_ptr<Panel> panel) {
  if (!panel) stop("an editor panel is null");
  synced_ = false;
  SharedPanel shared = share_panel(std::move(panel));
  compositor_.push_overlay(std::make_unique<panel::Drawn>(shared, theme_[Theme::BACKGROUND].a == 255));
  panels_.push_back(std::move(shared));
  tip_.reset();
}

void EditorView::close_top_panel() {
  if (panels_.empty()) return;
  panels_.pop_back();
  synced_ = false;
  tip_.reset();
  compositor_.pop_overlay();
  compositor_.set_top(nullptr);
}

void EditorView::show_panels() {
  OverlayList overlays;
  if (flash_label_) {
    overlays.push_back(std::make_unique<Tip>(
        Tip::flash(flash_label_->text, *lettering_, layout_->size, flash_label_->scale)));
  }
  for (const SharedPanel& panel : panels_) {
    overlays.push_back(std::make_unique<panel::Drawn>(panel, theme_[Theme::BACKGROUND].a == 255));
  }
  compositor_.set_overlays(std::move(overlays));
}

void EditorView::damage_logical(const Rect& rect) { compositor_.damage(rect.to_physical(compositor_.scale())); }

void EditorView::apply_reply(EditorState& state, const Rect& rect, Reply reply) {
  std::visit(Overloaded{
                 [](Reply::None&) {},
                 [&](Reply::Redraw&) {
                   damage_logical(rect);
                   if (!panels_.empty()) damage_logical((*use_panel(panels_.back()))->rect());
                 },
                 [&](Reply::Damage& d) {
                   for (const Rect& r : d.rects) damage_logical(r);
                 },
                 [&](Reply::Close&) { close_top_panel(); },
                 [&](Reply::Open& o) {
                   damage_logical(rect);
                   push_panel(std::move(o.panel));
                   show_tip(state.layout());
                 },
                 [&](Reply::Replace& r) {
                   close_top_panel();
                   push_panel(std::move(r.panel));
                   show_tip(state.layout());
                 },
             },
             reply.kind);
}

const Panel* EditorView::top_panel() const { return panels_.empty() ? nullptr : use_panel(panels_.back())->get(); }

bool EditorView::takes_text() const { return !panels_.empty() && (*use_panel(panels_.back()))->takes_text(); }

// ---- timer ------------------------------------------------------------------------------

void EditorView::tick(EditorState& state, double now) {
  if (!seeded_) {
    state.presets().rng_state ^= std::bit_cast<std::uint64_t>(now) ^ wall_clock_ns();
    seeded_ = true;
  }
  now_ = now;
  state.set_now(now);
  gestures_.tick(queue_, now);
  dispatch(state);
  read_io(state);
  if (!panels_.empty()) {
    SharedPanel top = panels_.back();
    const Rect rect = (*use_panel(top))->rect();
    Reply reply = (*use_panel(top))->poll(state);
    apply_reply(state, rect, std::move(reply));
  }
  if (flash_ && now_ >= flash_->expires) {
    state.presets().flash.reset();
    flash_.reset();
  }
  state.pump();
  if (TelemetryReader* reader = state.link().telemetry()) read_telemetry(state.live(), *reader, now_);
  sync(state);
}

void EditorView::read_io(EditorState& state) {
  const std::shared_ptr<PresetIo> io = state.presets().io;  // an event may replace the service
  if (!io) return;
  while (std::optional<IoEvent> event = io->take_event()) {
    std::visit(Overloaded{
                   [&](IoEvent::Imported& e) { state.import_and_flash(e.text); },
                   [&](IoEvent::Exported& e) { state.presets().flash = "Exported " + quoted_name(e.file_name); },
                   [&](IoEvent::Message& m) { state.presets().flash = std::move(m.text); },
               },
               event->kind);
  }
}

// ---- synchronisation ----------------------------------------------------------------------

void EditorView::sync(EditorState& state) {
  sync_flash(state);
  if (state.theme() != theme_) {
    theme_ = state.theme();
    show_panels();
    compositor_.damage_all();
  }

  const LogRuns events = state.read_view_events();
  const bool saw_events = events.size() > 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    for (const ControlId control : state.param_controls(events[i].index)) compositor_.damage_control(control);
  }
  state.compact_log();

  if (state.take_pages_changed()) sync_pages(state);
  sync_highlight();
  sync_indications(state);

  const std::vector<ControlId> changed = update_editor_widgets(state, editor_widgets_);
  for (const ControlId control : changed) compositor_.damage_control(control);

  const float scale = compositor_.scale();
  for (const SharedPanel& panel : panels_) {
    const auto held = use_panel(panel);
    Reply reply = (*held)->update(state, scale);
    if (std::holds_alternative<Reply::Redraw>(reply.kind)) {
      damage_logical((*held)->rect());
    } else if (const auto* damage = std::get_if<Reply::Damage>(&reply.kind)) {
      for (const Rect& r : damage->rects) damage_logical(r);
    }
  }

  sync_tip(state, saw_events, changed);
  synced_ = true;
}

void EditorView::sync_indications(const EditorState& state) {
  const std::span<const ControlMark> now = state.indications();
  if (std::ranges::equal(now, drawn_indications_)) return;
  for (std::uint32_t param = 0; param < now.size(); ++param) {
    if (param < drawn_indications_.size() && now[param] == drawn_indications_[param]) continue;
    for (const ControlId control : state.param_controls(param)) compositor_.damage_control(control);
  }
  drawn_indications_.assign(now.begin(), now.end());
}

void EditorView::sync_flash(const EditorState& state) {
  const std::optional<std::string>& text = state.presets().flash;
  if (!text) {
    flash_.reset();
  } else if (!flash_ || flash_->text != *text) {
    flash_ = FlashRecord{*text, now_ + FLASH_MS};
  }
  if (has_preset_field_) return;
  const float scale = compositor_.scale();
  const bool current = flash_ ? flash_label_ && flash_label_->text == flash_->text && flash_label_->scale == scale
                              : !flash_label_;
  if (current) return;
  flash_label_.reset();
  if (flash_) flash_label_ = TipRecord{flash_->text, 0, scale};
  show_panels();
}

void EditorView::sync_highlight() {
  const Highlight now{gestures_.hovered(), gestures_.pressed(), gestures_.focused()};
  const auto redraw = [&](std::optional<ControlId> was, std::optional<ControlId> is) {
    if (was == is) return;
    if (was) compositor_.damage_control(*was);
    if (is) compositor_.damage_control(*is);
  };
  redraw(drawn_highlight_.hovered, now.hovered);
  redraw(drawn_highlight_.pressed, now.pressed);
  redraw(drawn_highlight_.focused, now.focused);
  drawn_highlight_ = now;
}

void EditorView::sync_tip(const EditorState& state, bool saw_events, std::span<const ControlId> changed_widgets) {
  std::optional<ControlId> described;
  if (panels_.empty()) {
    if (drag_) {
      described = drag_;
    } else if (dwell_ && gestures_.hovered() == dwell_) {
      described = dwell_;
    }
  }
  if (!described) {
    if (tip_) {
      tip_.reset();
      show_tip(state.layout());
    }
    return;
  }
  const float scale = compositor_.scale();
  const bool widget_changed = std::ranges::find(changed_widgets, *described) != changed_widgets.end();
  if (tip_ && tip_->control == *described && tip_->scale == scale && !saw_events && !widget_changed) return;
  std::optional<std::string> text = state.describe(*described);
  if (!text) {
    if (tip_) {
      tip_.reset();
      show_tip(state.layout());
    }
    return;
  }
  if (tip_ && tip_->control == *described && tip_->scale == scale && tip_->text == *text) return;
  tip_ = TipRecord{std::move(*text), *described, scale};
  show_tip(state.layout());
}

void EditorView::show_tip(const Layout& layout) {
  if (!tip_) {
    if (compositor_.has_top()) compositor_.set_top(nullptr);
    return;
  }
  const Rect& anchor = layout.controls[tip_->control].rect;
  compositor_.set_top(std::make_unique<Tip>(tip_->text, anchor, *lettering_, layout.size, tip_->scale));
}

void EditorView::sync_pages(const EditorState& state) {
  const Layout& layout = state.layout();
  const std::span<const std::uint16_t> pages = state.pages();
  if (layout.page_groups.size() > std::size_t{UINT16_MAX} + 1) stop("page groups fit u16");
  for (std::size_t g = 0; g < layout.page_groups.size() && g < pages.size(); ++g) {
    const auto group = static_cast<std::uint16_t>(g);
    if (compositor_.shown_pages()[g] == pages[g]) continue;
    compositor_.show_page(group, pages[g]);
    for (const Control* tab : layout.tabs(group)) compositor_.damage_control(tab->id);
  }
  gestures_.set_shown_pages(layout, compositor_.shown_pages());
}

// ---- drawing ----------------------------------------------------------------------------

bool EditorView::needs_sync(const EditorState& state) const {
  const std::optional<std::string>& flash = state.presets().flash;
  const bool flash_differs = flash ? !flash_ || flash_->text != *flash : flash_.has_value();
  return !synced_ || state.view_events_pending() || state.pages_changed() || state.theme() != theme_ ||
         flash_differs || !std::ranges::equal(state.indications(), drawn_indications_);
}

std::span<const PixelRect> EditorView::render(EditorState& state, Pixmap& target) {
  if (needs_sync(state)) sync(state);
  compositor_.prepare();
  build_control_states(state, compositor_, drawn_highlight_, control_states_);
  std::span<const PixelRect> drawn;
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
  const std::optional<ControlId> control = gestures_.pressed() ? gestures_.pressed() : gestures_.hovered();
  if (!control) return CursorShape::Arrow;
  if (const std::optional<CursorShape> own = state.controller().binding(*control).cursor()) return *own;
  return default_cursor(state.layout().controls[*control].kind.code);
}

void EditorView::set_scale(float scale) {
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
