#pragma once
// HostUpdate: parameter values that came from the host, applied to the model with source Host.

#include <cstdint>
#include <variant>
#include <vector>

namespace quillframe {

struct HostUpdate {
  // One parameter change drained from the bridge.
  struct Param {
    std::uint32_t index = 0;
    float value = 0;
  };
  // A whole-state load: parameters missing from the list take their defaults.
  struct Values {
    std::vector<Param> pairs;
  };

  std::variant<Param, Values> change;
};

}  // namespace quillframe
