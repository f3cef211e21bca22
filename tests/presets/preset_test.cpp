// Preset text: the writer's lines and remarks, the reader's rules and every message word for
// word, capture and values_for.

#include "presets/preset.h"

#include <gtest/gtest.h>

#include <cmath>

#include "presets/preset_table.h"

namespace quillframe {
namespace {

using testing::PRESET_TABLE;

// Follows a preset between its three forms. to_text writes the fields and one line per value,
// Preset::parse reads such text back or gives a message, and values_for turns the pairs of id and
// number into one float per parameter of a table. Reading keeps the pairs as they stand, unknown
// ids and repeats included; clamping, rounding and defaults come in only with values_for. capture
// goes the other way, from a table's values to pairs.
TEST(PresetText, WritesHeaderFieldsAndValuesWithRemarks) {
  Preset preset;
  preset.name = "Dusty\nTape ";
  preset.product = "Quenbury";
  preset.version = "0.3.1";
  preset.category = "Lo-fi";
  preset.author = " \n ";  // one-line form empty: not written
  // Lines follow the order of the pairs, so p8 comes before p7. A toggle or stepped value gets its
  // label in the remark, such as 2 for Linked, and id 99, which the table lacks, is written
  // without a remark.
  preset.values = {{1, 3.5f}, {2, 1.0f}, {8, 2.0f}, {7, 70.71068f}, {99, 0.1f}};
  EXPECT_EQ(preset.to_text(PRESET_TABLE),
            "# quillframe preset\n"
            "format = 1\n"
            "product = Quenbury\n"
            "version = 0.3.1\n"
            "name = Dusty Tape\n"
            "category = Lo-fi\n"
            "p1 = 3.5  # Gain\n"
            "p2 = 1  # Auto Gain: On\n"
            "p8 = 2  # Stereo: Linked\n"
            "p7 = 70.71068  # Mix\n"
            "p99 = 0.1\n");
}

TEST(PresetText, NameOfOnlyBlanksIsWrittenEmpty) {
  Preset preset;
  preset.name = "  \r\n  ";
  // The name line is written even when empty, because the reader refuses a text without one; other
  // empty fields can be left out.
  EXPECT_EQ(preset.to_text(PRESET_TABLE), "# quillframe preset\nformat = 1\nname = \n");
}

TEST(PresetText, OneLine) {
  // The pair \r\n counts as one break and gives one space.
  EXPECT_EQ(one_line("a\nb\r\nc"), "a b c");
  // Each line is trimmed before joining and blank lines are dropped, so no double spaces arise.
  EXPECT_EQ(one_line("  lead  \n\n  pad "), "lead pad");
  EXPECT_EQ(one_line("\n \r "), "");
}

TEST(PresetText, WrittenTextReadsBackTheSamePreset) {
  Preset preset;
  preset.name = "Lead #2";
  // A # in a text field is part of the text. Only lines with numbers have remarks cut off, or this
  // comment would come back as "bright".
  preset.comment = "bright # and loud";
  // The first number needs enough digits written to read back as the same float. Id 3 isn't in the
  // table, yet its pair has to survive.
  preset.values = {{1, 12.345678f}, {8, 0.0f}, {3, -0.0f}};
  auto again = Preset::parse(preset.to_text(PRESET_TABLE));
  ASSERT_TRUE(again) << again.error();
  EXPECT_EQ(*again, preset);
}

struct ReadCase {
  const char* text;
  const char* error;  // nullptr: reads
};

TEST(PresetText, ReadingRulesAndMessages) {
  const ReadCase cases[] = {
      {"name = x", nullptr},
      {"name =", nullptr},
      {"\xEF\xBB\xBFname = x", nullptr},
      {"format = +1\nname = x", nullptr},
      {"p+3 = 0.5\nname = x", nullptr},
      {"name = x\r\np3 = 0.5  # Gamma\r\n", nullptr},
      {"format = 2\nname = x", "line 1: preset format \"2\" is not supported (this build reads format 1)"},
      {"format = -1\nname = x", "line 1: preset format \"-1\" is not supported (this build reads format 1)"},
      {"format = 1.0\nname = x", "line 1: preset format \"1.0\" is not supported (this build reads format 1)"},
      {"\n# only a remark\nname = x\ngain 3", "line 4: expected `key = value`, found \"gain 3\""},
      {"name = x\np-3 = 1",
       "line 2: unknown key \"p-3\" (expected `format`, `product`, `version`, `name`, `category`, `author`, "
       "`comment` or `p<id>`)"},
      {"P1 = 1\nname = x",
       "line 1: unknown key \"P1\" (expected `format`, `product`, `version`, `name`, `category`, `author`, "
       "`comment` or `p<id>`)"},
      {"p = 1\nname = x",
       "line 1: unknown key \"p\" (expected `format`, `product`, `version`, `name`, `category`, `author`, "
       "`comment` or `p<id>`)"},
      {"= 1\nname = x",
       "line 1: unknown key \"\" (expected `format`, `product`, `version`, `name`, `category`, `author`, "
       "`comment` or `p<id>`)"},
      {"p4294967296 = 1\nname = x",
       "line 1: unknown key \"p4294967296\" (expected `format`, `product`, `version`, `name`, `category`, "
       "`author`, `comment` or `p<id>`)"},
      {"name = x\np1 = loud", "line 2: \"loud\" is not a number"},
      {"name = x\np1 = nan", "line 2: \"nan\" is not a number"},
      {"name = x\np1 = 0x10", "line 2: \"0x10\" is not a number"},
      {"name = x\np1 =", "line 2: \"\" is not a number"},
      {"p1 = 1", "no `name = ...` line"},
      {"", "no `name = ...` line"},
  };
  for (const ReadCase& c : cases) {
    const auto read = Preset::parse(c.text);
    if (c.error == nullptr) {
      // The message is asked for only when reading failed, since a text that reads has none.
      EXPECT_TRUE(read) << c.text << ": " << (read ? "" : read.error());
    } else {
      ASSERT_FALSE(read) << c.text;
      EXPECT_EQ(read.error(), c.error) << c.text;
    }
  }
}

TEST(PresetText, TextFieldsKeepRemarksAndLaterLinesWin) {
  auto read = Preset::parse(
      "name = First\nname = Lead #2\ncomment = a = b # c\np3 = 0.5 # x = y\np3 = 0.7\nproduct =  Q \nauthor=me");
  ASSERT_TRUE(read) << read.error();
  EXPECT_EQ(read->name, "Lead #2");
  EXPECT_EQ(read->comment, "a = b # c");
  EXPECT_EQ(read->product, "Q");
  EXPECT_EQ(read->author, "me");
  // Unlike the text fields, where the last line replaces the earlier one, both pairs for p3 are
  // kept in order.
  EXPECT_EQ(read->values, (std::vector<std::pair<std::uint32_t, float>>{{3, 0.5f}, {3, 0.7f}}));
}

TEST(PresetValues, ClampedRoundedAndDefaulted) {
  auto read = Preset::parse("name = x\np7 = 1000\np2 = 0.6\np1 = 1e39\np1 = 5\np8 = -inf\np55 = 3");
  ASSERT_TRUE(read) << read.error();
  // For a repeated id the first pair counts: 1e39 is beyond the range of a float and is clamped to
  // Gain's 20, and the later 5 is ignored. Mix goes from 1000 to 100, the toggle from 0.6 to 1,
  // Stereo from -inf to 0, and p55 matches no parameter.
  EXPECT_EQ(read->values_for(PRESET_TABLE), (std::vector<float>{20, 1, 100, 0}));

  auto empty = Preset::parse("name = x");
  ASSERT_TRUE(empty);
  // Without pairs each parameter takes the default from its table entry.
  EXPECT_EQ(empty->values_for(PRESET_TABLE), (std::vector<float>{0, 0, 100, 2}));
}

TEST(PresetValues, CaptureIsOnePairPerParameterInTableOrder) {
  // Values are matched to parameters by position, so they must be in table order; the ids come
  // from the table.
  const std::vector<float> values = {3, 1, 50, 0};
  const Preset preset = Preset::capture("Now", PRESET_TABLE, values);
  EXPECT_EQ(preset.name, "Now");
  EXPECT_EQ(preset.values, (std::vector<std::pair<std::uint32_t, float>>{{1, 3}, {2, 1}, {7, 50}, {8, 0}}));
  EXPECT_FALSE(preset.product || preset.version || preset.category || preset.author || preset.comment);
  EXPECT_EQ(preset.values_for(PRESET_TABLE), values);
}

}  // namespace
}  // namespace quillframe
