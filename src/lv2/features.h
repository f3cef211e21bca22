#pragma once
// Looking up what a host passed in its feature list and its options.

#include <cstdint>
#include <optional>

#include <lv2/core/lv2.h>
#include <lv2/urid/urid.h>

namespace quillframe::lv2 {

// The data of the feature with that URI, or null; a null list or entry is skipped.
const void* feature(const LV2_Feature* const* features, const char* uri);
// Whether the feature is in the list at all (its data may be null).
bool has_feature(const LV2_Feature* const* features, const char* uri);

// The host's ui:scaleFactor from its options (a float), when it gave a usable one.
std::optional<double> scale_factor(const LV2_Feature* const* features, const LV2_URID_Map* map);

}  // namespace quillframe::lv2
