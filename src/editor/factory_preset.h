#pragma once
// A preset compiled into the product: its group, its name and its text in the preset format.

#include <string_view>

namespace quillframe {

struct FactoryPreset {
  std::string_view group;
  std::string_view name;
  std::string_view text;
};

}  // namespace quillframe
