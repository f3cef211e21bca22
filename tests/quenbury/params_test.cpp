// The product's parameter table read as a data sheet, and its conversions at the values the
// faceplate and the host see.

#include "quenbury/params.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string_view>

namespace quenbury {
namespace {

using quillframe::ParamKind;
using quillframe::TaperKind;

TEST(Params, TableRowsAreTheProductsParameters) {
  struct Row {
    std::string_view name;
    ParamKind kind;
    float min, max, default_value;
    std::string_view unit;
    TaperKind taper;
    float centre;
    int decimals;
    bool display_map;
  };
  // Row order matters, since each row is compared with the table entry at the same index. The
  // centre column is compared for Skew rows only and is 0 in the others.
  const Row rows[] = {
      {"Gain", ParamKind::Continuous, 0, 20, 0, "dB", TaperKind::Linear, 0, 1, false},
      {"Auto Gain", ParamKind::Toggle, 0, 1, 0, "", TaperKind::Linear, 0, 0, false},
      {"Gamma", ParamKind::Continuous, -1, 1, 0, "", TaperKind::Bipolar, 0, 2, true},
      {"Bit Depth", ParamKind::Continuous, 1, 16, 4, "bits", TaperKind::Skew, 4, 1, false},
      {"Smoothing", ParamKind::Continuous, 0, 100, 0, "%", TaperKind::Skew, 20, 0, false},
      {"Crush Mode", ParamKind::Toggle, 0, 1, 0, "", TaperKind::Linear, 0, 0, false},
      {"Mix", ParamKind::Continuous, 0, 100, 100, "%", TaperKind::Linear, 0, 0, false},
      {"Stereo", ParamKind::Stepped, 0, 2, 2, "", TaperKind::Linear, 0, 0, false},
      {"Decay", ParamKind::Continuous, 1, 5000, 115, "ms", TaperKind::Skew, DECAY_CENTRE, 0, false},
      {"Detect", ParamKind::Toggle, 0, 1, 1, "", TaperKind::Linear, 0, 0, false},
  };
  // Guards the indexing below, and makes a parameter added to the table fail until it has a row
  // here.
  ASSERT_EQ(PARAMS.size(), std::size(rows));
  for (std::size_t i = 0; i < PARAMS.size(); ++i) {
    const auto& spec = PARAMS[i];
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(spec.name, row.name);
    // Ids count from 1 while table indices count from 0: Bit Depth is at index 3 and has id 4.
    // Preset text uses the ids, as in p4 for Bit Depth.
    EXPECT_EQ(spec.id_value(), i + 1);
    EXPECT_EQ(spec.kind, row.kind);
    EXPECT_EQ(spec.min, row.min);
    EXPECT_EQ(spec.max, row.max);
    EXPECT_EQ(spec.default_value, row.default_value);
    EXPECT_EQ(spec.unit, row.unit);
    EXPECT_EQ(spec.taper.kind, row.taper);
    if (row.taper == TaperKind::Skew) {
      EXPECT_EQ(spec.taper.centre, row.centre);
    }
    EXPECT_EQ(spec.decimals, row.decimals);
    EXPECT_EQ(spec.has_display_map(), row.display_map);
    EXPECT_TRUE(spec.automatable);
  }
  EXPECT_EQ(PARAMS[param::AUTO_GAIN].label_count(), 2u);
  EXPECT_EQ(PARAMS[param::AUTO_GAIN].labels[1], "On");
  EXPECT_EQ(PARAMS[param::CRUSH_MODE].labels[0], "Asymmetric");
  EXPECT_EQ(PARAMS[param::STEREO].label_count(), 3u);
  EXPECT_EQ(PARAMS[param::DETECT].labels[1], "Range");
  // The square root of 5000, about 70.7, is the geometric mean of the 1 to 5000 range, so half
  // travel is the same ratio away from both ends.
  EXPECT_EQ(DECAY_CENTRE, static_cast<float>(std::sqrt(5000.0)));
}

TEST(Params, GammaDisplayMapIsThePowerOfTen) {
  // The displayed gamma is 10 to the power of the knob value, so the knob range of -1 to 1 shows
  // 0.1 to 10.
  EXPECT_FLOAT_EQ(gamma_from_knob(-1), 0.1f);
  EXPECT_FLOAT_EQ(gamma_from_knob(0), 1.0f);
  EXPECT_FLOAT_EQ(gamma_from_knob(1), 10.0f);
  EXPECT_FLOAT_EQ(gamma_to_knob(10), 1.0f);
  // The result is log10 of 1e-6. It lies below the knob's minimum of -1, so this function does not
  // clamp to the knob range itself.
  EXPECT_FLOAT_EQ(gamma_to_knob(0), -6.0f);   // raised to 1e-6 first
  EXPECT_FLOAT_EQ(gamma_to_knob(-5), -6.0f);
  // NaN must end at the same floor as zero and negative input instead of passing through to the
  // knob.
  EXPECT_FLOAT_EQ(gamma_to_knob(NAN), -6.0f);
}

TEST(Params, FormatsAtTheShownValues) {
  struct Case {
    std::size_t index;
    float value;
    std::string_view text;
  };
  // Toggles switch at 0.5, which already counts as On. Stepped values outside the range take the
  // nearest end's label: Stereo 7 becomes 2, Linked, and -3 becomes 0, Mono.
  const Case cases[] = {
      {param::GAIN, 0, "0.0 dB"},
      {param::GAIN, 12.34f, "12.3 dB"},
      {param::GAIN, -4, "-4.0 dB"},  // without a display map the value is printed as given
      {param::BIT_DEPTH, 4, "4.0 bits"},
      {param::MIX, 100, "100 %"},
      {param::DECAY, 115, "115 ms"},
      {param::GAMMA, 0, "1.00"},
      {param::GAMMA, 1, "10.00"},
      {param::GAMMA, -1, "0.10"},
      {param::GAMMA, 7, "10.00"},  // the display map sees the clamped value
      {param::AUTO_GAIN, 1, "On"},
      {param::AUTO_GAIN, 0.4f, "Off"},
      {param::AUTO_GAIN, 0.5f, "On"},
      {param::DETECT, 1, "Range"},
      {param::STEREO, 7, "Linked"},
      {param::STEREO, -3, "Mono"},
      {param::CRUSH_MODE, 1, "Symmetric"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PARAMS[c.index].format(c.value), c.text) << PARAMS[c.index].name << " " << c.value;
  }
}

TEST(Params, ParsesTypedText) {
  struct Case {
    std::size_t index;
    std::string_view text;
    std::optional<float> value;
  };
  // Numbers are clamped to the range, so -3 dB gives 0. Reading stops at the first character that
  // is not part of a plain number, so 1e3 gives 1. Labels match in any case and with blanks around
  // them. Text with no number or label gives no value, and so does inf, although -inf means the
  // minimum.
  const Case cases[] = {
      {param::GAIN, "+12.5dB", 12.5f},
      {param::GAIN, "-3", 0.0f},
      {param::GAIN, ".", std::nullopt},
      {param::DECAY, "250ms", 250.0f},
      {param::DECAY, "250 ms", 250.0f},
      {param::DECAY, "1e3", 1.0f},
      {param::DECAY, "ms", std::nullopt},
      {param::STEREO, "linked", 2.0f},
      {param::STEREO, "1", 1.0f},
      {param::CRUSH_MODE, "  SYMMETRIC  ", 1.0f},
      {param::AUTO_GAIN, "on", 1.0f},
      {param::AUTO_GAIN, "2", 1.0f},
      {param::GAMMA, "-inf", -1.0f},
      {param::GAMMA, "-INF", -1.0f},
      {param::GAMMA, "inf", std::nullopt},
      {param::GAMMA, "0", -1.0f},  // gamma 0 is raised to 1e-6, then clamped
  };
  for (const Case& c : cases) {
    // Compares optionals, so refused text is distinct from a parsed 0.
    EXPECT_EQ(PARAMS[c.index].parse(c.text), c.value) << PARAMS[c.index].name << " '" << c.text << "'";
  }
  const auto gamma = PARAMS[param::GAMMA].parse("2.5");
  ASSERT_TRUE(gamma);
  // The user types the displayed gamma and gets the knob value back: log10(2.5) is 0.39794.
  EXPECT_NEAR(*gamma, 0.39794f, 1e-5f);
}

TEST(Params, TapersPlaceTheirCentres) {
  const auto& bits = PARAMS[param::BIT_DEPTH];
  // With a range of 1 to 16 and centre 4 the taper is logarithmic, value = 16^position, so each
  // doubling is a quarter of the travel.
  EXPECT_FLOAT_EQ(bits.normalize(4), 0.5f);
  EXPECT_FLOAT_EQ(bits.normalize(2), 0.25f);
  EXPECT_FLOAT_EQ(bits.normalize(8), 0.75f);
  const auto& decay = PARAMS[param::DECAY];
  // Decay follows 5000^position: ln(115) / ln(5000) is 0.5571, and 5000^0.25 is 8.41.
  EXPECT_NEAR(decay.normalize(115), 0.5571f, 1e-4f);
  EXPECT_NEAR(decay.denormalize(0.25f), 8.41f, 0.01f);
  EXPECT_NEAR(decay.denormalize(0.75f), 594.6f, 0.1f);
  EXPECT_FLOAT_EQ(decay.denormalize(0.5f), DECAY_CENTRE);
  // The ends are compared exactly, so rounding in the taper must not leave them just short of 0 or
  // 1.
  EXPECT_EQ(decay.normalize(1), 0.0f);
  EXPECT_EQ(decay.normalize(5000), 1.0f);
  const auto& smoothing = PARAMS[param::SMOOTHING];
  // Smoothing starts at 0, where a pure logarithm is impossible, so its curve is shifted: value =
  // (16^position - 1) * 100 / 15. That gives 6.667 at 0.25, 20 at 0.5 and 46.667 at 0.75.
  EXPECT_FLOAT_EQ(smoothing.normalize(20), 0.5f);
  EXPECT_NEAR(smoothing.denormalize(0.25f), 6.667f, 0.001f);
  EXPECT_NEAR(smoothing.denormalize(0.75f), 46.667f, 0.001f);
  const auto& gamma = PARAMS[param::GAMMA];
  EXPECT_FLOAT_EQ(gamma.normalize(0), 0.5f);
}

TEST(Params, DefaultsSurviveARoundTripThroughPosition) {
  for (const auto& spec : PARAMS) {
    // The tolerance is a thousandth of each range, so it is 0.002 for Gamma but about 5 ms for
    // Decay.
    EXPECT_NEAR(spec.denormalize(spec.normalize(spec.default_value)), spec.default_value,
                1e-3f * (spec.max - spec.min))
        << spec.name;
  }
}

}  // namespace
}  // namespace quenbury
