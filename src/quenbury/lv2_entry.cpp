// The two symbols the LV2 binary exports: the plug-in's descriptor and its editor's.

#include "lv2/adapter.h"
#include "quenbury/plugin.h"

extern "C" {
__attribute__((visibility("default"))) const LV2_Descriptor* lv2_descriptor(std::uint32_t index) {
  return quillframe::lv2::Lv2<quenbury::QuenburyPlugin>::descriptor(index);
}
__attribute__((visibility("default"))) const LV2UI_Descriptor* lv2ui_descriptor(std::uint32_t index) {
  return quillframe::lv2::Lv2<quenbury::QuenburyPlugin>::ui_descriptor(index);
}
}
