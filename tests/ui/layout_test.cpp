/*
 * Checks the layout queries against one small fixed layout: dense ids, hit testing, page
 * visibility, group lookup and tab order. Part of this happens at compile time through
 * static_assert, the rest in tests that share the same constexpr arrays. Expected values are ids
 * and group indexes, which follow from array positions, so inserting or moving an entry changes
 * the results of several tests.
 */
#include "ui/layout.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

using namespace quillframe;

namespace {

// Each id equals its array index, as has_dense_ids requires, and later entries lie on top of
// earlier ones. Some rectangles overlap on purpose: "low" and "high" share the square from 25 to
// 50, "scope" covers "under_scope", and the two paged controls occupy the same place on different
// pages.
constexpr Control CONTROLS[] = {
    {{0, 0, 50, 50}, "low", nullptr, ControlKind::knob(), 0},
    {{25, 25, 50, 50}, "high", nullptr, ControlKind::knob(), 1},
    {{100, 0, 50, 50}, "under_scope", nullptr, ControlKind::button(), 2},
    {{100, 0, 50, 50}, "scope", nullptr, ControlKind::scope(), 3},
    {{200, 0, 50, 50}, "meter", nullptr, ControlKind::meter(), 4},
    {{300, 0, 50, 50}, "first_page", nullptr, ControlKind::knob(), 5, ControlPage{0, 0}},
    {{300, 0, 50, 50}, "second_page", nullptr, ControlKind::fader(), 6, ControlPage{0, 1}},
    {{400, 0, 20, 20}, "tab_b", nullptr, ControlKind::tab(1, "main"), 7},
    {{420, 0, 20, 20}, "tab_a", nullptr, ControlKind::tab(0, "main"), 8},
    {{440, 0, 20, 20}, "tab_c", nullptr, ControlKind::tab(1, "main"), 9},
    {{460, 0, 20, 20}, "tab_other", nullptr, ControlKind::tab(0, "other"), 10},
    {{480, 0, 20, 20}, "radio", nullptr, ControlKind::radio(0, "main"), 11},
};

// Index 2 repeats the name of index 0, so that lookup by name and tab listing by index can be told
// apart.
constexpr PageGroup GROUPS[] = {
    {"main", {}, {300, 0, 50, 50}},
    {"other", {}, {0, 0, 10, 10}},
    {"main", {}, {0, 0, 10, 10}},
};

constexpr Layout LAYOUT{CONTROLS, GROUPS, {500, 100}};

// The layout is usable as compile-time data.
static_assert(LAYOUT.has_dense_ids());
static_assert(LAYOUT.controls[1].name == "high");
static_assert(LAYOUT.controls[7].kind.name() == "tab");
// Equality covers the number and the group name as well as the code.
static_assert(ControlKind::radio(2, "a") != ControlKind::radio(3, "a"));
static_assert(ControlKind::tab(1, "a") != ControlKind::tab(1, "b"));

// The entry at index 1 has id 2, so the ids are unique and ascending but not dense.
constexpr Control GAPPED[] = {
    {{0, 0, 1, 1}, "a", nullptr, ControlKind::knob(), 0},
    {{0, 0, 1, 1}, "b", nullptr, ControlKind::knob(), 2},
};
static_assert(!Layout{GAPPED, {}, {1, 1}}.has_dense_ids());

TEST(ControlKind, NamesFollowTheCodes) {
  // The order has to follow the numeric codes, since position i is compared with the code itself:
  // knob is 0 and tab is 12.
  const std::vector<ControlKind> kinds = {
      ControlKind::knob(),   ControlKind::fader(),  ControlKind::selector(),
      ControlKind::toggle(), ControlKind::button(), ControlKind::dropdown(),
      ControlKind::preset(), ControlKind::action(), ControlKind::scope(),
      ControlKind::meter(),  ControlKind::canvas(), ControlKind::radio(1, "g"),
      ControlKind::tab(2, "g")};
  const std::vector<std::string_view> names = {"knob",   "fader", "selector", "toggle", "button",
                                               "dropdown", "preset", "action", "scope", "meter",
                                               "canvas", "radio", "tab"};
  // Stops before the loop if the lists differ in length, as names[i] is read for each kind.
  ASSERT_EQ(kinds.size(), names.size());
  for (std::size_t i = 0; i < kinds.size(); ++i) {
    EXPECT_EQ(static_cast<std::size_t>(kinds[i].code), i);
    EXPECT_EQ(kinds[i].name(), names[i]);
    EXPECT_EQ(kinds[i].is_display_only(), names[i] == "scope" || names[i] == "meter");
  }
}

struct HitCase {
  // Indexed by page group: shown[0] is the current page of group 0. A group without an entry
  // counts as being on page 0.
  std::vector<std::uint16_t> shown;
  float x, y;
  std::optional<ControlId> expected;
};

class HitTest : public testing::TestWithParam<HitCase> {};

TEST_P(HitTest, FindsTopmostShownControl) {
  const HitCase& c = GetParam();
  EXPECT_EQ(LAYOUT.hit_test_shown(c.shown, c.x, c.y), c.expected)
      << "at " << c.x << ", " << c.y;
}

// Comparisons with NaN are false, so a point with such a coordinate must lie in no control.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
const std::vector<std::uint16_t> PAGE0 = {0};
const std::vector<std::uint16_t> PAGE1 = {1};
const std::vector<std::uint16_t> NONE = {};

// Point (30, 30) lies in control 0 (0 to 50) and control 1 (25 to 75), and the later one wins.
// Point (50, 10) misses both: x = 50 is just past control 0, and control 1 starts at y = 25. With
// {7}, group 0 is on page 7, so neither the control on page 0 nor the one on page 1 can be hit.
INSTANTIATE_TEST_SUITE_P(
    Cases, HitTest,
    testing::Values(
        HitCase{NONE, 10, 10, ControlId{0}},
        HitCase{NONE, 30, 30, ControlId{1}},  // overlap: the later control wins
        HitCase{NONE, 0, 0, ControlId{0}},    // left and top edges are inside
        HitCase{NONE, 50, 10, std::nullopt},  // the right edge is outside
        HitCase{NONE, 10, 50, std::nullopt},  // the bottom edge is outside
        HitCase{NONE, 110, 10, ControlId{2}},  // through the scope to the button
        HitCase{NONE, 210, 10, std::nullopt},  // a meter alone is never hit
        HitCase{PAGE0, 310, 10, ControlId{5}}, HitCase{PAGE1, 310, 10, ControlId{6}},
        // with no entry for the group only page 0 is shown
        HitCase{NONE, 310, 10, ControlId{5}}, HitCase{{7}, 310, 10, std::nullopt},
        HitCase{NONE, NaN, 10, std::nullopt}, HitCase{NONE, 10, NaN, std::nullopt},
        HitCase{NONE, 1e30f, -1e30f, std::nullopt}));

TEST(IsShown, ControlsWithoutPageAreAlwaysShown) {
  // Both groups are on page 5, while controls 5 and 6 belong to pages 0 and 1 of group 0.
  const std::vector<std::uint16_t> pages = {5, 5};
  EXPECT_TRUE(is_shown(CONTROLS[0], pages));
  EXPECT_FALSE(is_shown(CONTROLS[5], pages));
  EXPECT_FALSE(is_shown(CONTROLS[6], pages));
}

TEST(PageGroup, FirstGroupWithTheNameWins) {
  EXPECT_EQ(LAYOUT.page_group("main"), std::uint16_t{0});
  EXPECT_EQ(LAYOUT.page_group("other"), std::uint16_t{1});
  EXPECT_EQ(LAYOUT.page_group("Main"), std::nullopt);
  EXPECT_EQ(LAYOUT.page_group(""), std::nullopt);
}

// Takes a group index, not a name. The returned views point at string literals, so they stay valid
// after the list of tabs is gone.
std::vector<std::string_view> tab_names(std::uint16_t group) {
  std::vector<std::string_view> names;
  for (const Control* tab : LAYOUT.tabs(group)) names.push_back(tab->name);
  return names;
}

TEST(Tabs, OrderedByPageThenLayout) {
  // tab_a is on page 0 and comes first although it is declared after tab_b. tab_b and tab_c share
  // page 1 and keep their array order. The radio control names the same group but isn't a tab, so
  // it is left out.
  EXPECT_EQ(tab_names(0), (std::vector<std::string_view>{"tab_a", "tab_b", "tab_c"}));
  EXPECT_EQ(tab_names(1), (std::vector<std::string_view>{"tab_other"}));
  // the third group shares the first one's name, so it lists the same tabs
  EXPECT_EQ(tab_names(2), (std::vector<std::string_view>{"tab_a", "tab_b", "tab_c"}));
  // GROUPS has indexes 0 to 2, so 3 is out of range and must give an empty list.
  EXPECT_TRUE(tab_names(3).empty());
}

}  // namespace
