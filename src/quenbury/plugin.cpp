/*
 * Assembles the one record from which the plug-in adapter and the LV2 bundle writer learn the
 * product: names, parameters, presets, and the functions that make an engine or a preset store on
 * demand. The first call to record() builds it and parses the factory presets on the way; later
 * calls return the same object.
 */
#include "quenbury/plugin.h"

#include <array>
#include <memory>
#include <string>

#include "assets/build_stamp.h"
#include "editor/editor_state.h"
#include "quenbury/editor_definition.h"
#include "quenbury/engine.h"
#include "base/diagnostic.h"
#include "presets/dir_store.h"
#include "presets/user_folder.h"
#include "presets/preset.h"
#include "quenbury/factory_presets.h"
#include "quenbury/faceplate.h"
#include "quenbury/params.h"

namespace quenbury {
namespace {

constexpr std::array<std::string_view, 3> FEATURES = {"audio-effect", "distortion", "stereo"};

// A controller's pages, each in the faceplate's order from left to right.
using quillframe::RemotePage;
// These are positions in PARAMS, not host ids: Gain is 0 here and 1 to the host.
constexpr std::array<RemotePage, 3> REMOTE_PAGES = {
    RemotePage::of("Drive", "Drive", {param::GAIN, param::AUTO_GAIN, param::DETECT, param::DECAY}),
    RemotePage::of("Crush", "Crush", {param::GAMMA, param::BIT_DEPTH, param::SMOOTHING, param::CRUSH_MODE}),
    RemotePage::of("Output", "Output", {param::STEREO, param::MIX}),
};

std::unique_ptr<quillframe::Engine> make_engine(float sample_rate) {
  return std::make_unique<QuenburyEngine>(sample_rate);
}

// "Ostrel Labs/Quenbury/Presets" in the user's data folder (see presets/user_folder.h).
std::optional<std::filesystem::path> preset_folder() {
  return quillframe::user_preset_folder(quillframe::UserFolderEnvironment::from_process(), VENDOR, NAME);
}

std::unique_ptr<quillframe::PresetStore> preset_store() {
  std::optional<std::filesystem::path> folder = preset_folder();
  // Without a user data folder there is no store, and the caller gets null.
  if (!folder) return nullptr;
  return std::make_unique<quillframe::DirStore>(std::move(*folder));
}

// The factory presets are constant data: one that does not parse here is a broken build.
std::span<const quillframe::FactoryPreset> checked_factory_presets() {
  const quillframe::AppVersion app{std::string(NAME), std::string(VERSION)};
  for (const quillframe::FactoryPreset& factory : factory_presets()) {
    auto preset = quillframe::Preset::parse(factory.text);
    // Folds two failures into one status: a text that does not parse, and a product or version
    // that this build refuses. The preset's fields are read only after a successful parse.
    const quillframe::Status accepted = preset ? app.accepts(preset->product, preset->version)
                                               : quillframe::Status(quillframe::fail(preset.error()));
    if (!accepted) quillframe::stop("factory preset \"" + std::string(factory.name) + "\": " + accepted.error());
  }
  return factory_presets();
}

}  // namespace

// Both statics are initialised once, on the first call, even if several threads make it. The badge
// comes first and is static too, so it exists before the record built from it and lives as long.
const quillframe::ProductRecord& QuenburyPlugin::record() {
  // The badge on the faceplate: the version and the build stamp of the commit.
  static const std::string badge = "v" + std::string(VERSION) + " " + std::string(BUILD_STAMP);
  // Designated initialisers must follow the order in which ProductRecord declares its fields.
  static const quillframe::ProductRecord record = {
      .id = PLUGIN_ID,
      .vendor = VENDOR,
      .name = NAME,
      .version = VERSION,
      .slug = "quenbury",
      .features = FEATURES,
      .params = PARAMS,
      .make_engine = make_engine,
      .editor = state,
      .preset_store = preset_store,
      .preset_folder = preset_folder,
      .factory_presets = checked_factory_presets(),
      .remote_pages = REMOTE_PAGES,
      .badge = badge,
      .faceplate = &FACEPLATE,
  };
  return record;
}

}  // namespace quenbury
