#include "editor/editor_state.h"

#include <array>
#include <utility>
#include <vector>

#include "bridge/engine_link.h"
#include "bridge/message.h"

namespace quillframe {

EditorState::EditorState(Size base_size, std::span<const ParamSpec> params,
                         std::unique_ptr<EngineLink> link)
    : base_size_(base_size), model_(params), link_(std::move(link)) {
  engine_cursor_ = model_.log().end();
  view_cursor_ = model_.log().end();
}

EditorState::EditorState(EditorState&&) noexcept = default;
EditorState& EditorState::operator=(EditorState&&) noexcept = default;
EditorState::~EditorState() = default;

std::size_t EditorState::pump() {
  std::vector<std::pair<std::uint32_t, float>> changes;
  link_->poll_host([&](std::uint32_t index, float value) { changes.emplace_back(index, value); });
  for (const auto& [index, value] : changes)
    controller_.handle_host(model_, HostUpdate{HostUpdate::Param{index, value}});
  flush_engine();
  return changes.size();
}

void EditorState::handle_host(const HostUpdate& update) {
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
    if (event.source == EditSource::Host) continue;  // never echoed back
    changed_ = true;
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
  if (sent_value && !presets_.applying && !presets_.modified) presets_.modified = true;
  if (!view_open_) view_cursor_ = engine_cursor_;
  const std::array<LogCursor, 2> cursors = {engine_cursor_, view_cursor_};
  model_.log().compact(cursors);
}

bool EditorState::undo() {
  const bool undone = model_.undo();
  flush_engine();
  return undone;
}

bool EditorState::redo() {
  const bool redone = model_.redo();
  flush_engine();
  return redone;
}

bool EditorState::take_changed() { return std::exchange(changed_, false); }

void EditorState::set_view_open(bool open) {
  view_open_ = open;
  if (open) view_cursor_ = model_.log().end();
}

UiPairs EditorState::ui_state() const {
  UiPairs pairs;
  if (presets_.modified) pairs.emplace_back("preset.modified", "1");
  return pairs;
}

void EditorState::restore_ui_state(const UiPairs& pairs) {
  presets_.modified = false;
  for (const auto& [key, value] : pairs) {
    if (key == "preset.modified") presets_.modified = value == "1";
  }
}

void EditorState::set_product(std::string_view name, std::string_view version) {
  product_name_ = name;
  product_version_ = version;
}

}  // namespace quillframe
