// The editor's drawing cost for the product's faceplate at scales 1 to 4: a full frame (every
// control, the curve display and the badge), one knob's redraw when the host turns it, the curve
// display drawing a new curve, and one drag step from raw input to frame (handle, tick and
// render through the editor view), to set beside the full frame at the same scale. The
// faceplate and skin pixmaps are made before timing starts, as they are after the editor's
// first frame at a scale. Opening the editor (a new instance's view, its scale and its first
// frame) is timed at 1x and at 4x physical (zoom 2 on a scale of 2). Presenting a whole frame on
// an X11 window, at zoom 1 and at zoom 2 on a scale of 2, is timed on $DISPLAY (through MIT-SHM
// when it has it) and on $QUENBURY_NO_SHM_DISPLAY (PutImage bands), each until the server has
// put the pixels on the window; scripts/with-xvfb starts both servers.
//
// Two more modes stand beside Google Benchmark's: `--instructions` runs each drawing case a
// fixed number of times between callgrind client requests, one dump per case, only the cases
// whose names start with the next argument when one is given (run it under
// valgrind --tool=callgrind; bench/render-instructions does and prints the ratios), and
// `--memory` prints the heap an open editor adds at each scale, for a first editor and for
// another one beside it.

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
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
#include "quenbury/crush_view.h"
#include "quenbury/plugin.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QUENBURY_CALLGRIND 1
#else
#define QUENBURY_CALLGRIND 0
#endif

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

// One step of each drawing case, over an open window. Each changes something, so that every
// call draws.
struct Steps {
  Window& w;
  float position = 0;
  float y = 0, top = 0, step = 1, x = 0;
  std::optional<quenbury::CrushView> curve_view;
  std::optional<Pixmap> curve_pixels;

  explicit Steps(Window& window) : w(window) {}

  void full_frame() {
    w.view.set_scale(w.view.scale());  // damages the whole frame
    benchmark::DoNotOptimize(w.view.render(w.state, w.frame).size());
  }

  float next_position() {
    position = position > 1 ? 0 : position + 0.01f;
    return position;
  }

  // A knob turned by the host, Decay: no other control shows its value.
  void one_knob() {
    const auto decay = static_cast<std::uint32_t>(quenbury::param::DECAY);
    w.state.handle_host(HostUpdate{HostUpdate::Param{decay, quenbury::PARAMS[decay].denormalize(next_position())}});
    benchmark::DoNotOptimize(w.view.render(w.state, w.frame).size());
  }

  // The curve display alone, drawing the curve of a new Mix into its own pixels at the scale.
  void curve() {
    const Rect& rect = quenbury::CONTROLS[quenbury::control::DISPLAY].rect;
    const float scale = w.view.scale();
    if (!curve_view) {
      curve_view.emplace();
      curve_pixels = std::move(*Pixmap::create(static_cast<int>(rect.width * scale) + 2,
                                               static_cast<int>(rect.height * scale) + 2));
    }
    const auto mix = static_cast<std::uint32_t>(quenbury::param::MIX);
    w.state.handle_host(HostUpdate{HostUpdate::Param{mix, quenbury::PARAMS[mix].denormalize(next_position())}});
    curve_view->update(w.state);
    curve_view->draw(*curve_pixels, rect, uniform_transform(scale, 1 - rect.x * scale, 1 - rect.y * scale), {});
  }

  // The user drags the mix knob: each step is one pointer move, one timer tick and one frame.
  void drag_step() {
    if (step == 1 && y == 0) {
      const Rect& mix = quenbury::CONTROLS[quenbury::control::MIX].rect;
      x = mix.x + mix.width / 2;
      top = mix.y + mix.height / 2;
      y = top;
      w.view.handle(w.state, RawInput{RawPress{{}, {x, top}, MouseButton::left()}, w.now});
    }
    if (y > top + 150 || y < top) step = -step;  // up and down the knob's whole travel
    y += step;
    w.now += 8;
    w.view.handle(w.state, RawInput{RawMove{{}, {x, y}}, w.now});
    w.view.tick(w.state, w.now);
    benchmark::DoNotOptimize(w.view.render(w.state, w.frame).size());
  }
};

using Step = void (Steps::*)();

