// The editor's drawing cost for the product's faceplate: a full frame (every control, the curve
// display and the badge), the redraw of one knob's damage at scales 1, 2 and 3, and one drag
// step from raw input to frame (handle, tick and render through the editor view) at zoom 1 on
// a backing scale of 2, to set beside the full frame at that scale. The faceplate and skin
// pixmaps are decoded and resampled before timing starts, as they are after the editor's first
// frame at a scale. Presenting a whole frame on an X11 window, at zoom 1 and at zoom 2 on a scale
// of 2, is timed on $DISPLAY (through MIT-SHM when it has it) and on $QUENBURY_NO_SHM_DISPLAY
// (PutImage bands), each until the server has put the pixels on the window; scripts/with-xvfb
// starts both servers.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "clap/instance_editor.h"
#include "editor/editor_view.h"
#include "host/x11_connection.h"
#include "host/x11_presenter.h"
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

// An X11 window of the frame's size on the display named by the variable, with a presenter
// whose frame holds the editor's full render.
struct Screen {
  std::unique_ptr<X11Connection> connection;
  xcb_window_t window = 0;
  std::unique_ptr<X11Presenter> presenter;
  PixelSize size;
};

std::optional<Screen> open_screen(const char* variable, Window& editor, std::string& why) {
  const char* display = std::getenv(variable);
  if (!display || !*display) {
    why = std::string("no X server in $") + variable;
    return std::nullopt;
  }
  const std::string saved = std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "";
  setenv("DISPLAY", display, 1);
  auto connection = X11Connection::open();
  setenv("DISPLAY", saved.c_str(), 1);
  if (!connection) {
    why = connection.error();
    return std::nullopt;
  }
  Screen screen;
  screen.connection = std::move(connection.value());
  xcb_connection_t* xcb = screen.connection->xcb();
  screen.size = editor.view.frame_size();
  const xcb_colormap_t colormap = xcb_generate_id(xcb);
  xcb_create_colormap(xcb, XCB_COLORMAP_ALLOC_NONE, colormap, screen.connection->screen().root,
                      screen.connection->visual());
  screen.window = xcb_generate_id(xcb);
  const std::uint32_t values[] = {XCB_BACK_PIXMAP_NONE, 0, 1, colormap};
  xcb_create_window(xcb, 24, screen.window, screen.connection->screen().root, 0, 0,
                    static_cast<std::uint16_t>(screen.size.width), static_cast<std::uint16_t>(screen.size.height), 0,
                    XCB_WINDOW_CLASS_INPUT_OUTPUT, screen.connection->visual(),
                    XCB_CW_BACK_PIXMAP | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_COLORMAP, values);
  xcb_map_window(xcb, screen.window);
  screen.presenter = std::make_unique<X11Presenter>(*screen.connection, screen.window);
  if (!screen.presenter->resize(screen.size)) {
    why = "no frame";
    return std::nullopt;
  }
  editor.view.set_scale(editor.view.scale());
  editor.view.render(editor.state, screen.presenter->frame());
  screen.connection->sync();
  return screen;
}

// Args: zoom x 100, backing scale, and 1 for the display with MIT-SHM or 0 for the one without.
void present_frame(benchmark::State& run) {
  const float zoom = static_cast<float>(run.range(0)) / 100;
  Window w(zoom * static_cast<float>(run.range(1)));
  std::string why;
  std::optional<Screen> screen = open_screen(run.range(2) ? "DISPLAY" : "QUENBURY_NO_SHM_DISPLAY", w, why);
  if (!screen) {
    run.SkipWithError(why.c_str());
    return;
  }
  const PixelRect whole{0, 0, static_cast<std::int32_t>(screen->size.width), static_cast<std::int32_t>(screen->size.height)};
  for (auto _ : run) {
    screen->presenter->present(std::span<const PixelRect>(&whole, 1), screen->size);
    screen->presenter->frame();  // waits until the server has read the frame
    screen->connection->sync();
  }
  run.counters["frame_px"] = static_cast<double>(screen->size.width) * screen->size.height;
  run.counters["shm"] = screen->presenter->uses_shm() ? 1 : 0;
}

BENCHMARK(full_frame)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(knob_damage)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMicrosecond);
BENCHMARK(drag_step)->Arg(2)->Unit(benchmark::kMicrosecond);
BENCHMARK(present_frame)->ArgsProduct({{100}, {1}, {1, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(present_frame)->ArgsProduct({{200}, {2}, {1, 0}})->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
