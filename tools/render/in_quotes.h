#pragma once
// Names and texts in messages stand in double quotes.

#include <string>
#include <string_view>

namespace quenbury::render {

inline std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

}  // namespace quenbury::render
