/*
 * Builds a new editor instance, brings it to the state a scene asks for and draws one frame of it.
 * render_frame first changes the editor state directly, with the preset, then the settings, then
 * the indications, and only then puts a view over it. The script is played through ScriptedWindow,
 * which turns steps into raw input and ticks on a clock of its own, so no real time passes. State
 * and view are shared by the script and the final drawing, so the frame shows whatever the last
 * step left. The first failure ends the work with no frame, and write_png stores a finished one.
 */
#include "snapshot.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "base/overloaded.h"
#include "base/utf8.h"
#include "clap/instance_editor.h"
#include "editor/editor_view.h"
#include "model/host_update.h"
#include "model/param.h"
#include "presets/preset.h"
#include "presets/preset_store.h"
#include "quenbury/faceplate.h"
#include "quenbury/factory_presets.h"
#include "quenbury/plugin.h"
#include "ui/faceplate_source.h"

namespace quenbury::snapshot {
namespace {

using quillframe::fail;
using quillframe::Result;
using quillframe::Overloaded;
using quillframe::Status;

constexpr double START_MS = 1000;  // the fake clock's first reading
constexpr double INPUT_MS = 1;     // time between two input steps
// The usage text quotes this interval, so the two have to change together.
constexpr double TICK_MS = 8;

// The index of the parameter of that name.
Result<std::uint32_t> param_named(const quillframe::EditorState& state, const std::string& name) {
  const auto specs = state.model().specs();
  // The match is exact, including case, and the first one wins. The position in specs serves as
  // the parameter's index in host updates and indications.
  const auto found =
      std::find_if(specs.begin(), specs.end(), [&](const quillframe::ParamSpec& spec) { return spec.name == name; });
  if (found == specs.end()) return fail("no parameter is named \"" + name + "\"");
  return static_cast<std::uint32_t>(found - specs.begin());
}

// Settings arrive as a host would send them: through the model, dimming included.
Status apply(quillframe::EditorState& state, std::span<const ParamSetting> settings) {
  // Settings go in one by one, in order, so a parameter set twice gets the later value last. A
  // failure leaves the earlier ones applied, which does no harm as render_frame then gives up.
  for (const ParamSetting& setting : settings) {
    const Result<std::uint32_t> index = param_named(state, setting.name);
    if (!index) return fail(index.error());
    // The parameter's own spec reads the text, so what counts as a value differs from one
    // parameter to another.
    const std::optional<float> value = state.model().specs()[*index].parse(setting.text);
    if (!value) return fail("\"" + setting.text + "\" is not a value of " + setting.name);
    state.handle_host(quillframe::HostUpdate{quillframe::HostUpdate::Param{*index, *value}});
  }
  return {};
}

// Indications arrive as a host sets them, with the marks' own colours.
Status indicate(quillframe::EditorState& state, std::span<const Indication> indications) {
  for (const Indication& indication : indications) {
    const Result<std::uint32_t> found = param_named(state, indication.param);
    if (!found) return fail(found.error());
    const std::uint32_t index = *found;
    // Starts from the mark already there so that repeats add up: "mapped" and then "playing" on
    // one parameter keeps both. Two automation states do not combine, and the later one replaces
    // the earlier.
    quillframe::ControlMark mark = state.indications()[index];
    using quillframe::Automation;
    // The option parser admits only these five kinds. Any other text would match none of the tests
    // and leave the mark unchanged.
    if (indication.kind == "mapped") mark.mapping = quillframe::MAPPING_COLOUR;
    if (indication.kind == "present") mark.automation = Automation::Present;
    if (indication.kind == "playing") mark.automation = Automation::Playing;
    if (indication.kind == "recording") mark.automation = Automation::Recording;
    if (indication.kind == "overriding") mark.automation = Automation::Overriding;
    state.set_indication(index, mark);
  }
  return {};
}

// A factory preset arrives as a host's state load would bring it: every value at once.
Status load_factory_preset(quillframe::EditorState& state, std::string_view group_and_name) {
  // Checked again although the option parser has done so, because a Scene can be filled in without
  // it and the pointer is used just below.
  const quillframe::FactoryPreset* factory = factory_preset(group_and_name);
  if (!factory) return fail("no factory preset is named \"" + std::string(group_and_name) + "\"");
  auto preset = quillframe::Preset::parse(factory->text);
  if (!preset) return fail(preset.error());
  const std::vector<float> values = preset->values_for(state.model().specs());
  // All values travel in a single update, unlike the settings, which are sent one at a time. Each
  // value's position becomes its parameter index, so values_for must keep the order of the specs
  // it is given.
  quillframe::HostUpdate::Values load;
  for (std::size_t i = 0; i < values.size(); ++i) load.pairs.push_back({static_cast<std::uint32_t>(i), values[i]});
  state.handle_host(quillframe::HostUpdate{std::move(load)});
  return {};
}

std::string control_names(const quillframe::Layout& layout) {
  std::string names;
  for (const quillframe::Control& control : layout.controls) {
    if (!names.empty()) names += ", ";
    names += control.name;
  }
  return names;
}

// A point is passed on as it is, with no check that it lies on the faceplate. A name gives the
// middle of its control: x 10 and width 40 make 30.
Result<quillframe::Point> resolve(const Target& target, const quillframe::Layout& layout) {
  if (!target.control) return target.point;
  for (const quillframe::Control& control : layout.controls) {
    if (control.name == *target.control) {
      return quillframe::Point{control.rect.x + control.rect.width / 2, control.rect.y + control.rect.height / 2};
    }
  }
  return fail("no control is named \"" + *target.control + "\"; the controls are " + control_names(layout));
}

// The window's part, played with a fake clock: raw input at the pointer and timer ticks.
class ScriptedWindow {
 public:
  // Only references are kept, so the state and the view must outlive this object.
  ScriptedWindow(quillframe::EditorState& state, quillframe::EditorView& view) : state_(state), view_(view) {}

