// Which presets a product accepts: its own name in any ASCII case, the same major.minor line or
// no version at all.

#include "presets/app_version.h"

#include <gtest/gtest.h>

namespace quillframe {
namespace {

// Checks which presets a product at 0.3.1 takes, and how the first two numbers of a version are
// read. One test runs a table of optional names and versions through accepts and compares the
// whole message; the other calls major_minor directly, up to the largest number that fits.
const AppVersion APP{"Quenbury", "0.3.1"};

struct Case {
  std::optional<std::string> product;
  std::optional<std::string> version;
  const char* error;  // nullptr: accepted
};

TEST(AppVersion, Accepts) {
  const Case cases[] = {
      // No version line: made by this major.minor, so no version the file never stated is named.
      {std::nullopt, std::nullopt, nullptr},
      {"Quenbury", std::nullopt, nullptr},
      {"Other", std::nullopt, "it is a Other preset, not Quenbury"},
      {"Quenbury", "0.3.1", nullptr},
      {"QUENBURY", "0.3.9", nullptr},
      {" quenbury ", " 0.3.0-beta+7 ", nullptr},
      {std::nullopt, "0.3.2", nullptr},
      {"Other", "0.3.1", "it is a Other preset, not Quenbury"},
      {"Quenbury", "0.2.4", "it was made by Quenbury 0.2.4; this is 0.3.1, which reads 0.3.x"},
      {"Quenbury", "0.4.0", "it was made by Quenbury 0.4.0; this is 0.3.1, which reads 0.3.x"},
      {"Quenbury", "1.3.1", "it was made by Quenbury 1.3.1; this is 0.3.1, which reads 0.3.x"},
      {"Quenbury", "0.3", "its version \u201c0.3\u201d isn't major.minor.patch"},
      {"Quenbury", "0.3.x", "its version \u201c0.3.x\u201d isn't major.minor.patch"},
      {"Quenbury", "", "its version \u201c\u201d isn't major.minor.patch"},
  };
  for (const Case& c : cases) {
    const Status accepted = APP.accepts(c.product, c.version);
    const std::string label = c.product.value_or("-") + " " + c.version.value_or("-");
    if (c.error == nullptr) {
      // The streamed text is evaluated only when the expectation fails, so error() is not called
      // on an accepted preset.
      EXPECT_TRUE(accepted) << label << ": " << accepted.error();
    } else {
      // Stops the test here, because the next line reads an error that exists only after a
      // refusal.
      ASSERT_FALSE(accepted) << label;
      EXPECT_EQ(accepted.error(), c.error) << label;
    }
  }
}

TEST(AppVersion, MajorMinor) {
  using Pair = std::pair<std::uint64_t, std::uint64_t>;
  EXPECT_EQ(major_minor("0.3.1"), (Pair{0, 3}));
  EXPECT_EQ(major_minor(" 12.4.0-rc.1 "), (Pair{12, 4}));
  // A hyphen or plus separates numbers just as a point does, so this text has three parts.
  EXPECT_EQ(major_minor("1-2+3"), (Pair{1, 2}));
  // The largest 64-bit value is still read; one more, in the list below, is refused instead of
  // wrapping to 0.
  EXPECT_EQ(major_minor("18446744073709551615.0.0"), (Pair{18446744073709551615u, 0}));
  for (const char* bad : {"", "1", "1.2", "1.2.", "1..3", "a.b.c", "18446744073709551616.0.0", "1.2.x", "-1.2.3"}) {
    EXPECT_FALSE(major_minor(bad)) << bad;
  }
}

}  // namespace
}  // namespace quillframe
