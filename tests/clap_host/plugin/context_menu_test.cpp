// "clap.context-menu" both ways, without a window: the plug-in's Undo, Redo and Reset in a host's
// menu for a parameter, and the host's entries gathered for a control's menu with the editor
// free, a host whose entries are malformed or that calls back in, and chosen host entries
// performed.

#include <gtest/gtest.h>

#include "clap/adapter.h"
#include "clap/clap_api_controls.h"
#include "clap/clap_api_presets.h"
#include "editor/editor_state.h"
#include "fixture.h"
#include "presets/preset.h"
#include "quenbury/factory_presets.h"
#include "quenbury/layout.h"
#include "quenbury/params.h"
#include "quenbury/plugin.h"

namespace quillframe::test {
namespace {

using quenbury::QuenburyPlugin;
// The id the host uses. quenbury::param::GAIN is the parameter's index in the plug-in's own table,
// which the editor calls take, so the two must not be swapped.
constexpr clap_id GAIN = 1;

const clap_abi::PluginContextMenu& menu(const Session& s) {
  const auto* ext = s->extension<clap_abi::PluginContextMenu>(clap_abi::EXT_CONTEXT_MENU);
  EXPECT_NE(ext, nullptr);
  return *ext;
}

// A host's builder that keeps the entries it is given.
struct Built {
  // entries and actions grow together, so actions[i] is the action id behind entries[i]. The
  // builder's ctx holds this object's address, so a Built must stay where it was made: a copy's
  // builder would still fill the first one.
  std::vector<std::pair<std::string, bool>> entries;  // label, enabled
  std::vector<clap_id> actions;
  clap_abi::MenuBuilder builder{this,
                                [](const clap_abi::MenuBuilder* b, clap_abi::MenuItemKind kind, const void* data) {
                                  // The kind is tested before the cast, because data points to a
                                  // MenuEntry only for a plain entry. Anything else is refused
                                  // with false.
                                  if (kind != clap_abi::MENU_ITEM_ENTRY || !data) return false;
                                  const auto* entry = static_cast<const clap_abi::MenuEntry*>(data);
                                  auto* self = static_cast<Built*>(b->ctx);
                                  // The label is copied into a std::string, so it can be compared
                                  // after populate has returned.
                                  self->entries.emplace_back(entry->label, entry->is_enabled);
                                  self->actions.push_back(entry->action_id);
                                  return true;
                                },
                                [](const clap_abi::MenuBuilder*, clap_abi::MenuItemKind kind) {
                                  // Must agree with the kinds the callback above accepts.
                                  return kind == clap_abi::MENU_ITEM_ENTRY;
                                }};
};

// Makes one gain change as a user's gesture would. begin, set and end together form a single step,
// which is why the menu later offers "Undo Gain". The borrow ends on return, leaving the editor
// free for the menu calls that follow.
void turn_gain(const Session& s, float to) {
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  auto state = cell->try_borrow();
  Edit edit = (*state)->model().edit(EditSource::Ui);
  edit.begin(quenbury::param::GAIN);
  edit.set(quenbury::param::GAIN, to);
  edit.end(quenbury::param::GAIN);
  (*state)->flush_engine();
}

TEST(ContextMenu, AHostsMenuForAParameterGetsUndoRedoAndResetThatWork) {
  Session s({}, Clap<QuenburyPlugin>::ENTRY);
  // Comparing addresses shows that the compat id yields the very same extension object, not a
  // second copy of it.
  EXPECT_EQ(s->extension<clap_abi::PluginContextMenu>(clap_abi::EXT_CONTEXT_MENU_COMPAT), &menu(s));
  turn_gain(s, 6.5f);
  const clap_abi::MenuTarget gain{clap_abi::MENU_TARGET_PARAM, GAIN};
  Built built;
  ASSERT_TRUE(menu(s).populate(s->clap(), &gain, &built.builder)) << s.host.log_text();
  // Redo is listed though there is nothing to redo, only disabled. The positions therefore stay
  // fixed, and the test can take actions[0] as the undo and actions[2] as the reset.
  EXPECT_EQ(built.entries, (std::vector<std::pair<std::string, bool>>{
                               {"Undo Gain", true}, {"Redo", false}, {"Reset Gain to 0.0 dB", true}}));

  ASSERT_TRUE(menu(s).perform(s->clap(), &gain, built.actions[0]));
  EXPECT_EQ(s->value(GAIN), 0.0) << "undone";
  Built again;
  // A null target asks for the menu of the plug-in as a whole. The undo has just moved the only
  // step over to redo, so the enabled flags are swapped compared with the first menu.
  ASSERT_TRUE(menu(s).populate(s->clap(), nullptr, &again.builder));
  EXPECT_EQ(again.entries, (std::vector<std::pair<std::string, bool>>{{"Undo", false}, {"Redo Gain", true}}))
      << "the whole plug-in's menu has no reset";
  ASSERT_TRUE(menu(s).perform(s->clap(), nullptr, again.actions[1]));
  EXPECT_FLOAT_EQ(*s->value(GAIN), 6.5) << "redone";
  // The reset id was gathered before the undo and the redo, and it still works after them.
  ASSERT_TRUE(menu(s).perform(s->clap(), &gain, built.actions[2]));
  EXPECT_EQ(s->value(GAIN), 0.0) << "reset";
  // The same id fails with a null target, because the target is what says which parameter to
  // reset.
  EXPECT_FALSE(menu(s).perform(s->clap(), nullptr, built.actions[2])) << "no reset without a parameter";

  // A step of several parameters, as a preset's load makes, is named by its size.
  const auto* load = s->extension<clap_abi::PluginPresetLoad>(clap_abi::EXT_PRESET_LOAD);
  const FactoryPreset& factory = quenbury::factory_presets().front();
  // A factory preset is addressed by its group and name joined with a slash.
  const std::string key = std::string(factory.group) + "/" + std::string(factory.name);
  ASSERT_TRUE(load->from_location(s->clap(), clap_abi::LOCATION_PLUGIN, nullptr, key.c_str()));
  const std::vector<float> values = Preset::parse(factory.text)->values_for(quenbury::PARAMS);
  std::size_t changed = 0;  // from the defaults the reset left
  // Each comparison adds 0 or 1. Gain is back at its default and no other parameter has been
  // touched, so this counts exactly the parameters the preset moves: if 5 of its values differ,
  // the entry must read "Undo 5 changes".
  for (std::size_t i = 0; i < values.size(); ++i) changed += values[i] != quenbury::PARAMS[i].default_value;
  // With a single change the entry would carry the parameter's name, as "Undo Gain" does above,
  // and the size would go untested.
  ASSERT_GT(changed, 1u);
  Built loaded;
  ASSERT_TRUE(menu(s).populate(s->clap(), nullptr, &loaded.builder));
  EXPECT_EQ(loaded.entries[0].first, "Undo " + std::to_string(changed) + " changes");

  // One target has a known kind but an unknown parameter id, the other a valid id but an unknown
  // kind. Each must be refused on its own account.
  const clap_abi::MenuTarget nothing{clap_abi::MENU_TARGET_PARAM, 99};
  const clap_abi::MenuTarget odd{7, GAIN};
  EXPECT_FALSE(menu(s).populate(s->clap(), &nothing, &built.builder));
  EXPECT_FALSE(menu(s).populate(s->clap(), &odd, &built.builder));
  EXPECT_FALSE(menu(s).populate(s->clap(), &gain, nullptr));
  EXPECT_FALSE(menu(s).perform(s->clap(), &gain, 42));
  EXPECT_TRUE(s.host.logged("no such action 42")) << s.host.log_text();
}

// A control's menu asked for on the editor, as a right press asks for it.
void want_menu(const Session& s) {
  // The last field, the host's entries, is left without a value, which marks the host as not yet
  // asked. The next timer tick does the asking.
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  auto state = cell->try_borrow();
  (*state)->control_menus().wanted = WantedMenu{quenbury::control::GAIN, quenbury::param::GAIN, {250, 92}, std::nullopt};
}

// Returns a copy, so the borrow is over before the caller checks the result or runs another tick.
std::optional<WantedMenu> wanted(const Session& s) {
  auto cell = Clap<QuenburyPlugin>::editor(s->clap());
  auto state = cell->try_borrow();
  return (*state)->control_menus().wanted;
}

// Runs one tick by hand. Host menus are gathered and chosen host actions performed here, not at
// the moment they are requested.
void timer(const Session& s) { s->timer()->on_timer(s->clap(), 1); }

HostOptions with_menu() {
  HostOptions options;
  options.context_menu = true;
  return options;
}

TEST(ContextMenu, TheHostsEntriesAreGatheredWithTheEditorFreeAndItsChoicesPerformed) {
  Session s(with_menu(), Clap<QuenburyPlugin>::ENTRY);
  s.host.attach(s->clap());
  // One item of each kind the host can add, so that the expected rows below cover every
  // conversion.
  s.host.menu_items = {{clap_abi::MENU_ITEM_TITLE, "Gain"},
                       {clap_abi::MENU_ITEM_ENTRY, "Show automation", true, 7},
                       {clap_abi::MENU_ITEM_CHECK_ENTRY, "Lock", false, 8},
                       {clap_abi::MENU_ITEM_BEGIN_SUBMENU, "Map to"},
                       {clap_abi::MENU_ITEM_ENTRY, "Knob 1", true, 9},
                       {clap_abi::MENU_ITEM_END_SUBMENU, ""},
                       {clap_abi::MENU_ITEM_SEPARATOR, ""}};
  // The host calls straight back into the plug-in's own menu while it builds: the editor is free.
  bool reentered = false;
  s.host.on_menu_populate = [&](const clap_abi::MenuBuilder&) {
    Built own;
    const clap_abi::MenuTarget gain{clap_abi::MENU_TARGET_PARAM, GAIN};
    // Runs inside the tick, so the result is kept in a local and checked once the tick is over.
    reentered = menu(s).populate(s->clap(), &gain, &own.builder);
    return true;
  };
  want_menu(s);
  timer(s);
  ASSERT_EQ(s.host.menu_populates.size(), 1u);
  EXPECT_EQ(s.host.menu_populates[0].kind, clap_abi::MENU_TARGET_PARAM);
  // want_menu gave the parameter's index, yet the host must be asked with the parameter's id.
  EXPECT_EQ(s.host.menu_populates[0].id, GAIN);
  EXPECT_TRUE(reentered) << s.host.log_text();
  const auto filled = wanted(s);
  ASSERT_TRUE(filled && filled->host);
  // Seven items become six rows. The title and the submenu's heading turn into disabled rows
  // without an action, the check entry gains a tick mark, and the submenu's entry is indented by
  // three spaces. The submenu's end adds no row, and the separator becomes a row with an empty
  // label.
  EXPECT_EQ(*filled->host, (std::vector<HostMenuEntry>{{"Gain", false, std::nullopt},
                                                       {"Show automation", true, 7},
                                                       {"\u2713 Lock", false, 8},
                                                       {"Map to", false, std::nullopt},
                                                       {"   Knob 1", true, 9},
                                                       {"", false, std::nullopt}}));
  // The host's entries now have a value, so a second tick has nothing left to ask.
  timer(s);
  EXPECT_EQ(s.host.menu_populates.size(), 1u) << "asked once";

  {
    // The block ends the borrow before the tick that performs the action.
    auto cell = Clap<QuenburyPlugin>::editor(s->clap());
    auto state = cell->try_borrow();
    (*state)->control_menus().actions.push_back({quenbury::param::MIX, 9});
  }
  timer(s);
  ASSERT_EQ(s.host.menu_performs.size(), 1u);
  EXPECT_EQ(s.host.menu_performs[0].id, 7u) << "Mix's host id";
  EXPECT_EQ(s.host.menu_performs[0].action, 9u);
}

TEST(ContextMenu, AHostMenuWithAMalformedEntryIsLeftOutAndTheMenuStillOpens) {
  struct Case {
    const char* what;
    std::function<bool(const clap_abi::MenuBuilder&)> populate;
  };
  // In the first two cases the comma operator drops add_item's result and returns true, so
  // populate itself reports success and the bad item alone must spoil the host's part. The third
  // adds nothing wrong and simply fails.
  const std::vector<Case> cases = {
      {"an entry without its data", [](const clap_abi::MenuBuilder& b) { return b.add_item(&b, clap_abi::MENU_ITEM_ENTRY, nullptr), true; }},
      {"an end with no submenu", [](const clap_abi::MenuBuilder& b) { return b.add_item(&b, clap_abi::MENU_ITEM_END_SUBMENU, nullptr), true; }},
      {"a populate that fails", [](const clap_abi::MenuBuilder&) { return false; }},
  };
  for (const Case& c : cases) {
    Session s(with_menu(), Clap<QuenburyPlugin>::ENTRY);
    // A good entry is on offer as well, so an empty result shows that the host's whole part is
    // dropped, not just the bad item.
    s.host.menu_items = {{clap_abi::MENU_ITEM_ENTRY, "Show automation", true, 7}};
    s.host.on_menu_populate = c.populate;
    want_menu(s);
    timer(s);
    const auto filled = wanted(s);
    // The list must be present though empty: a missing value would mean the host is still to be
    // asked.
    ASSERT_TRUE(filled && filled->host) << c.what;
    EXPECT_TRUE(filled->host->empty()) << c.what << ": only the plug-in's own rows";
  }
  // Labels that are not UTF-8 or are far too long, and far too many entries.
  Session s(with_menu(), Clap<QuenburyPlugin>::ENTRY);
  // With the hundred added below, the host offers 102 entries.
  s.host.menu_items = {{clap_abi::MENU_ITEM_ENTRY, "Caf\xe9", true, 1}, {clap_abi::MENU_ITEM_ENTRY, std::string(500, 'x'), true, 2}};
  for (int i = 0; i < 100; ++i) s.host.menu_items.push_back({clap_abi::MENU_ITEM_ENTRY, "more", true, 3});
  want_menu(s);
  timer(s);
  const auto filled = wanted(s);
  ASSERT_TRUE(filled && filled->host);
  // The byte E9 opens a three-byte UTF-8 sequence that the label never finishes, so it is replaced
  // by U+FFFD, whose bytes are EF BF BD.
  EXPECT_EQ((*filled->host)[0].label, "Caf\xef\xbf\xbd");
  // The limit is in bytes, as size() counts them: the 500 letters must be cut to 96 or fewer.
  EXPECT_LE((*filled->host)[1].label.size(), 96u);
  EXPECT_LE(filled->host->size(), 32u);
}

}  // namespace
}  // namespace quillframe::test
