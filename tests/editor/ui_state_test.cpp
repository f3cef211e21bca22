// The editor's texts in the host state: pages and the preset session written as key and value
// pairs, restored from pairs of any content without ever failing.

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>

#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "model/unbound.h"
#include "ui/raster.h"

namespace quillframe {
namespace {

using testing::FakeLink;
using testing::LinkRecord;

// Writes an editor's shown pages and preset session out as key and value pairs, feeds pairs back
// in and compares. States are made with or without page groups. The factory list is not part of
// the pairs, so a test sets it on the state before it restores a factory place. A restore starts
// from cleared preset fields and takes the pairs in order, and a pair it cannot use is passed
// over.
constexpr std::array<ParamSpec, 1> TABLE = {ParamSpec::continuous("Level", 0, 1, 0).id(1)};

constexpr Raster PAGE{};
// The same raster three times, as only the number of pages counts here: tabs has pages 0 to 2,
// side has 0 and 1.
constexpr std::array<const Raster*, 3> THREE_PAGES = {&PAGE, &PAGE, &PAGE};
constexpr std::array<const Raster*, 2> TWO_PAGES = {&PAGE, &PAGE};
// The order sets the index for show_page and pages(), 0 for tabs and 1 for side, and also the
// order of the written pairs.
constexpr std::array<PageGroup, 2> GROUPS = {{
    {"tabs", THREE_PAGES, {0, 0, 100, 50}},
    {"side", TWO_PAGES, {0, 50, 100, 50}},
}};
constexpr std::array<Control, 1> CONTROLS = {{{{0, 0, 10, 10}, "scope", nullptr, ControlKind::scope(), 0}}};
constexpr Layout PAGED{CONTROLS, GROUPS, {100, 100}};
constexpr Layout FLAT{CONTROLS, {}, {100, 100}};

// The first text of each entry is the group that a factory place is looked up by.
constexpr std::array<FactoryPreset, 2> FACTORY = {{
    {"Basses", "Deep", "# quillframe preset\n"},
    {"Leads", "Bright", "# quillframe preset\n"},
}};

EditorState make(const Layout& layout) {
  Bindings list;
  list.push_back(std::make_unique<Unbound>());
  return EditorState(layout, TABLE, std::move(list), std::make_unique<FakeLink>(std::make_shared<LinkRecord>()));
}

TEST(UiState, AFreshStateWritesNothingButItsPages) {
  EXPECT_TRUE(make(FLAT).ui_state().empty());
  // Pages are written even at 0, while preset fields that are not set leave no pair.
  EXPECT_EQ(make(PAGED).ui_state(), (UiPairs{{"page.tabs", "0"}, {"page.side", "0"}}));
}

TEST(UiState, EveryKeyRoundTrips) {
  EditorState source = make(PAGED);
  source.show_page(0, 2);
  source.show_page(1, 1);
  // Quotes, line breaks, = and # go into the pairs as they are, without escaping.
  source.presets().name = "Crunchy \"one\"\nwith a line";
  source.presets().comment = "ä comment, = and #";
  source.presets().factory = FACTORY;
  source.presets().place = Place::factory("Leads");
  source.presets().modified = true;
  const UiPairs pairs = source.ui_state();
  EXPECT_EQ(pairs, (UiPairs{{"page.tabs", "2"},
                            {"page.side", "1"},
                            {"preset.name", "Crunchy \"one\"\nwith a line"},
                            {"preset.comment", "ä comment, = and #"},
                            {"preset.place", "factory:Leads"},
                            {"preset.modified", "1"}}));

  EditorState target = make(PAGED);
  // Must come before the restore: factory:Leads is looked up in this list, and without it the
  // place would come back unset.
  target.presets().factory = FACTORY;
  target.restore_ui_state(pairs);
  EXPECT_EQ(target.ui_state(), pairs);
  // The restore moved tabs from 0 to 2 and side from 0 to 1, which the flag reports.
  EXPECT_TRUE(target.take_pages_changed());

  // The two user forms, without a group and with one. The target is reused, so each restore also
  // has to replace the place left by the one before.
  for (const auto& place : {Place::user(), Place::user("Drums")}) {
    source.presets().place = place;
    target.restore_ui_state(source.ui_state());
    EXPECT_EQ(target.presets().place, place);
  }
}

TEST(UiState, RestoringClearsWhatThePairsDoNotSet) {
  EditorState state = make(FLAT);
  state.presets().name = "Old";
  state.presets().comment = "old";
  state.presets().place = Place::user();
  state.presets().modified = true;
  // The only pair carries something other than the 1 that ui_state writes, so even modified ends
  // up false instead of keeping its old true.
  state.restore_ui_state({{"preset.modified", "yes"}});
  EXPECT_EQ(state.presets().name, std::nullopt);
  EXPECT_EQ(state.presets().comment, std::nullopt);
  EXPECT_EQ(state.presets().place, std::nullopt);
  EXPECT_FALSE(state.presets().modified);
}

TEST(UiState, PlacesNeedAKnownFactoryGroupOrAUserPrefix) {
  EditorState state = make(FLAT);
  const auto place_after = [&](std::string value) {
    // Each call clears the place first, so no case can pass on the result of the one before.
    state.restore_ui_state({{"preset.place", value}});
    return state.presets().place;
  };
  EXPECT_EQ(place_after("factory:Leads"), std::nullopt);  // no store, no factory list
  state.presets().factory = FACTORY;
  EXPECT_EQ(place_after("factory:Leads"), Place::factory("Leads"));
  // Not in the factory list. The empty group in the next case fails the same way.
  EXPECT_EQ(place_after("factory:Pads"), std::nullopt);
  EXPECT_EQ(place_after("factory:"), std::nullopt);
  EXPECT_EQ(place_after("user:"), Place::user());
  // Unlike factory groups, user groups are not looked up: Kits is kept though nothing here lists
  // it.
  EXPECT_EQ(place_after("user:Kits"), Place::user("Kits"));
  // The prefix is matched by case.
  EXPECT_EQ(place_after("User:Kits"), std::nullopt);
  EXPECT_EQ(place_after(""), std::nullopt);
  state.restore_ui_state({{"preset.place", "user:A"}, {"preset.place", "user:B"}});
  EXPECT_EQ(state.presets().place, Place::user("B"));  // the later pair wins
}

TEST(UiState, PagePairsNeedAGroupAPlainNumberAndAnExistingPage) {
  struct Case {
    std::string key;
    std::string value;
    std::uint16_t tabs;  // the tabs page afterwards
  };
  // Digits may have a plus sign or leading zeros, so +2 and 002 both give 2. Page 3 is one past
  // the last of three, and 70000 is more than 16 bits hold. A space, a minus or a trailing letter
  // voids the whole value, and group names are matched by case.
  const std::array<Case, 12> cases = {{
      {"page.tabs", "+2", 2},
      {"page.tabs", "1", 1},
      {"page.tabs", "002", 2},
      {"page.tabs", "3", 0},
      {"page.tabs", "2x", 0},
      {"page.tabs", "-1", 0},
      {"page.tabs", "+", 0},
      {"page.tabs", "", 0},
      {"page.tabs", "70000", 0},
      {"page.tabs", " 1", 0},
      {"page.Tabs", "1", 0},
      {"page.nothing", "1", 0},
  }};
  for (const Case& c : cases) {
    EditorState state = make(PAGED);
    // The two extra pairs come after the tested one and must neither undo it nor land on some
    // group; the key with an empty group name would show up as a changed side page.
    state.restore_ui_state({{c.key, c.value}, {"unknown.key", "1"}, {"page.", "1"}});
    EXPECT_EQ(state.pages()[0], c.tabs) << c.key << " = " << c.value;
    EXPECT_EQ(state.pages()[1], 0);
  }
  EditorState flat = make(FLAT);
  // A layout without groups ignores page pairs and has none to write.
  flat.restore_ui_state({{"page.tabs", "1"}});
  EXPECT_TRUE(flat.ui_state().empty());
}

}  // namespace
}  // namespace quillframe
