// "clap.params": the ten parameters as the host sees them, values, texts both ways, and the
// flush that carries host values while the instance is inactive or not processing.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "clap_host/audio_thread.h"
#include "fixture.h"

namespace quillframe::test {
namespace {

TEST(Params, DescribesTheTenParametersInTableOrder) {
  Session s;
  // ASSERT, since the loop below relies on the count matching the table.
  ASSERT_EQ(s->param_count(), PARAM_COUNT);
  for (std::uint32_t i = 0; i < PARAM_COUNT; ++i) {
    const ParamRow& row = PARAM_ROWS[i];
    const auto info = s->info(i);
    ASSERT_TRUE(info) << i;
    EXPECT_EQ(info->id, row.id);
    EXPECT_STREQ(info->name, row.name);
    EXPECT_STREQ(info->module, "");
    EXPECT_EQ(info->cookie, nullptr);
    EXPECT_EQ(info->min_value, row.min) << row.name;
    EXPECT_EQ(info->max_value, row.max) << row.name;
    EXPECT_EQ(info->default_value, row.def) << row.name;
    // A discrete parameter carries both flags together: Auto Gain is automatable, stepped and an
    // enum, while Gain is automatable only.
    const clap_param_info_flags discrete = CLAP_PARAM_IS_STEPPED | clap_abi::PARAM_IS_ENUM;
    EXPECT_EQ(info->flags, CLAP_PARAM_IS_AUTOMATABLE | (row.discrete ? discrete : 0u)) << row.name;
  }
  // Index 10 is the first past the end; the largest index catches a bounds check done in signed
  // arithmetic.
  EXPECT_FALSE(s->info(10));
  EXPECT_FALSE(s->info(0xFFFFFFFFu));
}

TEST(Params, StartAtTheirDefaultsAndRefuseUnknownIds) {
  Session s;
  for (const ParamRow& row : PARAM_ROWS) EXPECT_EQ(s->value(row.id), row.def) << row.name;
  // Ids run from 1 to 10, so 0 and 11 are the nearest wrong ones. 0 would also be accepted by code
  // that mistook an index for an id.
  for (clap_id id : {0u, 11u, 99u, 4294967295u}) {
    EXPECT_FALSE(s->value(id)) << id;
    EXPECT_FALSE(s->text(id, 1.0)) << id;
    EXPECT_FALSE(s->parse(id, "1")) << id;
  }
}

TEST(Params, FormatValuesWithTheirUnitsAndLabels) {
  struct Case {
    clap_id id;
    double value;
    const char* text;
  };
  // Gamma is shown as ten to the power of its value: 0 reads 1.00, 0.5 reads 3.16 and 1 reads
  // 10.00. Discrete values are clamped and rounded to the nearest step, halves upwards: 0.6 is
  // Separate (1), 7 is Linked (2), and Detect at 0.5 is Range (1).
  const Case cases[] = {
      {1, 12.34, "12.3 dB"}, {1, 0.0, "0.0 dB"},    {2, 1.0, "On"},        {2, 0.0, "Off"},
      {3, 0.0, "1.00"},      {3, 1.0, "10.00"},     {3, 0.5, "3.16"},      {4, 4.0, "4.0 bits"},
      {5, 20.0, "20 %"},     {6, 1.0, "Symmetric"}, {6, 0.4, "Asymmetric"}, {7, 100.0, "100 %"},
      {8, 0.6, "Separate"},  {8, 7.0, "Linked"},    {8, -3.0, "Mono"},     {9, 115.0, "115 ms"},
      {10, 1.0, "Range"},    {10, 0.5, "Range"},    {10, 0.0, "Peak"},
      // A value outside the range reads as the value the parameter would take; doubles past
      // float's range are held to the range before they are narrowed.
      {1, 25.0, "20.0 dB"},  {1, 1e300, "20.0 dB"}, {1, -1e300, "0.0 dB"}, {9, 3.5e38, "5000 ms"},
      {5, std::nan(""), "0 %"},
  };
  Session s;
  for (const Case& c : cases) EXPECT_EQ(s->text(c.id, c.value), std::string(c.text)) << c.id << " " << c.value;
}

TEST(Params, CutTextToTheBufferAndRefuseAZeroCapacity) {
  Session s;
  // The capacity counts the terminator: 4 leaves room for three characters, 1 for an empty but
  // successful text, and 8 just fits the seven of "12.3 dB".
  EXPECT_EQ(s->text(1, 12.34, 4), std::string("12."));
  EXPECT_EQ(s->text(8, 1.0, 5), std::string("Sepa"));
  EXPECT_EQ(s->text(1, 12.34, 1), std::string(""));
  EXPECT_EQ(s->text(1, 12.34, 8), std::string("12.3 dB"));
  // With capacity 0 there is no room even for the terminator, so the call must fail and leave the
  // buffer as it was.
  char untouched[4] = {'x', 'x', 'x', 'x'};
  EXPECT_FALSE(s->params()->value_to_text(s->clap(), 1, 12.34, untouched, 0));
  EXPECT_EQ(untouched[0], 'x');
}

TEST(Params, FormatAnyValueIntoATerminatedText) {
  Session s;
  for (const ParamRow& row : PARAM_ROWS) {
    for (double v : {std::nan(""), std::numeric_limits<double>::infinity(), -1e300, 1e300, 1e-300}) {
      for (std::uint32_t capacity : {1u, 3u, 64u}) {
        const auto text = s->text(row.id, v, capacity);
        if (!text) continue;  // refusing is fine; a text must fit
        // Strictly less, because the terminator needs one of the bytes: at capacity 1 only an
        // empty text passes.
        EXPECT_LT(text->size(), capacity) << row.name << " " << v;
        EXPECT_EQ(text->find('<'), std::string::npos) << row.name << " " << v << ": " << *text;
      }
    }
  }
}

TEST(Params, ParseTypedText) {
  struct Case {
    clap_id id;
    const char* text;
    double value;
  };
  // Exponents are not read: "1e3" stops at the e and gives 1, not 1000. Numbers outside the range
  // are clamped, so "-3" dB becomes 0 and "2" for Auto Gain becomes 1. Labels match in any case
  // and with spaces around them, and a unit may follow with or without a space.
  const Case cases[] = {
      {9, "250ms", 250.0},  {9, "250 ms", 250.0},  {9, "1e3", 1.0},     {2, "On", 1.0},
      {2, "on", 1.0},       {2, "ON", 1.0},        {2, "2", 1.0},       {6, " SYMMETRIC ", 1.0},
      {1, "+12.5dB", 12.5}, {1, "-3", 0.0},        {1, " 7", 7.0},      {8, "linked", 2.0},
      {8, "1", 1.0},        {3, "-inf", -1.0},     {10, "peak", 0.0},   {7, "55.5 %", 55.5},
  };
  Session s;
  for (const Case& c : cases) {
    const auto parsed = s->parse(c.id, c.text);
    ASSERT_TRUE(parsed) << c.id << " '" << c.text << "'";
    EXPECT_EQ(*parsed, c.value) << c.id << " '" << c.text << "'";
  }
  // Typed text is in displayed units, so parsing undoes the power of ten: log10(2.5) is about
  // 0.398. The tolerance allows for rounding in single precision.
  const auto gamma = s->parse(3, "2.5");
  ASSERT_TRUE(gamma);
  EXPECT_NEAR(*gamma, std::log10(2.5), 1e-6);
}

TEST(Params, RefuseTextThatSaysNothing) {
  Session s;
  struct Case {
    clap_id id;
    const char* text;
  };
  // A unit without a number is not a value. The last two are not valid UTF-8; "Link" followed by a
  // cut-off sequence must not pass for a shortened "Linked".
  for (const Case& c : {Case{1, "."}, Case{1, ""}, Case{1, "dB"}, Case{9, "ms"}, Case{3, "inf"},
                        Case{2, "maybe"}, Case{1, "\xff\xfe"}, Case{8, "Link\xc3"}}) {
    EXPECT_FALSE(s->parse(c.id, c.text)) << c.id << " '" << c.text << "'";
  }
}

TEST(Params, FlushWhileInactiveReachesEditorAndNextActivation) {
  Session s;
  InputEvents in;
  // Id 11 does not exist and sits in the middle on purpose: it is skipped, and the event after it
  // still applies, with 7 clamped to 2.
  in.value(4, 16.0).value(7, 100.0).value(11, 3.0).value(8, 7.0);
  OutputEvents out;
  s->flush(in, out);
  EXPECT_EQ(s->value(4), 16.0);
  EXPECT_EQ(s->value(8), 2.0) << "clamped";
  EXPECT_TRUE(out.events().empty());

  // The engine starts from the flushed values: 16 bits from the first sample, no ramp from 4.
  s.start();
  const Played played = play(*s, {{64, {}}});
  // Splitting -1 to 1 into 16 bits gives steps of about 0.00003, well inside the tolerance, while
  // 4 bits gives steps of 0.125. A start at the default depth would therefore show in the first
  // frames.
  for (std::uint32_t f = 0; f < 64; ++f)
    ASSERT_NEAR(played.channels[0][f], test_signal(0, f), 1e-3) << "frame " << f;
}

TEST(Params, FlushWhileActiveOnTheAudioThread) {
  Session s;
  ASSERT_TRUE(s->activate());
  AudioThread audio;
  InputEvents in;
  in.value(4, 16.0).value(1, 50.0);
  OutputEvents out;
  // While the instance is active a flush belongs to the audio thread, even though processing has
  // not started. The values are read back on the main thread afterwards, with a Gain of 50 clamped
  // to 20.
  audio.run([&] { s->flush(in, out); });
  EXPECT_EQ(s->value(4), 16.0);
  EXPECT_EQ(s->value(1), 20.0);
  EXPECT_TRUE(out.events().empty());
  s->deactivate();
  EXPECT_EQ(s->value(4), 16.0) << "deactivation keeps the values";
}

}  // namespace
}  // namespace quillframe::test
