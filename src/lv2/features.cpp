/*
 * Reads the feature array a host passes at instantiation. Both lookups go through find, and
 * scale_factor builds on them to search the options array, whose keys and types are mapped
 * integers and not URI strings.
 */
#include "lv2/features.h"

#include <cstring>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>
#include <lv2/ui/ui.h>

#include "host/desktop_scale.h"

namespace quillframe::lv2 {
namespace {

const LV2_Feature* find(const LV2_Feature* const* features, const char* uri) {
  if (!features) return nullptr;
  // The first null pointer ends the list, whereas an entry with a null URI is passed over. With
  // duplicates the first match wins.
  for (const LV2_Feature* const* at = features; *at; ++at) {
    if ((*at)->URI && std::strcmp((*at)->URI, uri) == 0) return *at;
  }
  return nullptr;
}

}  // namespace

const void* feature(const LV2_Feature* const* features, const char* uri) {
  const LV2_Feature* found = find(features, uri);
  return found ? found->data : nullptr;
}

bool has_feature(const LV2_Feature* const* features, const char* uri) { return find(features, uri) != nullptr; }

std::optional<double> scale_factor(const LV2_Feature* const* features, const LV2_URID_Map* map) {
  const auto* options = static_cast<const LV2_Options_Option*>(feature(features, LV2_OPTIONS__options));
  if (!options || !map || !map->map) return std::nullopt;
  const LV2_URID key = map->map(map->handle, LV2_UI__scaleFactor);
  const LV2_URID float_type = map->map(map->handle, LV2_ATOM__Float);
  for (const LV2_Options_Option* option = options; option->key != 0 || option->value; ++option) {
    // Type and size are checked before the value is read as a float. An entry that fails here, or
    // whose scale is not acceptable, does not end the search, so a later one can still supply the
    // factor.
    if (option->key != key || option->type != float_type || option->size != sizeof(float) || !option->value) continue;
    const double scale = *static_cast<const float*>(option->value);
    if (acceptable_scale(scale)) return scale;
  }
  return std::nullopt;
}

}  // namespace quillframe::lv2
