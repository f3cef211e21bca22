// Feeds arbitrary bytes to the state decoder: it must never crash, and what it accepts must
// name only known parameters and carry a zoom step.

#include <cstdint>
#include <cstdlib>
#include <span>
#include <variant>

#include "clap/param_ids.h"
#include "clap/state_blob.h"
#include "host/zoom.h"
#include "quenbury/params.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const quillframe::ParamIds ids = quillframe::ParamIds::make(quenbury::PARAMS).value();
  auto decoded = quillframe::decode_state(std::span(data, size), ids);
  if (auto* state = std::get_if<quillframe::DecodedState>(&decoded)) {
    for (const auto& [index, value] : state->values)
      if (index >= quenbury::PARAMS.size()) std::abort();
    if (state->zoom && quillframe::nearest_zoom(*state->zoom) != *state->zoom) std::abort();
  }
  return 0;
}