void run_steps(benchmark::State& run, Step one) {
  Window w(static_cast<float>(run.range(0)));
  Steps steps(w);
  for (auto _ : run) (steps.*one)();
  run.counters["frame_px"] = static_cast<double>(w.frame.width()) * w.frame.height();
}

void full_frame(benchmark::State& run) { run_steps(run, &Steps::full_frame); }
void one_knob(benchmark::State& run) { run_steps(run, &Steps::one_knob); }
void curve(benchmark::State& run) { run_steps(run, &Steps::curve); }
void drag_step(benchmark::State& run) { run_steps(run, &Steps::drag_step); }

// A new instance's editor opened at a physical scale: the view, its faceplate and skins made
// for the scale, the frame and the first render.
void open_editor(float scale) {
  Window w(scale);
  benchmark::DoNotOptimize(w.frame.width());
}

void open_and_first_frame(benchmark::State& run) {
  const float scale = static_cast<float>(run.range(0));
  for (auto _ : run) open_editor(scale);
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

BENCHMARK(full_frame)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(one_knob)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(curve)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(drag_step)->DenseRange(1, 4)->Unit(benchmark::kMicrosecond);
BENCHMARK(open_and_first_frame)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(present_frame)->ArgsProduct({{100}, {1}, {1, 0}})->Unit(benchmark::kMicrosecond);
BENCHMARK(present_frame)->ArgsProduct({{200}, {2}, {1, 0}})->Unit(benchmark::kMicrosecond);

// Runs `times` calls of `body` after `warm` unmeasured ones, as one callgrind dump named `name`.
void count_instructions(const char* name, int warm, int times, const std::function<void()>& body) {
  for (int i = 0; i < warm; ++i) body();
#if QUENBURY_CALLGRIND
  CALLGRIND_ZERO_STATS;
#endif
  for (int i = 0; i < times; ++i) body();
#if QUENBURY_CALLGRIND
  CALLGRIND_DUMP_STATS_AT(name);
#endif
  std::printf("%s %d\n", name, times);
}

int instructions(const char* only) {
#if !QUENBURY_CALLGRIND
  std::fprintf(stderr, "bench_render: built without valgrind/callgrind.h (package valgrind)\n");
  return 1;
#else
  if (!RUNNING_ON_VALGRIND) {
    std::fprintf(stderr, "bench_render --instructions: run it under valgrind --tool=callgrind\n");
    return 1;
  }
  constexpr std::pair<const char*, Step> CASES[] = {
      {"full_frame", &Steps::full_frame}, {"one_knob", &Steps::one_knob},
      {"curve", &Steps::curve}, {"drag_step", &Steps::drag_step}};
  for (int scale = 1; scale <= 4; ++scale) {
    Window w(static_cast<float>(scale));
    for (const auto& [name, one] : CASES) {
      Steps steps(w);
      const std::string label = std::string(name) + "/" + std::to_string(scale);
      if (only && label.rfind(only, 0) != 0) continue;
      count_instructions(label.c_str(), 3, 20, [&] { (steps.*one)(); });
    }
  }
  for (const float scale : {1.0f, 4.0f}) {
    const std::string label = "open/" + std::to_string(static_cast<int>(scale));
    if (only && label.rfind(only, 0) != 0) continue;
    count_instructions(label.c_str(), 1, 3, [&] { open_editor(scale); });
  }
  return 0;
#endif
}

// The heap in use, mmapped blocks included (Cairo's large surfaces are).
double heap_bytes() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd);
}

int memory() {
  std::printf("%-6s %14s %14s\n", "scale", "first MB", "another MB");
  for (const float scale : {1.0f, 1.5f, 2.0f, 3.0f, 4.0f}) {
    const double before = heap_bytes();
    auto first = std::make_unique<Window>(scale);
    const double with_first = heap_bytes();
    auto second = std::make_unique<Window>(scale);
    const double with_second = heap_bytes();
    std::printf("%-6.1f %14.2f %14.2f\n", scale, (with_first - before) / 1e6, (with_second - with_first) / 1e6);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--instructions") == 0) return instructions(argc > 2 ? argv[2] : nullptr);
  if (argc > 1 && std::strcmp(argv[1], "--memory") == 0) return memory();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
