// `--preset` without a plug-in: values by the ids the plug-in reports, clamped to its ranges
// and rounded when stepped, defaults for what the preset leaves out, and the refusals.

#include "preset_values.h"

#include <gtest/gtest.h>

namespace quenbury::render {
namespace {

const std::vector<ParamInfo> PARAMS = {
    {1, "Gain", 0, 20, 0, false},
    {8, "Stereo", 0, 2, 2, true},
    {7, "Mix", 0, 100, 100, false},
};
const quillframe::AppVersion APP{"Quenbury", "0.3.1"};

TEST(PresetValues, ClampedRoundedAndDefaultedByTheReportedParameters) {
  auto values = preset_values("version = 0.3.1\nname = x\np7 = 1000\np8 = 0.6\np99 = 4\n", PARAMS, APP);
  ASSERT_TRUE(values) << values.error();
  ASSERT_EQ(values->size(), 3u);
  EXPECT_EQ((*values)[0].id, 1u);
  EXPECT_EQ((*values)[0].value, 0);    // not in the preset: the default
  EXPECT_EQ((*values)[1].value, 1);    // stepped: rounded
  EXPECT_EQ((*values)[2].value, 100);  // clamped
  EXPECT_EQ((*values)[2].name, "Mix");
}

TEST(PresetValues, Refusals) {
  EXPECT_EQ(preset_values("version = 0.2.4\nname = x\n", PARAMS, APP).error(),
            "the preset is refused: it was made by Quenbury 0.2.4; this is 0.3.1, which reads 0.3.x");
  EXPECT_TRUE(preset_values("name = x\n", PARAMS, APP));  // no version line: made by this version
  EXPECT_EQ(preset_values("product = Other\nversion = 0.3.1\nname = x\n", PARAMS, APP).error(),
            "the preset is refused: it is a Other preset, not Quenbury");
  EXPECT_EQ(preset_values("version = 0.3.1\np1 = 3\n", PARAMS, APP).error(),
            "the preset does not read: no `name = ...` line");
}

TEST(PresetValues, FactoryPresetsAreFoundByGroupAndNameInAnyCase) {
  auto text = preset_text("lo-fi/MONO CRUSH");
  ASSERT_TRUE(text) << text.error();
  EXPECT_NE(text->find("name = Mono Crush"), std::string::npos);
  EXPECT_NE(factory_list().find("Lo-Fi/Mono Crush  "), std::string::npos);
}

}  // namespace
}  // namespace quenbury::render
