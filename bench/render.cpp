// The editor's drawing cost for the product's faceplate: a full frame (every control, the curve
// display and the badge), the redraw of one knob's damage at scales 1, 2 and 3, and one drag
// step from raw input to frame (handle, tick and render through the editor view) at zoom 1 on
// a backing scale of 2, to set beside the full frame at that scale. The faceplate and skin
// pixmaps are decoded and resampled before timing starts, as they are after the editor's first
// frame at a scale.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "clap/instance_editor.h"
#include "editor/editor_view.h"
#include "quenbury/faceplate.h"
#include "model/host_update.h"
#include "quenbury/layout.h"
#include "quenbury/params.h"
#include "quenbury/plugin.h"

namespace {

using namespace quillframe;

// An open editor window of a new instance at a scale, with its first frame drawn.
struct Window {
  InstanceEditor instance = instance_editor(quenbury::QuenburyPlugin::record());
  EditorState& state = instance.editor;
  EditorView view{state, quenbury::faceplate_raster()};
  Pixmap frame;
  double now = 1000;

  explicit Window(float scale) {
    view.set_scale(scale);
    view.set_badge("v0.3.1 20261218-1200");
    const PixelSize size = view.frame_size();
    frame = std::move(*Pixmap::create(static_cast<int>(size.width), static_cast<int>(size.height)));
    view.render(state, frame);  // decodes and resamples once
  }
};

void full_frame(benchmark::State& run) {
  Window w(static_cast<float>(run.range(0)));
  for (auto _ : run) {
    w.view.set_scale(w.view.scale());  // damages the whole frame
    benchmark::DoNotOptimize(w.view.render(w.state, w.frame).size());
  }
  run.counters["frame_px"] = static_cast<double>(w.frame.width()) * w.frame.height();
}

// A knob turned by the host: one value change redraws the knob and the curve display.
void knob_damage(benchmark::State& run) {
  Window w(static_cast<float>(run.range(0)));
  const auto gamma = static_cast<std::uint32_t>(quenbury::param::GAMMA);
  float position = 0;
  for (auto _ : run) {
    position = position > 1 ? 0 : position + 0.01f;
    const float value = quenbury::PARAMS[gamma].denormalize(position);
    w.state.handle_host(HostUpdate{HostUpdate::Param{gamma, value}});
    benchmark::DoNotOptimize(w.view.render(w.state, w.frame).size());
  }
}

// The user drags the mix knob: each step is one pointer move, one timer tick and one frame.
void drag_step(benchmark::State& run) {
  Window w(static_cast<float>(run.range(0)));
  const Rect& mix = quenbury::CONTROLS[quenbury::control::MIX].rect;
  const float x = mix.x + mix.width / 2;
  const float top = mix.y + mix.height / 2;
  w.view.handle(w.state, RawInput{RawPress{{}, {x, top}, MouseButton::left()}, w.now});
  float y = top;
  float step = 1;
  for (auto _ : run) {
    if (y > top + 150 || y < top) step = -step;  // up and down the knob's whole travel
    y += step;
    w.now += 8;
    w.view.handle(w.state, RawInput{RawMove{{}, {x, y}}, w.now});
    w.view.tick(w.state, w.now);
    benchmark::DoNotOptimize(w.view.render(w.state, w.frame).size());
  }
}

BENCHMARK(full_frame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(knob_damage)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(drag_step)->Arg(2)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
