/*
 * Moves one tick of telemetry from the reader into the editor's live values. Each part compares or
 * polls before it stores, then advances its own counter, and the widgets compare that counter with
 * the one they last copied. The level slots have no counter and are overwritten on every tick.
 */
#include "editor/live_telemetry.h"

#include <algorithm>
#include <span>

#include "bridge/telemetry_reader.h"
#include "ui/trigger.h"

namespace quillframe {
namespace {

void read_scope(Live& live, TelemetryReader& reader, double now) {
  // Without a scope to draw, or with no audio since the last capture, no ring word is copied.
  if (!live.has_scope || !reader.scope_fresh()) return;
  // The first capture is taken at once; later ones wait until the interval has passed.
  if (live.scope_captured && now - live.scope_time < live.scope_interval) return;
  const std::span<float, telemetry_words::SCOPE_SAMPLES> capture(live.scope_capture.data(),
                                                                  telemetry_words::SCOPE_SAMPLES);
  // A failed read leaves scope_time alone, so the next tick may try again without waiting out the
  // interval.
  if (!reader.scope(capture)) return;
  live.scope_captured = true;
  live.scope_time = now;
  // The start must leave a full window of 1024 samples behind it: in a capture of 4096 it can be
  // at most 3072.
  const std::size_t start = trigger(capture, Live::SCOPE_WINDOW, live.trigger_level);
  const std::span<const float> window = std::span<const float>(capture).subspan(start, Live::SCOPE_WINDOW);
  // A window equal to the last one, such as continued silence, leaves the counter alone and so
  // causes no redraw.
  if (std::ranges::equal(window, live.scope_samples)) return;
  live.scope_samples.assign(window.begin(), window.end());
  ++live.scope_updates;
}

void read_engine_values(Live& live, const TelemetryReader& reader) {
  const auto values = reader.engine_values();
  static_assert(values.size() == Live::ENGINE_VALUES);
  if (std::ranges::equal(values, live.engine_values)) return;
  std::ranges::copy(values, live.engine_values.begin());
  ++live.engine_updates;
}

void read_frame(Live& live, TelemetryReader& reader) {
  if (!reader.poll_frame()) return;
  const std::span<const std::uint32_t> frame = reader.frame();
  live.frame.assign(frame.begin(), frame.end());
  ++live.frame_updates;
}

void read_levels(Live& live, TelemetryReader& reader, double now) {
  // Taken once before the loop, so that all meters work from the same peaks in this tick.
  const Peaks peaks = reader.take_peaks();
  for (std::size_t slot = 0; slot < Live::LEVEL_SLOTS; ++slot) {
    const PeakPair pair = reader.take_engine_peaks(slot);
    live.levels[slot] = {pair.a, pair.b};
  }
  for (MeterState& meter : live.meters) {
    // Ballistics run on every tick with the current time, even if the peaks did not change, and
    // the counter advances only when they report a change.
    if (meter.ballistics.update(peaks.channels, peaks.peak0, peaks.peak1, live.meter_style, now)) ++meter.updates;
  }
}

}  // namespace

void read_telemetry(Live& live, TelemetryReader& reader, double now) {
  read_scope(live, reader, now);
  read_engine_values(live, reader);
  read_frame(live, reader);
  read_levels(live, reader, now);
}

}  // namespace quillframe
