#pragma once
// The preset browser's search: a preset matches when its name holds the typed text, trimmed,
// in any letter case of ASCII and Latin-1 (which covers the names typed here).

#include <string>
#include <string_view>

namespace quillframe {

// The typed text as the names are compared with it; empty when nothing is searched for.
std::string search_key(std::string_view typed);
bool matches_search(std::string_view key, std::string_view name);

}  // namespace quillframe
