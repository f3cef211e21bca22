/*
 * Joins the parameter model, the controls' bindings and the link to the engine. Edits land in the
 * model's log, which is read from two cursors: flush_engine sends the engine what did not come
 * from the host, and an open view reads the same events at its own pace. Host changes enter
 * through pump and handle_host, the editor's own through undo, redo and EditScope, and each of
 * these paths ends in a flush. The shown pages and the facts about the current preset are kept
 * beside the model, and are saved and restored as text pairs.
 */
#include "editor/editor_state.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "base/decimal.h"
#include "base/diagnostic.h"
#include "base/numeric.h"
#include "bridge/engine_link.h"
#include "bridge/message.h"
#include "editor/editor_widget.h"
#include "editor/panels/panel.h"
#include "model/param.h"

namespace quillframe {
namespace {

constexpr std::string_view PAGE_PREFIX = "page.";
constexpr std::string_view FACTORY_PREFIX = "factory:";
constexpr std::string_view USER_PREFIX = "user:";
// The count may be one more than the largest index: 65536 groups have the indices 0 to 65535.
constexpr std::size_t GROUP_LIMIT = std::size_t{std::numeric_limits<std::uint16_t>::max()} + 1;

std::string in_control(const Control& control, std::string_view text) {
  return "control \"" + svg_id(control) + "\" " + std::string(text);
}

// Reads what place_text writes: "user:" is the user place without a folder, "user:Bass" its folder
// Bass. A factory group the session does not have gives no place, while a user folder is taken as
// written.
std::optional<Place> parse_place(std::string_view text, const PresetSession& session) {
  if (text.starts_with(FACTORY_PREFIX)) {
    const std::string_view group = text.substr(FACTORY_PREFIX.size());
    if (!session.has_factory_group(group)) return std::nullopt;
    return Place::factory(std::string(group));
  }
  if (text.starts_with(USER_PREFIX)) {
    const std::string_view folder = text.substr(USER_PREFIX.size());
    if (folder.empty()) return Place::user();
    return Place::user(std::string(folder));
  }
  return std::nullopt;
}

std::string place_text(const Place& place) {
  if (const auto* factory = std::get_if<Place::Factory>(&place.where)) {
    return std::string(FACTORY_PREFIX) + factory->group;
  }
  const auto& user = std::get<Place::User>(place.where);
  return std::string(USER_PREFIX) + user.folder.value_or("");
}

}  // namespace

// Radio controls are told apart by group and value, as in "radio.mode.2"; other controls by kind
// and name.
std::string svg_id(const Control& control) {
  if (control.kind.code == KindCode::Radio) {
    return "radio." + std::string(control.kind.group) + "." + std::to_string(control.kind.value);
  }
  return std::string(control.kind.name()) + "." + std::string(control.name);
}

// This does more than check: it attaches each binding to its control, changing the bindings
// although the collection is const. The first failure ends the loop, and the bindings before it
// stay attached.
Status EditorState::check_definition(const Layout& layout, std::span<const ParamSpec> params,
                                     const Bindings& bindings) {
  if (bindings.size() != layout.controls.size()) return fail("one binding per control is required");
  for (const Control& control : layout.controls) {
    if (control.id >= bindings.size()) return fail(in_control(control, "has an id outside the layout"));
    Binding& binding = *bindings[control.id];
    // The indices are tested before attach is called, so a binding is attached only when the
    // parameters it names are in the table.
    for (const std::uint32_t index : binding.params()) {
      if (index >= params.size()) {
        return fail(in_control(control, "is bound to param " + std::to_string(index) +
                                            " but the param table has only " + std::to_string(params.size()) +
                                            " entries"));
      }
    }
    if (const Status attached = binding.attach(control, params); !attached) {
      return fail(in_control(control, attached.error()));
    }
  }
  if (layout.page_groups.size() > GROUP_LIMIT) return fail("page groups fit u16");
  return {};
}

EditorState::EditorState(const Layout& layout, std::span<const ParamSpec> params, Bindings bindings,
                         std::unique_ptr<EngineLink> link)
    : layout_(&layout),
      model_(params),
      link_(std::move(link)),
      live_(layout) {
  // This must come before the bindings are moved into the controller on the next line. The loops
  // below index by parameter without further tests because it has passed.
  if (const Status fits = check_definition(layout, params, bindings); !fits) stop(fits.error());
  controller_ = Controller(std::move(bindings));
  param_controls_.resize(params.size());
  indications_.resize(params.size());
  for (const Control& control : layout.controls) {
    for (const std::uint32_t index : controller_.binding(control.id).params()) {
      // A parameter bound to several controls lists them all, in layout order.
      param_controls_[index].push_back(control.id);
    }
  }
  pages_.assign(layout.page_groups.size(), 0);
  for (std::size_t group = 0; group < layout.page_groups.size(); ++group) {
    // The engine is told of the starting pages here because show_page sends nothing when the page
    // asked for is already shown.
    link_->send(Message::page_shown(static_cast<std::uint16_t>(group), 0));
  }
  // Both cursors start at the end of the log, so only events logged from now on are read.
  engine_cursor_ = model_.log().end();
  view_cursor_ = model_.log().end();
}

EditorState::EditorState(EditorState&&) noexcept = default;
EditorState& EditorState::operator=(EditorState&&) noexcept = default;
EditorState::~EditorState() = default;

std::size_t EditorState::pump() {
  std::vector<std::pair<std::uint32_t, float>> changes;
  // The changes are collected first and applied once the poll has returned, so the model is not
  // altered from inside the link's callback.
  link_->poll_host([&](std::uint32_t index, float value) { changes.emplace_back(index, value); });
  for (const auto& [index, value] : changes)
    controller_.handle_host(model_, HostUpdate{HostUpdate::Param{index, value}});
  flush_engine();
  return changes.size();
}

void EditorState::handle_host(const HostUpdate& update) {
  // Events from the host are skipped by flush_engine, so a whole state would not reach the engine
  // that way; it is loaded in one call below. For the same reason changed_ has to be set by hand
  // there.
  const bool whole_state = std::holds_alternative<HostUpdate::Values>(update.change);
  controller_.handle_host(model_, update);
  flush_engine();
  if (!whole_state) return;
  link_->load(model_.values());
  changed_ = true;
}

void EditorState::flush_engine() {
  const LogRuns runs = model_.log().read(engine_cursor_);
  bool sent_value = false;
  for (std::size_t i = 0; i < runs.size(); ++i) {
    const ModelEvent& event = runs[i];
    // Skipping here also keeps host events out of changed_, own_events_ and the preset's modified
    // mark.
    if (event.source == EditSource::Host) continue;  // never echoed back
    changed_ = true;
    ++own_events_;
    switch (event.kind) {
      case EventKind::Set:
        link_->send(Message::set_value(event.index, event.value));
        sent_value = true;
        break;
      case EventKind::GestureBegin:
        link_->send(Message::gesture_begin(event.index));
        break;
      case EventKind::GestureEnd:
        link_->send(Message::gesture_end(event.index));
        break;
    }
  }
  // Only sent values count as a modification; a gesture that sets nothing leaves the preset
  // unmodified. Values sent while a preset is being applied do not count either.
  if (sent_value && !presets_.applying && !presets_.modified) presets_.modified = true;
  // Compaction waits until the loop has finished with the runs it read from the log.
  compact_log();
}

void EditorState::compact_log() {
  // With no view open nothing reads from the view's cursor, so it is moved along with the
  // engine's; left behind, it would mark old events as still unread.
  if (!view_open()) view_cursor_ = engine_cursor_;
  const std::array<LogCursor, 2> cursors = {engine_cursor_, view_cursor_};
  model_.log().compact(cursors);
}

LogRuns EditorState::read_view_events() { return model_.log().read(view_cursor_); }

bool EditorState::undo() {
  const bool undone = model_.undo();
  // Undo works on the model without an EditScope, so its changes have to be flushed here. The
  // flush also runs when nothing was undone.
  flush_engine();
  return undone;
}

bool EditorState::redo() {
  const bool redone = model_.redo();
  flush_engine();
  return redone;
}

// Reading clears the flag, so a second call gives false until something changes again.
bool EditorState::take_changed() { return std::exchange(changed_, false); }

ViewHold EditorState::hold_view() {
  // The telemetry is written for as long as a view holds this.
  link_->watch_telemetry(true);
  // The deleter runs when the last copy of the hold goes, and stops the telemetry. It captures the
  // link's address and not this, so moving the editor state does not upset it, but the link must
  // outlive the hold.
  ViewHold hold(new const bool(true), [link = link_.get()](const bool* held) {
    link->watch_telemetry(false);
    delete held;
  });
  view_hold_ = hold;
  // A new view is not given the events logged before it opened; it has to start from the model's
  // present values.
  view_cursor_ = model_.log().end();
  return hold;
}

std::span<const ControlId> EditorState::param_controls(std::uint32_t param) const {
  if (param >= param_controls_.size()) return {};
  return param_controls_[param];
}

// The binding's own text comes first, then the preset comment for a preset control, then the first
// parameter's name and value, such as "Gain  0.0 dB". A preset control without a comment gives
// nothing and does not fall through to its parameters.
std::optional<std::string> EditorState::describe(ControlId control) const {
  const Binding& binding = controller_.binding(control);
  if (std::optional<std::string> own = binding.describe(model_)) return own;
  if (layout_->controls[control].kind.code == KindCode::Preset) return presets_.comment;
  const std::span<const std::uint32_t> params = binding.params();
  if (params.empty()) return std::nullopt;
  const ParamSpec& spec = model_.spec(params.front());
  return std::string(spec.name) + "  " + spec.format(model_.value(params.front()));
}

// An unknown group or page stops the program, so a caller with numbers from saved text must test
// them first, as restore_ui_state does. Asking for the page already shown sends nothing and leaves
// pages_changed_ alone.
void EditorState::show_page(std::uint16_t group, std::uint16_t page) {
  if (group >= layout_->page_groups.size()) stop("show_page: no such page group");
  const PageGroup& pages = layout_->page_groups[group];
  if (page >= pages.pages.size()) {
    stop("page group " + std::string(pages.name) + " has no page " + std::to_string(page));
  }
  if (pages_[group] == page) return;
  pages_[group] = page;
  pages_changed_ = true;
  link_->send(Message::page_shown(group, page));
}

// Pages are saved under their group's name, not its index. Preset facts that are not set write no
// pair, and an unmodified preset writes none either, which restore_ui_state reads back as unset
// and false.
UiPairs EditorState::ui_state() const {
  UiPairs pairs;
  const std::size_t groups = std::min(layout_->page_groups.size(), pages_.size());
  for (std::size_t g = 0; g < groups; ++g) {
    pairs.emplace_back(std::string(PAGE_PREFIX) + std::string(layout_->page_groups[g].name),
                       std::to_string(pages_[g]));
  }
  if (presets_.name) pairs.emplace_back("preset.name", *presets_.name);
  if (presets_.comment) pairs.emplace_back("preset.comment", *presets_.comment);
  if (presets_.place) pairs.emplace_back("preset.place", place_text(*presets_.place));
  if (presets_.modified) pairs.emplace_back("preset.modified", "1");
  return pairs;
}

// The preset facts are cleared first, so a missing key means none. Pages are not cleared: a group
// without a pair keeps the page it shows. Unknown keys are passed over.
void EditorState::restore_ui_state(const UiPairs& pairs) {
  presets_.name.reset();
  presets_.comment.reset();
  presets_.place.reset();
  presets_.modified = false;
  for (const auto& [key, value] : pairs) {
    if (key == "preset.name") {
      presets_.name = value;
    } else if (key == "preset.comment") {
      presets_.comment = value;
    } else if (key == "preset.place") {
      presets_.place = parse_place(value, presets_);
    } else if (key == "preset.modified") {
      presets_.modified = value == "1";
    } else if (std::string_view(key).starts_with(PAGE_PREFIX)) {
      const std::optional<std::uint16_t> group = layout_->page_group(std::string_view(key).substr(PAGE_PREFIX.size()));
      const std::optional<std::uint16_t> page = parse_unsigned<std::uint16_t>(value);
      // Saved text may name a group or page that this layout lacks; such a pair is dropped here,
      // as show_page would stop on it.
      if (group && page && *page < layout_->page_groups[*group].pages.size()) show_page(*group, *page);
    }
  }
}

bool EditorState::match_level(std::size_t slot, std::uint32_t param, float target_db) {
  if (slot >= Live::LEVEL_SLOTS) return false;
  const float level = nan_max(live_.levels[slot][0], live_.levels[slot][1]);
  // Levels of 0.001 (-60 dB) or less are refused, since dividing by them would ask for an enormous
  // gain. The index is tested before the spec is looked up.
  if (std::isnan(level) || !(level > 0.001f) || param >= model_.size()) return false;
  // The target in dB becomes a linear factor: -6 dB is about 0.5, so a measured level of 0.25
  // gives a value of about 2, then held to the parameter's range. The result replaces the
  // parameter's value and is not multiplied with it.
  const float value = model_.spec(param).clamp(std::pow(10.0f, target_db / 20.0f) / level);
  EditScope edit(*this);
  edit->begin(param);
  edit->set(param, value);
  edit->end(param);
  return true;
}

void EditorState::set_widget(ControlId control, WidgetFactory factory) {
  // Any earlier factory for the control is removed first, so each control has at most one and the
  // last one set wins. set_panel does the same.
  std::erase_if(widgets_, [control](const auto& entry) { return entry.first == control; });
  widgets_.emplace_back(control, std::move(factory));
}

void EditorState::set_panel(ControlId control, PanelFactory factory) {
  std::erase_if(panels_, [control](const auto& entry) { return entry.first == control; });
  panels_.emplace_back(control, std::move(factory));
}

void EditorState::set_product(std::string_view name, std::string_view version) {
  presets_.app = AppVersion{std::string(name), std::string(version)};
}

EditScope::EditScope(EditorState& state) : state_(state), edit_(state.model(), EditSource::Ui, &state.requests()) {}

// The flush comes before edit_ is destroyed, so a gesture goes out whole only if its end was
// called within the scope. The scope holds a reference, so the editor state must stay in place
// until then.
EditScope::~EditScope() { state_.flush_engine(); }

void EditScope::control_event(ControlId control, const ControlEvent& event) {
  state_.controller().handle_control(edit_, control, event);
}

}  // namespace quillframe
