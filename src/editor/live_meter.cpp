/*
 * Copies a meter state into the meter that draws it, using the state's update counter to tell
 * whether anything moved, so an unchanged meter reports no change and costs no copy.
 */
#include "editor/live_meter.h"

#include "base/diagnostic.h"
#include "editor/editor_state.h"

namespace quillframe {

LiveMeter::LiveMeter(const EditorState& state, std::size_t meter) : meter_(state.live().meter_style), index_(meter) {}

bool LiveMeter::update(const EditorState& state) {
  const auto& meters = state.live().meters;
  if (index_ >= meters.size()) stop("a live meter's index is past the editor's meters");
  const MeterState& source = meters[index_];
  // copied_ starts out empty and so equals no counter value, which makes the first update copy
  // even when the counter is still 0.
  if (copied_ == source.updates) return false;

  // The values are borrowed for the copy and released on return, so draw must not be holding them
  // at this point.
  const auto values = meter_.values().try_borrow();
  if (!values) stop("a meter's values are in use while it updates");
  const Ballistics& b = source.ballistics;
  **values = {b.channels, b.level, b.peak};
  copied_ = source.updates;
  return true;
}

void LiveMeter::draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) {
  meter_.draw(target, rect, transform, state);
}

}  // namespace quillframe
