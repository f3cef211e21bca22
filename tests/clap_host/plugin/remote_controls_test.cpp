// "clap.remote-controls": three pages a controller maps its knobs to, each naming real
// parameters from left to right across the faceplate, together every parameter once.

#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "clap/clap_api_controls.h"
#include "fixture.h"
#include "quenbury/layout.h"

namespace quillframe::test {
namespace {

// The name is expected as both the page name and the section name. The parameters stand in slot
// order from slot 0, and the slots after them must be empty.
struct ExpectedPage {
  const char* name;
  std::vector<std::string> params;
};

const std::array<ExpectedPage, 3> PAGES = {{
    {"Drive", {"Gain", "Auto Gain", "Detect", "Decay"}},
    {"Crush", {"Gamma", "Bit Depth", "Smoothing", "Crush Mode"}},
    {"Output", {"Stereo", "Mix"}},
}};

std::string name_of(const Session& s, clap_id id) {
  for (std::uint32_t i = 0; i < s->param_count(); ++i) {
    if (auto info = s->info(i); info && info->id == id) return info->name;
  }
  // An unknown id becomes a readable text, so the comparison of names fails with the id in view.
  return "(no parameter " + std::to_string(id) + ")";
}

// The left edge of the faceplate control of a parameter: each is named as its parameter is, in
// lower case with "_" for spaces ("Bit Depth" is bit_depth).
float faceplate_x(const std::string& param_name) {
  std::string control_name;
  for (char c : param_name) control_name += c == ' ' ? '_' : static_cast<char>(std::tolower(c));
  for (const auto& control : quenbury::CONTROLS) {
    if (control.name == control_name) return control.rect.x;
  }
  ADD_FAILURE() << "no control for " << param_name;
  return 0;
}

TEST(RemoteControls, ThreePagesNameEveryParameterOnceInTheFaceplatesOrder) {
  Session s;
  const auto* remote = s->extension<clap_abi::PluginRemoteControls>(clap_abi::EXT_REMOTE_CONTROLS);
  ASSERT_NE(remote, nullptr);
  EXPECT_EQ(s->extension<clap_abi::PluginRemoteControls>(clap_abi::EXT_REMOTE_CONTROLS_COMPAT), remote);
  ASSERT_EQ(remote->count(s->clap()), PAGES.size());

  std::set<clap_id> seen;
  std::set<clap_id> page_ids;
  for (std::uint32_t p = 0; p < PAGES.size(); ++p) {
    clap_abi::RemoteControlsPage page;
    // The page is filled with junk first, so a field that get leaves unwritten shows up. In a
    // zeroed page, a forgotten is_for_preset would pass as false.
    std::memset(&page, 0xAB, sizeof page);
    ASSERT_TRUE(remote->get(s->clap(), p, &page)) << s.host.log_text();
    EXPECT_STREQ(page.page_name, PAGES[p].name);
    EXPECT_STREQ(page.section_name, PAGES[p].name);
    EXPECT_FALSE(page.is_for_preset);
    EXPECT_TRUE(page_ids.insert(page.page_id).second) << "page ids are distinct";
    std::vector<std::string> names;
    for (std::uint32_t slot = 0; slot < clap_abi::REMOTE_CONTROLS_COUNT; ++slot) {
      const clap_id id = page.param_ids[slot];
      // "Output" names two parameters, so from slot 2 on get has to write the invalid id itself;
      // the junk bytes don't amount to it.
      if (slot >= PAGES[p].params.size()) {
        EXPECT_EQ(id, CLAP_INVALID_ID) << PAGES[p].name << " slot " << slot;
        continue;
      }
      names.push_back(name_of(s, id));
      EXPECT_TRUE(seen.insert(id).second) << name_of(s, id) << " is on two pages";
      if (slot > 0) {
        // The previous name is there to compare with, because filled slots come first and each has
        // pushed one name. Strictly less: two controls at the same left edge would fail.
        EXPECT_LT(faceplate_x(names[slot - 1]), faceplate_x(names[slot])) << PAGES[p].name << " slot " << slot;
      }
    }
    EXPECT_EQ(names, PAGES[p].params);
  }
  // The set holds distinct ids only, so this size, together with the check for repeats above,
  // shows that no parameter was left out.
  EXPECT_EQ(seen.size(), PARAM_COUNT);
}

TEST(RemoteControls, APageThatIsNotThereIsRefused) {
  Session s;
  const auto* remote = s->extension<clap_abi::PluginRemoteControls>(clap_abi::EXT_REMOTE_CONTROLS);
  ASSERT_NE(remote, nullptr);
  clap_abi::RemoteControlsPage page{};
  // The pages are 0 to 2, so 3 is the first index past the end. The null page is tried with an
  // index that exists, which leaves the pointer as the only reason to refuse.
  EXPECT_FALSE(remote->get(s->clap(), 3, &page));
  EXPECT_FALSE(remote->get(s->clap(), 0, nullptr));
  EXPECT_TRUE(s.host.logged("no such page")) << s.host.log_text();
}

}  // namespace
}  // namespace quillframe::test
