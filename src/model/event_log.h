#pragma once
// EventLog: the model's record of what changed (values set, gestures begun and ended), read by
// several readers through their own cursors and trimmed of what every reader has passed.

#include <cstddef>
#include <cstdint>
#include <span>

#include <boost/circular_buffer.hpp>

#include "model/edit_source.h"

namespace quillframe {

enum class EventKind : std::uint8_t {
  Set = 0,           // a value changed
  GestureBegin = 1,  // a gesture opened
  GestureEnd = 2,    // a gesture closed
};

struct ModelEvent {
  EventKind kind = EventKind::Set;
  EditSource source = EditSource::Ui;
  std::uint32_t index = 0;  // parameter index
  float value = 0;          // the new plain value of a Set; the current value otherwise

  friend constexpr bool operator==(const ModelEvent&, const ModelEvent&) = default;
};

// A reader's position: the absolute number of the next entry it will read.
using LogCursor = std::uint64_t;

// Entries read in one go, oldest first, as up to two contiguous runs. Valid until the log is
// next written or compacted.
struct LogRuns {
  std::span<const ModelEvent> first;
  std::span<const ModelEvent> second;

  std::size_t size() const { return first.size() + second.size(); }
  bool empty() const { return size() == 0; }
  const ModelEvent& operator[](std::size_t i) const {
    return i < first.size() ? first[i] : second[i - first.size()];
  }
};

// A ring-buffer queue: it grows only while readers fall behind, so compacting after every
// reading pass keeps it at a fixed size.
class EventLog {
 public:
  EventLog();

  void push(const ModelEvent& event);

  // Entries from the cursor to the end; the cursor moves to the end. A cursor older than the
  // oldest kept entry reads everything kept.
  LogRuns read(LogCursor& cursor) const;

  // Discards every entry that all the given cursors have passed; no cursors, no change.
  void compact(std::span<const LogCursor> cursors);

  // The absolute position of the oldest kept entry.
  std::uint64_t base() const { return base_; }
  // The absolute position after the newest entry.
  std::uint64_t end() const { return base_ + events_.size(); }
  std::size_t size() const { return events_.size(); }
  std::size_t capacity() const { return events_.capacity(); }

 private:
  boost::circular_buffer<ModelEvent> events_;
  std::uint64_t base_ = 0;
};

}  // namespace quillframe
