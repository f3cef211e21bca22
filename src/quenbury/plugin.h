#pragma once
// QuenburyPlugin: the product as the CLAP adapter sees it, one constant record.

#include "clap/product.h"

namespace quenbury {

inline constexpr std::string_view PLUGIN_ID = "labs.ostrel.quenbury";
inline constexpr std::string_view VENDOR = "Ostrel Labs";
inline constexpr std::string_view NAME = "Quenbury";
inline constexpr std::string_view VERSION = "0.3.1";

struct QuenburyPlugin {
  static const quillframe::ProductRecord& record();
};

}  // namespace quenbury
