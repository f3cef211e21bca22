/*
 * Checks how settings given as names and texts become parameter ids and values, and how refusals
 * list what would have been accepted. A fake set of text conversions stands in for a plug-in, so
 * no plug-in is loaded. resolve_settings gets the settings, the parameter table and the
 * conversions; the same conversions also produce the labels and range ends in the error texts. The
 * fake's formats and the table's ranges therefore decide the exact messages expected below.
 */
#include "param_settings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <map>

namespace quenbury::render {
namespace {

// A plug-in's conversions for a small table: Gamma shows 10^x with two decimals; Stereo has
// three labels; Bit Depth takes a number with or without "bits".
class FakeTexts final : public ParamTexts {
 public:
  // Stereo takes only its exact labels. The others read a leading number and ignore the rest, so
  // "6 bits" and "6" both give 6, while an empty text gives nothing.
  std::optional<double> text_to_value(uint32_t id, const std::string& text) override {
    if (id == STEREO) {
      for (int i = 0; i < 3; ++i) {
        if (text == LABELS[i]) return i;
      }
      return std::nullopt;
    }
    double number = 0;
    if (std::sscanf(text.c_str(), "%lf", &number) != 1) return std::nullopt;
    // Gamma is stored as an exponent: the text "10.00" becomes 1, and value_to_text turns 1 back
    // into "10.00".
    return id == GAMMA ? std::log10(number) : number;
  }
  std::optional<std::string> value_to_text(uint32_t id, double value) override {
    // The value must lie in 0 to 2, as it becomes an index into LABELS with its fraction dropped.
    if (id == STEREO) return LABELS[static_cast<int>(value)];
    char text[32];
    if (id == GAMMA) std::snprintf(text, sizeof text, "%.2f", std::pow(10.0, value));
    else std::snprintf(text, sizeof text, "%.1f bits", value);
    return std::string(text);
  }

  static constexpr uint32_t GAMMA = 3;
  static constexpr uint32_t BITS = 4;
  static constexpr uint32_t STEREO = 8;
  static constexpr const char* LABELS[3] = {"Mono", "Separate", "Linked"};
};

// Ranges are in stored values, not shown ones: Gamma's -1 to 1 appears in messages as 0.10 to
// 10.00.
const std::vector<ParamInfo> PARAMS = {
    {FakeTexts::GAMMA, "Gamma", -1, 1, 0, false},
    {FakeTexts::BITS, "Bit Depth", 1, 16, 4, false},
    {FakeTexts::STEREO, "Stereo", 0, 2, 2, true},
};

TEST(ParamSettings, ResolvesNamesThroughThePluginsTexts) {
  FakeTexts texts;
  // Bit Depth is set twice on purpose. The result keeps one entry for each setting in the order
  // given, so four come back and the two are not merged.
  const std::vector<ParamSetting> settings = {
      {"Bit Depth", "6 bits"}, {"Stereo", "Mono"}, {"Gamma", "10.00"}, {"bit depth", "3"}};
  auto values = resolve_settings(settings, PARAMS, texts);
  ASSERT_TRUE(values) << values.error();
  ASSERT_EQ(values->size(), 4u);
  EXPECT_EQ((*values)[0].id, FakeTexts::BITS);
  EXPECT_EQ((*values)[0].value, 6);
  EXPECT_EQ((*values)[1].id, FakeTexts::STEREO);
  EXPECT_EQ((*values)[1].value, 0);
  EXPECT_DOUBLE_EQ((*values)[2].value, 1);
  // Case is forgiven when only one parameter matches.
  EXPECT_EQ((*values)[3].name, "Bit Depth");
}

// "mix" fits both "Mix" and "MIX", so it finds neither, while "MIX" is an exact match. "gain" has
// a single match apart from case, and a mere beginning such as "Gai" does not count.
TEST(ParamSettings, ExactNameWinsAndAmbiguousCaseIsRefused) {
  const std::vector<ParamInfo> params = {{1, "Mix", 0, 1, 0, false}, {2, "MIX", 0, 1, 0, false},
                                         {3, "Gain", 0, 1, 0, false}};
  EXPECT_EQ(find_param(params, "MIX")->id, 2u);
  EXPECT_EQ(find_param(params, "mix"), nullptr);
  EXPECT_EQ(find_param(params, "gain")->id, 3u);
  EXPECT_EQ(find_param(params, "Gai"), nullptr);
}

TEST(ParamSettings, FailuresNameWhatIsAccepted) {
  FakeTexts texts;
  const struct {
    ParamSetting setting;
    std::string error;
  } cases[] = {
      {{"Depth", "4"},
       "unknown parameter \"Depth\"; the parameters are \"Gamma\", \"Bit Depth\", \"Stereo\""},
      {{"Stereo", "Quad"}, "\"Stereo\" does not accept \"Quad\"; give one of Mono, Separate, Linked"},
      {{"Gamma", "steep"}, "\"Gamma\" does not accept \"steep\"; give a value from 0.10 to 10.00"},
      {{"Bit Depth", ""}, "\"Bit Depth\" does not accept \"\"; give a value from 1.0 bits to 16.0 bits"},
  };
  for (const auto& c : cases) {
    // A good setting comes first, so this also shows that one bad setting fails the whole list.
    const std::vector<ParamSetting> settings = {{"Stereo", "Linked"}, c.setting};
    auto values = resolve_settings(settings, PARAMS, texts);
    ASSERT_FALSE(values) << c.error;
    EXPECT_EQ(values.error(), c.error);
  }
}

// A plug-in's range is outside input: a stepped range far from zero, where adding one to a
// step gives the same number, still lists at most MAX_LISTED_STEPS + 1 labels.
TEST(ParamSettings, SteppedRangesFarFromZeroListABoundedNumberOfLabels) {
  FakeTexts texts;
  // Doubles near 1e16 are 2 apart, so 1e16 + 1 rounds back to 1e16 and a loop that steps the value
  // itself would not move on. Sixteen steps with both ends counted make 17 labels.
  const ParamInfo far{FakeTexts::BITS, "Far", 1e16, 1e16 + 16, 1e16, true};
  const std::string accepted = describe_accepted(far, texts);
  ASSERT_TRUE(accepted.starts_with("one of ")) << accepted;
  size_t labels = 1;
  // Counts separators, starting from one label: 17 labels have 16 separators between them. Adding
  // 2 moves past the separator just found.
  for (size_t at = accepted.find(", "); at != std::string::npos; at = accepted.find(", ", at + 2)) ++labels;
  EXPECT_EQ(labels, 17u) << accepted;
}

}  // namespace
}  // namespace quenbury::render
