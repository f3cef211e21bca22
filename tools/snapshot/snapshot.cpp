#include "snapshot.h"

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "bridge/bridge.h"
#include "clap/product.h"
#include "editor/control_states.h"
#include "editor/editor_state.h"
#include "editor/view_widgets.h"
#include "model/host_update.h"
#include "model/param.h"
#include "quenbury/plugin.h"
#include "ui/compositor.h"
#include "ui/faceplate_source.h"

namespace quenbury::snapshot {
namespace {

using quillframe::fail;
using quillframe::Result;
using quillframe::Status;

constexpr std::size_t RING_CAPACITY = 1024;

// The editor state of a new instance, over a bridge whose engine end nobody reads.
quillframe::EditorState fresh_state(const quillframe::ProductRecord& product) {
  std::vector<float> defaults;
  for (const quillframe::ParamSpec& spec : product.params) defaults.push_back(spec.default_value);
  quillframe::Bridge bridge = quillframe::bridge_with_frame(defaults, RING_CAPACITY, 0);
  quillframe::EditorState state = product.editor(std::make_unique<quillframe::UiLink>(std::move(bridge.ui)));
  state.set_product(product.name, product.version);
  return state;
}

// Settings arrive as a host would send them: through the model, dimming included.
Status apply(quillframe::EditorState& state, std::span<const ParamSetting> settings) {
  const auto specs = state.model().specs();
  for (const ParamSetting& setting : settings) {
    const auto found = std::find_if(specs.begin(), specs.end(),
                                    [&](const quillframe::ParamSpec& spec) { return spec.name == setting.name; });
    if (found == specs.end()) return fail("no parameter is named \"" + setting.name + "\"");
    const std::optional<float> value = found->parse(setting.text);
    if (!value) return fail("\"" + setting.text + "\" is not a value of " + setting.name);
    const auto index = static_cast<std::uint32_t>(found - specs.begin());
    state.handle_host(quillframe::HostUpdate{quillframe::HostUpdate::Param{index, *value}});
  }
  return {};
}

}  // namespace

Result<quillframe::Pixmap> render_frame(std::span<const ParamSetting> settings, float scale) {
  const quillframe::ProductRecord& product = QuenburyPlugin::record();
  quillframe::EditorState state = fresh_state(product);
  if (Status applied = apply(state, settings); !applied) return fail(applied.error());

  quillframe::SkinCache skins;
  quillframe::ViewWidgets widgets = quillframe::build_view_widgets(state, skins);
  quillframe::Compositor compositor = quillframe::Compositor::with_widgets(state.layout(), std::move(widgets.widgets));
  compositor.set_scale(scale);
  compositor.set_badge(std::string(product.badge));
  (void)quillframe::update_editor_widgets(state, widgets.editor_widgets);

  const quillframe::PixelSize size = compositor.frame_size();
  std::optional<quillframe::Pixmap> frame =
      quillframe::Pixmap::create(static_cast<int>(size.width), static_cast<int>(size.height));
  if (!frame) return fail("a frame of " + std::to_string(size.width) + " x " + std::to_string(size.height) +
                          " pixels cannot be made");

  compositor.prepare();
  std::vector<quillframe::ControlState> states(state.layout().controls.size());
  quillframe::build_control_states(state, compositor, {}, states);
  const std::unique_ptr<quillframe::RasterSource> faceplate = quillframe::faceplate_source(*product.faceplate);
  (void)compositor.render(*frame, *faceplate, states);
  return std::move(*frame);
}

Status write_png(const quillframe::Pixmap& frame, const std::string& path) {
  const cairo_status_t status = cairo_surface_write_to_png(frame.surface(), path.c_str());
  if (status != CAIRO_STATUS_SUCCESS) {
    return fail("cannot write " + path + ": " + cairo_status_to_string(status));
  }
  return {};
}

}  // namespace quenbury::snapshot
