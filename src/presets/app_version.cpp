/*
 * Decides whether a preset's stated product and version match the running ones. accepts checks the
 * product first, then compares the major and minor that major_minor reads from both versions. The
 * patch must be a number, but its value doesn't count.
 */
#include "presets/app_version.h"

#include <array>

#include "base/decimal.h"
#include "base/utf8.h"

namespace quillframe {
// Takes one piece off the front per round. "2.7.1-beta" gives 2, 7 and 1 and stops before "beta";
// "2.7" fails because the text ends at its second piece.
std::optional<std::pair<std::uint64_t, std::uint64_t>> major_minor(std::string_view text) {
  text = trim_unicode_space(text);
  std::array<std::uint64_t, 3> numbers{};
  for (std::size_t i = 0; i < numbers.size(); ++i) {
    const std::size_t cut = text.find_first_of(".-+");
    const std::optional<std::uint64_t> number = parse_unsigned<std::uint64_t>(text.substr(0, cut));
    if (!number) return std::nullopt;
    numbers[i] = *number;
    if (cut == std::string_view::npos) {
      if (i + 1 < numbers.size()) return std::nullopt;  // fewer than three pieces
      break;
    }
    text.remove_prefix(cut + 1);
  }
  return std::pair{numbers[0], numbers[1]};
}

Status AppVersion::accepts(const std::optional<std::string>& preset_product,
                           const std::optional<std::string>& preset_version) const {
  if (preset_product) {
    const std::string_view named = trim_unicode_space(*preset_product);
    if (!equal_ignoring_ascii_case(named, product)) {
      return fail("it is a " + std::string(named) + " preset, not " + product);
    }
  }
  if (!preset_version) return {};
  const std::string_view version_text = trim_unicode_space(*preset_version);
  const auto made = major_minor(version_text);
  if (!made) return fail("its version \u201c" + std::string(version_text) + "\u201d isn't major.minor.patch");
  const auto here = major_minor(version);
  if (here && *here == *made) return {};
  // When the running version can't be parsed, a preset that states a version is refused, and the
  // message shows the running version whole.
  const std::string reads = here ? std::to_string(here->first) + "." + std::to_string(here->second) : version;
  return fail("it was made by " + product + " " + std::string(version_text) + "; this is " + version + ", which reads " +
              reads + ".x");
}

}  // namespace quillframe
