#pragma once
// The editor's part of the saved host state: ordered (key, value) text pairs.

#include <string>
#include <utility>
#include <vector>

namespace quillframe {

using UiPairs = std::vector<std::pair<std::string, std::string>>;

}  // namespace quillframe
