#pragma once
// ParamIds: the map from a parameter's stable host id to its index in the parameter table.

#include <cstdint>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "base/result.h"

namespace quillframe {

struct ParamSpec;

class ParamIds {
 public:
  // Refuses a table in which an id is unset or shared, naming the parameters.
  static Result<ParamIds> make(std::span<const ParamSpec> params);

  std::optional<std::uint32_t> index(std::uint32_t id) const;
  std::size_t size() const { return by_id_.size(); }

 private:
  std::vector<std::pair<std::uint32_t, std::uint32_t>> by_id_;  // (id, index), sorted
};

}  // namespace quillframe
