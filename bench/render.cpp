// The compositor's cost for the product's faceplate: a full frame (every control, the curve
// display and the badge) and the redraw of one knob's damage, at scales 1, 2 and 3. The
// faceplate and skin pixmaps are decoded and resampled before timing starts, as they are after
// the editor's first frame at a scale.

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <vector>

#include "bridge/engine_link.h"
#include "editor/editor_state.h"
#include "editor/view_widgets.h"
#include "quenbury/editor_definition.h"
#include "quenbury/faceplate.h"
#include "quenbury/layout.h"
#include "ui/compositor.h"

namespace {

using namespace quillframe;

// The editor state needs an engine end; nothing is sent while drawing.
class QuietLink final : public EngineLink {
 public:
  void send(const Message&) override {}
  void poll_host(FunctionRef<void(std::uint32_t, float)>) override {}
  void load(std::span<const float>) override {}
  TelemetryReader* telemetry() override { return nullptr; }
};

struct Editor {
  EditorState state = quenbury::state(std::make_unique<QuietLink>());
  SkinCache skins;
  Compositor compositor = build();
  std::unique_ptr<RasterSource> faceplate = quenbury::faceplate_raster();
  std::vector<ControlState> states = initial_states();
  Pixmap target;

  explicit Editor(float scale) {
    compositor.set_scale(scale);
    compositor.set_badge("v0.3.1 20261218a1b2c");
    const PixelSize size = compositor.frame_size();
    target = std::move(*Pixmap::create(static_cast<int>(size.width), static_cast<int>(size.height)));
    compositor.render(target, *faceplate, states);  // decodes and resamples once
  }

  Compositor build() {
    ViewWidgets built = build_view_widgets(state, skins);
    update_editor_widgets(state, built.editor_widgets);
    return Compositor::with_widgets(quenbury::LAYOUT, std::move(built.widgets));
  }

  static std::vector<ControlState> initial_states() {
    std::vector<ControlState> states(quenbury::LAYOUT.controls.size());
    for (ControlState& s : states) s.value = 0.37f;
    states[quenbury::control::GAIN].dimmed = true;
    states[quenbury::control::DETECT].dimmed = true;
    return states;
  }
};

void full_frame(benchmark::State& run) {
  Editor editor(static_cast<float>(run.range(0)));
  for (auto _ : run) {
    editor.compositor.damage_all();
    benchmark::DoNotOptimize(editor.compositor.render(editor.target, *editor.faceplate, editor.states).size());
  }
  run.counters["frame_px"] = static_cast<double>(editor.target.width()) * editor.target.height();
}

void knob_damage(benchmark::State& run) {
  Editor editor(static_cast<float>(run.range(0)));
  ControlState& gamma = editor.states[quenbury::control::GAMMA];
  float step = 0;
  for (auto _ : run) {
    step = step > 1 ? 0 : step + 0.01f;
    gamma.value = step;  // a drag: the knob turns a little every frame
    editor.compositor.damage_control(quenbury::control::GAMMA);
    benchmark::DoNotOptimize(editor.compositor.render(editor.target, *editor.faceplate, editor.states).size());
  }
}

BENCHMARK(full_frame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(knob_damage)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