  // Each kind of step has its own handler, and std::visit will not compile if a new kind in Step
  // is left without one.
  Status play(const Step& step) {
    return std::visit(
        Overloaded{
            [&](const MoveStep& s) { return at(s.to, [&](quillframe::Point p) { send(quillframe::RawMove{{}, p}); }); },
            [&](const PressStep& s) {
              return at(s.at, [&](quillframe::Point p) {
                // Remembered because a release step does not say which button goes up. Without an
                // earlier press, the release is sent for the left button.
                button_ = s.button;
                send(quillframe::RawPress{{}, p, s.button});
              });
            },
            [&](const ReleaseStep&) {
              send(quillframe::RawRelease{{}, pointer_, button_});
              return Status{};
            },
            [&](const DragStep& s) {
              // The offset adds to wherever the last step left the pointer, so drags accumulate,
              // and the result is not clamped to the faceplate.
              pointer_ = {pointer_.x + s.by.dx, pointer_.y + s.by.dy};
              send(quillframe::RawMove{{}, pointer_});
              return Status{};
            },
            [&](const WheelStep& s) {
              send(quillframe::RawWheel{{}, pointer_, {0, s.lines}});
              return Status{};
            },
            [&](const KeyStep& s) {
              send(quillframe::RawKey{s.key, s.modifiers, true});
              send(quillframe::RawKey{s.key, s.modifiers, false});
              return Status{};
            },
            [&](const TypeStep& s) {
              // Goes by character rather than by byte, so "é" is one key press and release
              // although it takes two bytes in UTF-8.
              quillframe::for_each_char(s.text, [&](char32_t c) {
                send(quillframe::RawKey{quillframe::Key::of_char(c), {}, true});
                send(quillframe::RawKey{quillframe::Key::of_char(c), {}, false});
              });
              return Status{};
            },
            [&](const WaitStep& s) {
              // The last tick is cut short to land exactly on the end: a wait of 20 ms ticks after
              // 8, 16 and 20 ms. A wait of 0 does not tick at all.
              for (const double until = now_ + s.ms; now_ < until;) {
                now_ = std::min(now_ + TICK_MS, until);
                view_.tick(state_, now_);
              }
              return Status{};
            },
        },
        step);
  }

 private:
  template <class F>
  Status at(const Target& target, F&& act) {
    // Resolving comes first, so an unknown name leaves the pointer where it was and sends nothing.
    Result<quillframe::Point> point = resolve(target, state_.layout());
    if (!point) return fail(point.error());
    pointer_ = *point;
    act(*point);
    return {};
  }

  // Stamps the input with the current time and then moves the clock on, so no two inputs share a
  // time; a key step takes 2 ms. The view is not ticked here, only by a wait step.
  void send(quillframe::RawKind kind) {
    view_.handle(state_, quillframe::RawInput{std::move(kind), now_});
    now_ += INPUT_MS;
  }

  quillframe::EditorState& state_;
  quillframe::EditorView& view_;
  double now_ = START_MS;
  quillframe::Point pointer_;
  quillframe::MouseButton button_ = quillframe::MouseButton::left();
};

}  // namespace

Result<quillframe::Pixmap> render_frame(const Scene& scene) {
  const quillframe::ProductRecord& product = QuenburyPlugin::record();
  quillframe::InstanceEditor instance = quillframe::instance_editor(product);
  // A reference into instance, which therefore has to live until the frame is drawn.
  quillframe::EditorState& state = instance.editor;
  // The user's presets, as an instance finds them, so that the browser shows that folder.
  if (std::unique_ptr<quillframe::PresetStore> store = product.preset_store ? product.preset_store() : nullptr) {
    // Skipped when the product has no preset_store function or that function returns null.
    state.set_presets(std::move(store), product.factory_presets);
  }
  // Loaded before the settings, since it carries a value for every parameter and would otherwise
  // overwrite them.
  if (scene.preset) {
    if (Status loaded = load_factory_preset(state, *scene.preset); !loaded) return fail(loaded.error());
  }
  if (Status applied = apply(state, std::span<const ParamSetting>(scene.settings)); !applied) {
    return fail(applied.error());
  }
  if (Status marked = indicate(state, scene.indications); !marked) return fail(marked.error());

  quillframe::EditorView view(state, quillframe::faceplate_source(*product.faceplate));
  // The two factors are simply multiplied: zoom 1.5 at scale 2 draws at 3 pixels per faceplate
  // point.
  view.set_scale(scene.zoom * scene.scale);
  view.set_badge(std::string(product.badge));
  ScriptedWindow window(state, view);
  for (const Step& step : scene.script) {
    if (Status played = window.play(step); !played) return fail(played.error());
  }

  const quillframe::PixelSize size = view.frame_size();
  std::optional<quillframe::Pixmap> frame =
      quillframe::Pixmap::create(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!frame) return fail("a frame of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                          " pixels cannot be made");
  view.render(state, *frame);
  // The pixmap sits inside an optional, so it is moved out explicitly to become the result.
  return std::move(*frame);
}

Status write_png(const quillframe::Pixmap& frame, const std::string& path) {
  // Cairo reports trouble with opening or writing the file through the status, whose text is added
  // to the path in the error.
  const cairo_status_t status = cairo_surface_write_to_png(frame.surface(), path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    return fail("cannot write " + path + ": " + cairo_status_to_string(status));
  }
  return {};
}

}  // namespace quenbury::snapshot
