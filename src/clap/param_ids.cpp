/*
 * Keeps (id, index) pairs sorted by id, so a lookup is a binary search without allocation. The
 * table is checked before the map is handed out, so a found id has one index.
 */
#include "clap/param_ids.h"

#include <algorithm>
#include <string>

#include "model/param.h"

namespace quillframe {

Result<ParamIds> ParamIds::make(std::span<const ParamSpec> params) {
  ParamIds ids;
  ids.by_id_.reserve(params.size());
  for (std::uint32_t i = 0; i < params.size(); ++i) {
    if (params[i].id_value() == NO_PARAM_ID) {
      return fail("param " + std::to_string(i) + " (\"" + std::string(params[i].name) +
                  "\") has no id. Give every ParamSpec a stable `.id(n)`; hosts save automation "
                  "and projects against it");
    }
    ids.by_id_.emplace_back(params[i].id_value(), i);
  }
  // Sorting puts equal ids side by side, so comparing neighbours is enough: ids 7, 3, 7 become
  // (3,1), (7,0), (7,2), and the last two are refused.
  std::sort(ids.by_id_.begin(), ids.by_id_.end());
  for (std::size_t k = 1; k < ids.by_id_.size(); ++k) {
    const auto [id, lower] = ids.by_id_[k - 1];
    if (ids.by_id_[k].first != id) continue;
    return fail("params \"" + std::string(params[lower].name) + "\" and \"" +
                std::string(params[ids.by_id_[k].second].name) + "\" share id " +
                std::to_string(id) + ". Param ids must be unique");
  }
  return ids;
}

std::optional<std::uint32_t> ParamIds::index(std::uint32_t id) const {
  // No pair with this id sorts before index 0, so the search stops at the id's own pair, at a
  // larger id or at the end.
  auto at = std::lower_bound(by_id_.begin(), by_id_.end(), std::pair{id, std::uint32_t{0}});
  if (at == by_id_.end() || at->first != id) return std::nullopt;
  return at->second;
}

}  // namespace quillframe
