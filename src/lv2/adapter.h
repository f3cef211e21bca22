#pragma once
// The generic LV2 adapter `Lv2<P>`: the plug-in and editor descriptors of one product, which
// its entry hands out as `lv2_descriptor` and `lv2ui_descriptor`. Every call checks its handle
// and never lets an exception out.

#include <cstdint>
#include <string>

#include <lv2/core/lv2.h>
#include <lv2/ui/ui.h>

#include "clap/product.h"

namespace quillframe::lv2 {

// The descriptors with the texts they point to; a descriptor is the first member, so a callback
// finds the product from the descriptor pointer it is given.
struct PluginEntry {
  LV2_Descriptor descriptor{};
  const ProductRecord& (*record)();
  std::string uri;
};
struct UiEntry {
  LV2UI_Descriptor descriptor{};
  const ProductRecord& (*record)();
  std::string uri;
};

// Fills the entries on first use, on whichever thread asks first (discovery, never real time).
void fill(PluginEntry& entry);
void fill(UiEntry& entry);

template <QuillframePlugin P>
struct Lv2 {
  static const LV2_Descriptor* descriptor(std::uint32_t index) noexcept {
    if (index != 0) return nullptr;
    try {
      static PluginEntry entry = [] {
        PluginEntry made{.record = &P::record, .uri = {}};
        fill(made);
        return made;
      }();
      return &entry.descriptor;
    } catch (...) {
      return nullptr;
    }
  }

  static const LV2UI_Descriptor* ui_descriptor(std::uint32_t index) noexcept {
    if (index != 0) return nullptr;
    try {
      static UiEntry entry = [] {
        UiEntry made{.record = &P::record, .uri = {}};
        fill(made);
        return made;
      }();
      return &entry.descriptor;
    } catch (...) {
      return nullptr;
    }
  }
};

}  // namespace quillframe::lv2
