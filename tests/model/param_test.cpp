// ParamSpec's conversions on small records built for the case at hand.

#include "model/param.h"

#include <gtest/gtest.h>

#include <array>
#include <clocale>
#include <cmath>
#include <limits>
#include <string>

namespace quillframe {
namespace {

// Checks how a ParamSpec turns numbers into stored values, positions from 0 to 1 and text, and
// back again. The four constexpr records below are shared by the tests; the with_ calls return
// altered copies, so a test can derive a variant without disturbing the others. The expectations
// dwell on the edges, where NaN, infinities, out-of-range input and unreadable text each have a
// fixed outcome. An inverted range has no such outcome: using one ends the process, which the
// death test at the end checks.
constexpr float INF = std::numeric_limits<float>::infinity();

constexpr std::array<std::string_view, 3> THREE = {"Low", "Mid", "High"};

constexpr ParamSpec LEVEL = ParamSpec::continuous("Level", -10, 10, 0).with_unit("dB").with_decimals(1);
constexpr ParamSpec STEPS = ParamSpec::stepped("Steps", THREE, 1);
constexpr ParamSpec FLAG = ParamSpec::toggle("Flag", 0);
// The skew value 10 sits halfway along each side of zero: position 0.75 is 10 and position 0.25 is
// -10, while the ends stay at 100 and -100.
constexpr ParamSpec WIDTH = ParamSpec::continuous("Width", -100, 100, 0).with_taper(Taper::symmetric_skew(10));

// A display pair: twice turns the stored value into the shown one and half undoes it, so their
// order in with_display matters.
float twice(float v) { return 2 * v; }
float half(float v) { return v / 2; }
float broken(float) { return std::numeric_limits<float>::quiet_NaN(); }

TEST(ParamSpec, ConstructorsSetTheDiscreteRanges) {
  static_assert(STEPS.min == 0 && STEPS.max == 2 && STEPS.is_discrete() && STEPS.label_count() == 3);
  static_assert(FLAG.max == 1 && FLAG.labels[0] == "Off" && FLAG.labels[1] == "On");
  static_assert(!LEVEL.is_discrete() && LEVEL.label_count() == 0);
  static_assert(LEVEL.id_value() == NO_PARAM_ID && LEVEL.id(7).id_value() == 7);
  static_assert(LEVEL.automatable && !LEVEL.with_automatable(false).automatable);
  // With labels the maximum is the count less one; with none it has to stay at 0 instead of going
  // below the minimum.
  constexpr ParamSpec empty = ParamSpec::stepped("Empty", {}, 0);
  static_assert(empty.min == 0 && empty.max == 0);
  EXPECT_EQ(empty.format(0), "0");  // no label to show: printed as a number
  EXPECT_EQ(empty.parse("3"), 0.0f);
}

TEST(ParamSpec, ClampRoundsDiscreteKindsHalvesAwayFromZero) {
  EXPECT_EQ(LEVEL.clamp(12), 10);
  EXPECT_EQ(LEVEL.clamp(-0.25f), -0.25f);
  // NaN compares false with everything, so it needs a defined result: the minimum.
  EXPECT_EQ(LEVEL.clamp(std::nanf("")), -10);
  EXPECT_EQ(LEVEL.clamp(-INF), -10);
  // Rounding halves to even would give 0 here.
  EXPECT_EQ(STEPS.clamp(0.5f), 1);
  EXPECT_EQ(STEPS.clamp(1.49f), 1);
  EXPECT_EQ(STEPS.clamp(7), 2);
  EXPECT_EQ(FLAG.clamp(std::nanf("")), 0);
}

TEST(ParamSpec, PositionsStayInsideTheUnitRange) {
  const ParamSpec fixed = ParamSpec::continuous("Fixed", 3, 3, 3);
  // Here max minus min is 0, so dividing by the width would give NaN or infinity; position 0 is
  // expected whatever the input.
  for (float v : {-INF, 0.0f, 3.0f, 9.0f, std::nanf("")}) EXPECT_EQ(fixed.normalize(v), 0) << v;
  EXPECT_EQ(fixed.denormalize(0.7f), 3);

  EXPECT_EQ(LEVEL.normalize(-50), 0);
  EXPECT_EQ(LEVEL.normalize(50), 1);
  EXPECT_EQ(LEVEL.normalize(std::nanf("")), 0);
  EXPECT_EQ(LEVEL.denormalize(-2), -10);
  EXPECT_EQ(LEVEL.denormalize(3), 10);
  EXPECT_EQ(LEVEL.denormalize(std::nanf("")), -10);
  EXPECT_EQ(STEPS.denormalize(0.3f), 1);  // 0.6 of a step, rounded
  EXPECT_EQ(STEPS.normalize(2), 1);
}

TEST(ParamSpec, SymmetricSkewMirrorsAroundZero) {
  EXPECT_FLOAT_EQ(WIDTH.normalize(0), 0.5f);
  EXPECT_FLOAT_EQ(WIDTH.denormalize(0.75f), 10);
  EXPECT_FLOAT_EQ(WIDTH.denormalize(0.25f), -10);
  EXPECT_EQ(WIDTH.denormalize(1), 100);
  EXPECT_EQ(WIDTH.denormalize(0), -100);
  EXPECT_NEAR(WIDTH.normalize(10), 0.75f, 1e-6f);
  EXPECT_NEAR(WIDTH.normalize(-10), 0.25f, 1e-6f);
  // The positions lie on both sides of 0.5, so both mirrored halves of the curve are taken there
  // and back.
  for (float x : {0.1f, 0.3f, 0.6f, 0.9f}) EXPECT_NEAR(WIDTH.normalize(WIDTH.denormalize(x)), x, 1e-5f);

  // A centre past half the maximum falls back to a straight line.
  const ParamSpec wide = ParamSpec::continuous("Wide", -100, 100, 0).with_taper(Taper::symmetric_skew(60));
  // 60 is more than half of 100, so the line applies: -100 + 0.75 * 200 = 50.
  EXPECT_FLOAT_EQ(wide.denormalize(0.75f), 50);
  EXPECT_FLOAT_EQ(wide.normalize(50), 0.75f);
}

TEST(ParamSpec, FormatNeverFails) {
  EXPECT_EQ(LEVEL.format(std::nanf("")), "-10.0 dB");  // shown as the value it is stored as
  // The sign bit of a NaN must not reach the text either.
  EXPECT_EQ(LEVEL.format(-std::nanf("")), "-10.0 dB");
  // Without a display map a continuous value is printed unclamped, so infinity shows; the toggle
  // below clamps first and shows its last label.
  EXPECT_EQ(LEVEL.format(INF), "inf dB");
  EXPECT_EQ(LEVEL.format(-0.04f), "-0.0 dB");
  EXPECT_EQ(STEPS.format(std::nanf("")), "Low");
  EXPECT_EQ(FLAG.format(INF), "On");

  const ParamSpec mapped = LEVEL.with_display(twice, half);
  EXPECT_EQ(mapped.format(std::nanf("")), "-20.0 dB");
  // With a map the value is clamped before it is mapped: 99 becomes 10, then 20.
  EXPECT_EQ(mapped.format(99), "20.0 dB");
  EXPECT_EQ(LEVEL.with_display(broken, half).format(1), "nan dB");

  const std::string wide = LEVEL.with_decimals(255).format(std::numeric_limits<float>::max());
  // 39 digits before the point, the point, 255 decimals and the three characters of " dB": the
  // longest text must not be cut.
  EXPECT_EQ(wide.size(), 39 + 1 + 255 + 3u);
  EXPECT_EQ(wide.substr(0, 9), "340282346");
}

TEST(ParamSpec, ParseReadsNumbersInAnyLocale) {
  // A locale with a decimal comma must not change how typed text is read.
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8") && !std::setlocale(LC_ALL, "fr_FR.UTF-8")) {
    GTEST_SKIP() << "no locale with a decimal comma installed";
  }
  EXPECT_EQ(LEVEL.parse("2.5"), 2.5f);
  EXPECT_EQ(LEVEL.parse("2,5"), 2.0f);  // the comma ends the number
  EXPECT_EQ(LEVEL.format(2.5f), "2.5 dB");
  // The locale belongs to the whole process, so it is put back for the tests that run after this
  // one.
  std::setlocale(LC_ALL, "C");
}

TEST(ParamSpec, ParseCutsTheNumberPrefix) {
  struct Case {
    std::string_view text;
    std::optional<float> value;
  };
  // Parsing first cuts a prefix of sign, digits and points, then converts all of it. "3-4" is cut
  // to "3", but "1.2.3" is cut whole and fails. A number too large for a float is refused, not
  // clamped to 10.
  const Case cases[] = {
      {"\u00A0\u3000 4.5 dB\u2003", 4.5f},  // Unicode white space around the text
      {"\t-2.", -2.0f},
      {".5", 0.5f},
      {"+.5", 0.5f},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"+", std::nullopt},
      {"-", std::nullopt},
      {"1.2.3", std::nullopt},  // not a decimal number
      {"3-4", 3.0f},            // a sign after the start ends the prefix
      {"--3", std::nullopt},
      {"inf", std::nullopt},  // infinities only through a display map
      {"nan", std::nullopt},
      {"\xFF" "5", std::nullopt},
      {"0.000000000000000000000000000000000000000000000000001", 0.0f},  // underflow reads as zero
      {"1000000000000000000000000000000000000000000000000000", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(LEVEL.parse(c.text), c.value) << "'" << c.text << "'";
}

TEST(ParamSpec, ParseGoesThroughTheDisplayMap) {
  const ParamSpec mapped = ParamSpec::continuous("Mapped", -10, 10, 0).with_display(twice, half);
  EXPECT_EQ(mapped.parse("8"), 4.0f);
  // "100" is halved to 50 and then limited to 10; clamping first would give 5.
  EXPECT_EQ(mapped.parse("100"), 10.0f);  // clamped after the map
  EXPECT_EQ(mapped.parse("-Infinity"), std::nullopt);  // half of −inf stays infinite
  // Overflowing digits are not an infinity spelled out.
  EXPECT_EQ(mapped.parse("1000000000000000000000000000000000000000000inf"), std::nullopt);
}

TEST(ParamSpec, ParseMatchesLabelsWholeAndWithoutCase) {
  EXPECT_EQ(STEPS.parse("high"), 2.0f);
  EXPECT_EQ(STEPS.parse(" MID "), 1.0f);
  EXPECT_EQ(STEPS.parse("Hig"), std::nullopt);
  // A number typed for a stepped parameter is read as an index, then rounded and clamped like any
  // other value.
  EXPECT_EQ(STEPS.parse("1.6"), 2.0f);  // rounded
  EXPECT_EQ(STEPS.parse("-1"), 0.0f);
  EXPECT_EQ(FLAG.parse("OFF"), 0.0f);
  EXPECT_EQ(FLAG.parse("On please"), std::nullopt);
}

// Building a bad range succeeds; the check runs when a conversion is called. A NaN bound must be
// caught as well, although a plain min > max comparison is false for it.
TEST(ParamSpecDeathTest, AnInvertedRangeStopsOnFirstUse) {
  const ParamSpec inverted = ParamSpec::continuous("Inverted", 2, 1, 1);
  const ParamSpec undefined = ParamSpec::continuous("Undefined", std::nanf(""), 1, 0);
  EXPECT_DEATH((void)inverted.normalize(1), "min exceeds max");
  EXPECT_DEATH((void)inverted.format(1), "min exceeds max");
  EXPECT_DEATH((void)undefined.parse("1"), "min exceeds max");
  EXPECT_DEATH((void)undefined.clamp(1), "min exceeds max");
  EXPECT_DEATH((void)undefined.denormalize(1), "min exceeds max");
}

}  // namespace
}  // namespace quillframe
