#pragma once
// AppVersion: the running product's name and version, and whether a preset made by some product
// and version may be loaded here: the same major.minor line of the same product.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "base/result.h"

namespace quillframe {

struct AppVersion {
  std::string product;
  std::string version;

  // Succeeds when the preset may be loaded: no product or this one (ASCII case ignored), and no
  // version (a preset without a version line counts as made by this major.minor) or a version
  // of this major.minor. A refusal names only the version the preset states.
  Status accepts(const std::optional<std::string>& preset_product,
                 const std::optional<std::string>& preset_version) const;

  friend bool operator==(const AppVersion&, const AppVersion&) = default;
};

// The major and minor of "major.minor.patch" (pieces split at ".", "-" and "+"; the first three
// must be runs of decimal digits that fit 64 bits; later pieces are ignored).
std::optional<std::pair<std::uint64_t, std::uint64_t>> major_minor(std::string_view text);

}  // namespace quillframe
