/*
 * Keeps entries in a growing ring and numbers them absolutely: ring position i holds number base_
 * + i. Reading hands out views into the ring and moves only the caller's cursor. Compacting raises
 * base_ by the count it drops, so the other cursors stay right.
 */
#include "model/event_log.h"

#include <algorithm>

namespace quillframe {
namespace {

constexpr std::size_t INITIAL_CAPACITY = 256;

std::span<const ModelEvent> as_span(std::pair<const ModelEvent*, std::size_t> run) {
  return {run.first, run.second};
}

}  // namespace

EventLog::EventLog() : events_(INITIAL_CAPACITY) {}

void EventLog::push(const ModelEvent& event) {
  // A full circular buffer would overwrite its oldest entry, which a reader may not have read.
  if (events_.full()) events_.set_capacity(std::max<std::size_t>(INITIAL_CAPACITY, 2 * events_.capacity()));
  events_.push_back(event);
}

LogRuns EventLog::read(LogCursor& cursor) const {
  // With base_ 100 and a cursor at 103, reading starts at position 3; for an older cursor the
  // unsigned subtraction would wrap.
  const std::uint64_t start = cursor > base_ ? cursor - base_ : 0;
  cursor = end();
  if (start >= events_.size()) return {};
  const std::span<const ModelEvent> one = as_span(events_.array_one());
  const std::span<const ModelEvent> two = as_span(events_.array_two());
  if (start < one.size()) return {one.subspan(start), two};
  return {two.subspan(start - one.size()), {}};
}

void EventLog::compact(std::span<const LogCursor> cursors) {
  if (cursors.empty()) return;
  const LogCursor oldest = *std::min_element(cursors.begin(), cursors.end());
  if (oldest <= base_) return;
  // Capped at the size, for a cursor beyond the end.
  const std::size_t drop = static_cast<std::size_t>(std::min<std::uint64_t>(events_.size(), oldest - base_));
  events_.erase_begin(drop);
  base_ += drop;
}

}  // namespace quillframe
