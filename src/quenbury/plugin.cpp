#include "quenbury/plugin.h"

#include <array>
#include <memory>
#include <string>

#include "assets/build_stamp.h"
#include "editor/editor_state.h"
#include "quenbury/editor_definition.h"
#include "quenbury/engine.h"
#include "quenbury/faceplate.h"
#include "quenbury/params.h"

namespace quenbury {
namespace {

constexpr std::array<std::string_view, 3> FEATURES = {"audio-effect", "distortion", "stereo"};

std::unique_ptr<quillframe::Engine> make_engine(float sample_rate) {
  return std::make_unique<QuenburyEngine>(sample_rate);
}

}  // namespace

const quillframe::ProductRecord& QuenburyPlugin::record() {
  // The badge on the faceplate: the version and the build stamp of the commit.
  static const std::string badge = "v" + std::string(VERSION) + " " + std::string(BUILD_STAMP);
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
      .badge = badge,
      .faceplate = &FACEPLATE,
  };
  return record;
}

}  // namespace quenbury
