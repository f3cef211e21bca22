// The editor state's preset operations over a real preset folder: loading as one undo step,
// stepping with wrap-around through factory and user presets, saving in place, imports and
// drops with their flashed messages, and the seeded random presets.

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <set>

#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "model/param_knob.h"
#include "model/param_selector.h"
#include "model/param_toggle.h"
#include "editor/inert_binding.h"
#include "presets/dir_store.h"
#include "presets/outside_file.h"
#include "presets/shared_store.h"
#include "presets/temp_folder.h"

namespace quillframe {
namespace {

namespace fs = std::filesystem;
using testing::FakeLink;
using testing::file_text;
using testing::LinkRecord;
using testing::put_file;
using testing::TempFolder;

// The position in this list is the parameter's value: 0 is Mono, 2 is Linked, and 2 is also the
// default below.
constexpr std::array<std::string_view, 3> STEREO = {"Mono", "Separate", "Linked"};
// The ids 1, 2, 7 and 8 differ on purpose from the table positions 0 to 3. Preset text names
// parameters by id, so "p7" is Mix, while the model is asked by position.
constexpr std::array<ParamSpec, 4> TABLE = {
    ParamSpec::continuous("Gain", 0, 20, 0).with_unit("dB").id(1),
    ParamSpec::toggle("Auto Gain", 0).id(2),
    ParamSpec::continuous("Mix", 0, 100, 100).with_unit("%").id(7),
    ParamSpec::stepped("Stereo", STEREO, 2).id(8),
};
// Positions in TABLE for use with the model, not the ids written in preset text. They must follow
// the order of the table.
constexpr std::uint32_t GAIN = 0, AUTO = 1, MIX = 2, STEREO_MODE = 3;

constexpr std::array<Control, 5> CONTROLS = {{
    {{0, 0, 40, 40}, "gain", nullptr, ControlKind::knob(), 0},
    {{40, 0, 20, 20}, "auto", nullptr, ControlKind::button(), 1},
    {{60, 0, 40, 40}, "mix", nullptr, ControlKind::knob(), 2},
    {{100, 0, 40, 40}, "stereo", nullptr, ControlKind::selector(), 3},
    {{0, 40, 140, 20}, "preset", nullptr, ControlKind::preset(), 4},
}};
constexpr Layout LAYOUT{CONTROLS, {}, {140, 60}};

// One binding for each control, in the order of CONTROLS. The preset field comes last and gets an
// inert one, since these tests call the session directly.
Bindings bindings() {
  Bindings list;
  list.push_back(std::make_unique<ParamKnob>(GAIN, KnobFeel{}));
  list.push_back(std::make_unique<ParamToggle>(AUTO));
  list.push_back(std::make_unique<ParamKnob>(MIX, KnobFeel{}));
  list.push_back(std::make_unique<ParamSelector>(STEREO_MODE));
  list.push_back(std::make_unique<testing::InertBinding>());
  return list;
}

constexpr std::string_view WARM = "format = 1\nproduct = Quenbury\nversion = 0.3.1\nname = Warm\np1 = 3\n";
// Leaves out the format, product and version lines that WARM has, so the factory list covers both
// a full and a minimal preset.
constexpr std::string_view HARD = "name = Hard\np1 = 12\np8 = 0\n";
constexpr std::array<FactoryPreset, 2> FACTORY = {{
    {"Subtle", "Warm", WARM},
    {"Extreme", "Hard", HARD},
}};

constexpr std::span<const FactoryPreset> NO_FACTORY;

// std::to_string writes six decimals, so a gain of 1 becomes "p1 = 1.000000", which parses back to
// exactly 1.
std::string user_preset(std::string_view name, float gain) {
  return "name = " + std::string(name) + "\np1 = " + std::to_string(gain) + "\n";
}

// Members are built in the order they are declared, so record must stay above state, whose link
// shares it, and temp above root, which is a path inside it.
struct Session {
  std::shared_ptr<LinkRecord> record = std::make_shared<LinkRecord>();
  EditorState state{LAYOUT, TABLE, bindings(), std::make_unique<FakeLink>(record)};
  TempFolder temp;
  fs::path root = temp.path() / "Quenbury";

  // With store false the session has no preset store at all, which is a different case from a
  // store whose folder holds nothing.
  explicit Session(std::span<const FactoryPreset> factory = FACTORY, bool store = true) {
    state.set_product("Quenbury", "0.3.1");
    if (store) state.set_presets(std::make_unique<DirStore>(root), factory);
  }
  PresetSession& presets() { return state.presets(); }
  float value(std::uint32_t index) const { return state.model().value(index); }
  // Writes through the store, which takes text that would not parse as a preset; the failure tests
  // rely on that. A failed ASSERT here leaves only this helper, and the calling test runs on.
  void user(const PresetPath& path, std::string_view text) {
    ASSERT_TRUE(presets().store->write(path, text));
  }
  // Plays a whole knob gesture, begin, set and end, as an edit from the interface, then flushes it
  // towards the engine. Tests use it to make a loaded preset count as modified.
  void turn_gain(float value) {
    Edit edit = state.model().edit(EditSource::Ui);
    edit.begin(GAIN);
    edit.set(GAIN, value);
    edit.end(GAIN);
    state.flush_engine();
  }
  // step_preset returns a message only when something went wrong. Turning "no message" into a
  // fixed word lets a test compare success and failure in the same way.
  std::string step(bool forward) { return state.step_preset(forward).value_or("<loaded>"); }
};

TEST(PresetLoad, IsOneUndoStepThatLeavesThePresetUnmodified) {
  Session s;
  s.presets().folder_hint = "Drums";
  // p7 = 1000 lies above Mix's maximum of 100 and must come out as 100, so a value out of range is
  // clamped and does not make the load fail.
  auto preset = Preset::parse("name = Loud\ncomment = big\np1 = 12\np7 = 1000\np8 = 0");
  ASSERT_TRUE(preset);
  // Clears a change flag left over from setting up, so that the true expected below can only come
  // from the load.
  s.state.take_changed();
  s.state.load_preset(*preset);
  EXPECT_EQ(s.value(GAIN), 12);
  EXPECT_EQ(s.value(MIX), 100);
  EXPECT_EQ(s.value(STEREO_MODE), 0);
  EXPECT_EQ(s.presets().name, "Loud");
  EXPECT_EQ(s.presets().comment, "big");
  EXPECT_FALSE(s.presets().folder_hint);
  EXPECT_FALSE(s.presets().modified);
  EXPECT_TRUE(s.state.take_changed());
  // The engine has to hear of the load before anything else, hence the check on the first message
  // sent.
  EXPECT_EQ(s.record->sent.front(), Message::preset_loaded());
  EXPECT_TRUE(s.state.undo());
  EXPECT_EQ(s.value(GAIN), 0);
  EXPECT_EQ(s.value(STEREO_MODE), 2);
  EXPECT_FALSE(s.state.undo());  // the whole load was one step
  // Undo restores the old values but the loaded preset stays the point of comparison, so the
  // session now differs from it and is marked modified.
  EXPECT_TRUE(s.presets().modified);

  s.state.load_preset(*preset);
  s.turn_gain(5);
  EXPECT_TRUE(s.presets().modified);
}

TEST(PresetLoad, InitGivesDefaultsAndNoName) {
  Session s;
  s.turn_gain(7);
  // Set by hand so that the check below proves init clears the place and does not merely find it
  // empty.
  s.presets().place = Place::user();
  s.state.init_preset();
  EXPECT_EQ(s.value(GAIN), 0);
  EXPECT_FALSE(s.presets().name);
  EXPECT_FALSE(s.presets().place);
  EXPECT_FALSE(s.presets().modified);
}

TEST(PresetStep, WrapsThroughFactoryThenUserPresets) {
  Session s;
  // The files are written in another order than the one expected, so the listing has to sort them:
  // "A" before "b", and presets at the top level before those in folders.
  s.user({"b", std::nullopt}, user_preset("b", 2));
  s.user({"A", std::nullopt}, user_preset("A", 1));
  s.user({"Kick", "Drums"}, user_preset("Inner name", 4));
  struct Expected {
    const char* name;
    std::optional<Place> place;
    float gain;
  };
  // With nothing loaded the first step lands on the first factory preset. The sixth entry is Warm
  // again, which shows the wrap after the last of the five presets.
  const Expected forward[] = {
      {"Warm", Place::factory("Subtle"), 3}, {"Hard", Place::factory("Extreme"), 12},
      {"A", Place::user(), 1},               {"b", Place::user(), 2},
      {"Kick", Place::user("Drums"), 4},     {"Warm", Place::factory("Subtle"), 3},
  };
  for (const Expected& e : forward) {
    EXPECT_EQ(s.step(true), "<loaded>");
    EXPECT_EQ(s.presets().name, e.name);  // the file name wins over the name inside
    EXPECT_EQ(s.presets().place, e.place) << e.name;
    EXPECT_EQ(s.value(GAIN), e.gain) << e.name;
  }
  EXPECT_EQ(s.step(false), "<loaded>");  // back from the first wraps to the last
  EXPECT_EQ(s.presets().name, "Kick");
  EXPECT_EQ(s.step(false), "<loaded>");
  EXPECT_EQ(s.presets().name, "b");
}

TEST(PresetStep, StartsAtAnEndWhenTheCurrentPresetIsNotListed) {
  Session s;
  s.user({"Only", std::nullopt}, user_preset("Only", 1));
  // The current position is found by name and place together. No file has this name, so a step
  // forward starts at the first preset and a step back at the last.
  s.presets().name = "Deleted";
  s.presets().place = Place::user();
  EXPECT_EQ(s.step(true), "<loaded>");
  EXPECT_EQ(s.presets().name, "Warm");
  // Only the name changes here; the place is still the one Warm was loaded from. That pair is not
  // in the list either.
  s.presets().name = "Deleted";
  EXPECT_EQ(s.step(false), "<loaded>");
  EXPECT_EQ(s.presets().name, "Only");
}

TEST(PresetStep, Messages) {
  Session none(NO_FACTORY, false);
  EXPECT_EQ(none.step(true), "No presets yet");
  Session empty(NO_FACTORY);
  EXPECT_EQ(empty.step(false), "No presets yet");

  Session s(NO_FACTORY);
  s.user({"Bad", std::nullopt}, "name = Bad\np1 = loud\n");
  const float before = s.value(GAIN);
  EXPECT_EQ(s.step(true), "\u201cBad\u201d: line 2: \"loud\" is not a number");
  // The text is parsed before anything is applied, so a bad line leaves both the values and the
  // name untouched.
  EXPECT_EQ(s.value(GAIN), before);
  EXPECT_FALSE(s.presets().name);

  // Listed but not readable as a preset file: the message says why; the file has not gone.
  s.presets().name = "Bad";
  // Name and place put the session at "Bad", the first of two files, so a step back wraps round to
  // "Big".
  s.presets().place = Place::user();
  // One byte over the limit. The file is written directly because the reading side is what must
  // refuse it.
  put_file(s.root / "Big.preset", std::string(PRESET_FILE_LIMIT + 1, 'x'));
  EXPECT_EQ(s.step(false), "\u201cBig\u201d is larger than 1 MiB");
}

// The list is A, B, C, D, where B and C fail for different reasons. Each step must move on from
// the preset that failed; if it started again from the last one loaded, it would try B for ever
// and D could not be reached.
TEST(PresetStep, MovesPastPresetsItCannotLoad) {
  Session s(NO_FACTORY);
  s.user({"A", std::nullopt}, user_preset("A", 1));
  s.user({"B", std::nullopt}, "name = B\np1 = loud\n");
  s.user({"D", std::nullopt}, user_preset("D", 4));
  // The byte E9 followed by a line break is not valid UTF-8, so this file fails before its lines
  // are parsed.
  put_file(s.root / "C.preset", "name = caf\xE9\n");
  const std::string b_fails = "\u201cB\u201d: line 2: \"loud\" is not a number";
  const std::string c_fails = "\u201c" "C\u201d isn't UTF-8 text";
  EXPECT_EQ(s.step(true), "<loaded>");
  EXPECT_EQ(s.presets().name, "A");
  EXPECT_EQ(s.step(true), b_fails);
  EXPECT_EQ(s.step(true), c_fails);
  EXPECT_EQ(s.step(true), "<loaded>");
  EXPECT_EQ(s.presets().name, "D");
  EXPECT_EQ(s.value(GAIN), 4);
  // Going back from D meets the same two failures in reverse order before it reaches A.
  EXPECT_EQ(s.step(false), c_fails);
  EXPECT_EQ(s.step(false), b_fails);
  EXPECT_EQ(s.step(false), "<loaded>");
  EXPECT_EQ(s.presets().name, "A");
  EXPECT_EQ(s.step(false), "<loaded>");  // wraps to the last
  EXPECT_EQ(s.presets().name, "D");
}

TEST(PresetSave, InPlaceRewritesTheUserPresetAndClearsTheMark) {
  Session s;
  EXPECT_EQ(s.state.save_preset_in_place().kind, SaveInPlace::Kind::NoUserPreset);  // nothing loaded
  // A random preset has a name but no place, so there is no file it could be saved over.
  s.state.randomise_preset_seeded(Seed{7});
  EXPECT_EQ(s.state.save_preset_in_place().kind, SaveInPlace::Kind::NoUserPreset);
  EXPECT_EQ(s.step(true), "<loaded>");  // a factory preset
  EXPECT_EQ(s.state.save_preset_in_place().kind, SaveInPlace::Kind::NoUserPreset);

  s.user({"Pad", "Keys"}, user_preset("Pad", 1));
  // Puts the session on the last factory preset by hand, so that a single step forward reaches
  // Pad, the only user preset.
  s.presets().name = "Hard";
  s.presets().place = Place::factory("Extreme");
  EXPECT_EQ(s.step(true), "<loaded>");
  ASSERT_EQ(s.presets().name, "Pad");
  s.turn_gain(9.5f);
  ASSERT_TRUE(s.presets().modified);
  EXPECT_EQ(s.state.save_preset_in_place().kind, SaveInPlace::Kind::Saved);
  EXPECT_FALSE(s.presets().modified);
  // The file had only a name and p1, yet all four parameters are written back. Those that Pad did
  // not name hold their defaults, such as p7 = 100, although the random preset earlier in this
  // test had set values of its own: a load resets what the preset leaves out.
  EXPECT_EQ(file_text(s.root / "Keys" / "Pad.preset"),
            "# quillframe preset\nformat = 1\nproduct = Quenbury\nversion = 0.3.1\nname = Pad\n"
            "p1 = 9.5  # Gain\np2 = 0  # Auto Gain: Off\np7 = 100  # Mix\np8 = 2  # Stereo: Linked\n");
}

TEST(PresetSave, WriteUserPresetNeedsAStoreAndAName) {
  Session none(NO_FACTORY, false);
  EXPECT_EQ(none.state.write_user_preset("x", std::nullopt).error(), "no presets");
  Session s;
  EXPECT_EQ(s.state.write_user_preset("a/b", std::nullopt).error(),
            "\"a/b\" can't be a preset name (no / \\ : or leading dot)");
  // Spaces around the name are trimmed before the file name is made, and a successful write makes
  // the new file the session's current preset, with its name and place.
  ASSERT_TRUE(s.state.write_user_preset("  Lead  ", "Synths"));
  EXPECT_EQ(s.presets().name, "Lead");
  EXPECT_EQ(s.presets().place, Place::user("Synths"));
  EXPECT_TRUE(fs::exists(s.root / "Synths" / "Lead.preset"));
}

TEST(PresetText, CurrentPresetTextCarriesTheComment) {
  Session s;
  auto [name, text] = s.state.current_preset_text();
  EXPECT_EQ(name, "Init");
  s.presets().comment = "keep me";
  s.presets().name = "Mine";
  auto [named, with_comment] = s.state.current_preset_text();
  EXPECT_EQ(named, "Mine");
  // Parsing the text back proves that the comment and product survive a round trip, without tying
  // the test to the exact layout.
  auto read = Preset::parse(with_comment);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->comment, "keep me");
  EXPECT_EQ(read->product, "Quenbury");
}

// All the cases run in one session and depend on their order: the first library import stores Pad
// and Keys/EP, so the second finds both names taken and renames both.
TEST(PresetImport, FlashesEachOutcome) {
  const std::string library =
      "# quillframe preset library\nlibrary = 1\nproduct = Quenbury\nversion = 0.3.1\n[Pad]\nversion = 0.3.1\nname = Pad\n"
      "[Keys/EP]\nversion = 0.3.1\nname = EP\n";
  struct Case {
    std::string text;
    const char* flash;
  };
  const Case cases[] = {
      {"version = 0.3.1\nname = Imported One\np1 = 4", "Imported \u201cImported One\u201d"},
      {"product = Quenbury\nversion = 0.2.4\nname = Old",
       "Couldn't import: it was made by Quenbury 0.2.4; this is 0.3.1, which reads 0.3.x"},
      {"name = Unversioned", "Imported \u201cUnversioned\u201d"},  // counts as made by this version
      {"name = x\np1 = nan", "Couldn't import: line 2: \"nan\" is not a number"},
      {library, "Imported 2 presets"},
      {library, "Imported 2 presets (2 renamed)"},
      {"# quillframe preset library\nlibrary = 1\nproduct = Other\n", "Couldn't import: it is a Other preset, not Quenbury"},
      {"# quillframe preset library\nlibrary = 9\n",
       "Couldn't import: line 2: preset library version \"9\" is not supported (this build reads version 1)"},
  };
  Session s;
  for (const Case& c : cases) {
    s.state.import_and_flash(c.text);
    EXPECT_EQ(s.presets().flash, c.flash) << c.text;
  }
  // A library's presets have to be stored somewhere, so a session without a store must refuse it
  // with a message of its own.
  Session none(NO_FACTORY, false);
  none.state.import_and_flash(library);
  EXPECT_EQ(none.presets().flash, "Couldn't import: this editor keeps no user presets");
}

TEST(PresetImport, ImportedPresetHasNoPlaceAndBadTextChangesNothing) {
  Session s;
  s.presets().place = Place::user();
  auto name = s.state.import_preset_text("version = 0.3.1\nname = Outside\np1 = 6");
  ASSERT_TRUE(name);
  EXPECT_EQ(*name, "Outside");
  EXPECT_FALSE(s.presets().place);
  EXPECT_EQ(s.value(GAIN), 6);
  // Counting the undo steps shows that a refused import does not even leave an empty step behind.
  const std::size_t steps = s.state.model().history().undo_steps().size();
  // What is wrong here is the missing name. A missing version alone is accepted, as the
  // "Unversioned" case above shows.
  EXPECT_FALSE(s.state.import_preset_text("p1 = 2"));
  EXPECT_EQ(s.value(GAIN), 6);
  EXPECT_EQ(s.state.model().history().undo_steps().size(), steps);
}

TEST(PresetDrop, TakesPresetFilesOnlyEachFlashingItsOwnMessage) {
  Session s;
  const fs::path in = s.temp.path() / "in";
  fs::create_directories(in);
  // The extension is in capitals, so matching it must ignore case.
  put_file(in / "Bright.PRESET", "version = 0.3.1\nname = Bright\np1 = 8\n");
  put_file(in / "notes.txt", "name = Notes\np1 = 1\n");
  put_file(in / "latin.preset", "name = caf\xE9\n");
  put_file(in / "All.presetbank", "# quillframe preset library\nlibrary = 1\nversion = 0.3.1\n[Lib]\nversion = 0.3.1\nname = Lib\n");
  put_file(in / "caf\xE9.preset", "version = 0.3.1\nname = Bytes\np1 = 3\n");  // a file name that is not UTF-8
  // Opening a pipe that has no writer would block, so the import has to see that this is no
  // regular file before it reads; otherwise the test would hang.
  ASSERT_EQ(::mkfifo((in / "pipe.preset").c_str(), 0600), 0);

  struct Case {
    std::vector<std::string> paths;
    DropOutcome outcome;
    std::optional<std::string> flash;
  };
  using enum DropOutcome;
  // The outcome covers the whole drop: Taken if at least one file was imported, Refused if there
  // were preset files but none could be, NotPresets if there were none. The flash is that of the
  // last preset file, so Bright followed by latin is Taken but shows latin's error. The third case
  // already stores Lib, which is why the last one reports a rename.
  const Case cases[] = {
      {{(in / "notes.txt").string()}, NotPresets, std::nullopt},
      {{(in / "Bright.PRESET").string(), (in / "notes.txt").string()}, Taken, "Imported \u201cBright\u201d"},
      {{(in / "All.presetbank").string(), (in / "Bright.PRESET").string()}, Taken, "Imported \u201cBright\u201d"},
      {{(in / "Bright.PRESET").string(), (in / "latin.preset").string()}, Taken, "Couldn't import: not UTF-8 text"},
      {{(in / "latin.preset").string()}, Refused, "Couldn't import: not UTF-8 text"},
      {{(in / "pipe.preset").string()}, Refused, "Couldn't import: not a regular file"},
      {{(in / "missing.preset").string()}, Refused, "Couldn't import: No such file or directory"},
      {{(in / "caf\xE9.preset").string()}, Taken, "Imported \u201cBytes\u201d"},
      {{(in / "All.presetbank").string()}, Taken, "Imported 1 preset (1 renamed)"},
  };
  for (const Case& c : cases) {
    // Without this the message of the case before would still be there, and the case that expects
    // no flash would fail.
    s.presets().flash.reset();
    EXPECT_EQ(s.state.import_drop(DroppedFiles{c.paths}), c.outcome) << c.paths.front();
    EXPECT_EQ(s.presets().flash, c.flash) << c.paths.front();
  }
  EXPECT_TRUE(s.presets().store->exists({"Lib", std::nullopt}));
  EXPECT_EQ(s.state.import_drop(DroppedValues{{1, 2, 3}}), NotPresets);
}

// The seed generator as written out: SplitMix64, then xorshift64* steps.
std::uint64_t reference_splitmix(std::uint64_t z) {
  z += 0x9E3779B97F4A7C15u;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  // Zero must not come out: the xorshift steps turn zero into zero, and the sequence would be
  // stuck there.
  return z ? z : 1;
}
// Advances the state only. The caller multiplies the result to get the output, and must pass the
// unmultiplied state on to the next step.
std::uint64_t reference_xorshift(std::uint64_t x) {
  x ^= x >> 12;
  x ^= x << 25;
  return x ^ (x >> 27);
}

TEST(RandomPreset, SeedsDisplayInCrockfordBase32) {
  EXPECT_EQ(Seed{0}.display(), "00000");
  // This is 2 to the power 25 less 1, the largest seed: five digits of five bits each, all set.
  EXPECT_EQ(Seed{33554431}.display(), "ZZZZZ");
  EXPECT_EQ(Seed{1}.display(), "00001");
  EXPECT_EQ(Seed{32}.display(), "00010");
  EXPECT_EQ(Seed{(18u << 20) | (19u << 15) | (26u << 10) | (27u << 5) | 31u}.display(), "JKTVZ");
}

TEST(RandomPreset, DrawsSeedsFromTheSessionsGenerator) {
  for (const std::uint64_t state : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{0xDEADBEEFCAFEF00Du}}) {
    // One draw takes two steps: the output of the first becomes the next stored state, and the low
    // 25 bits of the second are the seed. State 0 is included because the scrambling must turn it
    // into something usable.
    const std::uint64_t x = reference_xorshift(reference_splitmix(state));
    const std::uint64_t y = reference_xorshift(x);
    const SeedDraw draw = draw_seed(state);
    EXPECT_EQ(draw.next_state, x * 0x2545F4914F6CDD1Du);
    EXPECT_EQ(draw.seed.value, (y * 0x2545F4914F6CDD1Du) & 0x1FFFFFFu);
  }
  Session s;
  // A fixed state makes the draw predictable, and the check after it shows that the session stores
  // the next state, so repeated calls move on.
  s.presets().rng_state = 42;
  s.state.randomise_preset();
  EXPECT_EQ(s.presets().rng_state, draw_seed(42).next_state);
  EXPECT_EQ(s.presets().comment, "Random, seed " + draw_seed(42).seed.display());
}

TEST(RandomPreset, SameSeedSamePresetAndEveryValueInRange) {
  Session a;
  Session b;
  a.state.randomise_preset_seeded(Seed{12345});
  // Session b starts from another gain, so equal results prove that the values before the draw
  // have no influence.
  b.turn_gain(3);
  b.state.randomise_preset_seeded(Seed{12345});
  EXPECT_EQ(std::vector<float>(a.state.model().values().begin(), a.state.model().values().end()),
            std::vector<float>(b.state.model().values().begin(), b.state.model().values().end()));
  EXPECT_EQ(a.presets().name, "Random");
  // 12345 is 12 * 1024 + 1 * 32 + 25, and the digits 12, 1 and 25 are written C, 1 and S.
  EXPECT_EQ(a.presets().comment, "Random, seed 00C1S");
  EXPECT_FALSE(a.presets().place);

  // Each parameter takes one draw in table order from SplitMix64 of seed + the increment.
  std::uint64_t state = reference_splitmix(12345 + 0x9E3779B97F4A7C15u);
  const auto next = [&] {
    state = reference_xorshift(state);
    return state * 0x2545F4914F6CDD1Du;
  };
  // The shift keeps the top 24 bits, which a float holds exactly, and dividing by 2 to the power
  // 24 gives a fraction from 0 up to but not including 1. Each check takes one draw, so these
  // lines must stay in table order.
  EXPECT_EQ(a.value(GAIN), TABLE[GAIN].denormalize(static_cast<float>(next() >> 40) / 16777216.0f));
  EXPECT_EQ(a.value(AUTO), static_cast<float>(next() % 2));
  EXPECT_EQ(a.value(MIX), TABLE[MIX].denormalize(static_cast<float>(next() >> 40) / 16777216.0f));
  // A stepped parameter takes the remainder by its number of choices, here 0, 1 or 2.
  EXPECT_EQ(a.value(STEREO_MODE), static_cast<float>(next() % 3));

  std::set<std::vector<float>> seen;
  for (std::uint32_t seed = 0; seed < 64; ++seed) {
    a.state.randomise_preset_seeded(Seed{seed});
    const auto values = a.state.model().values();
    seen.emplace(values.begin(), values.end());
    // clamp leaves a legal value as it is, so equality means the value was in range.
    for (std::size_t i = 0; i < TABLE.size(); ++i) EXPECT_EQ(values[i], TABLE[i].clamp(values[i]));
  }
  // The bound leaves room for a few equal presets among the 64 seeds, while a generator that
  // hardly used its seed would fail.
  EXPECT_GT(seen.size(), 60u);
}

TEST(RandomPreset, ProductHooksReplaceValuesAndRedrawSameBuckets) {
  Session s;
  // The hook starts from the defaults and draws only the gain, from 0 to 19, so Mix must come out
  // at its default of 100. The last three fields become the name, the folder hint and the start of
  // the comment.
  s.presets().randomiser = [](RandomDraws& draws, std::span<const float>, std::span<const float> defaults) {
    std::vector<float> values(defaults.begin(), defaults.end());
    values[GAIN] = static_cast<float>(draws.next() % 20);
    return RandomValues{values, "Hooked", "Drums", "Beat"};
  };
  s.state.randomise_preset_seeded(Seed{5});
  EXPECT_EQ(s.presets().name, "Hooked");
  EXPECT_EQ(s.presets().comment, "Beat, seed 00005");
  EXPECT_EQ(s.presets().folder_hint, "Drums");
  EXPECT_EQ(s.value(MIX), 100);

  // Every seed in one bucket: half of the draws are redrawn from the continued sequence.
  s.presets().bucket_hook = [](Seed) { return std::uint64_t{7}; };
  // Set in advance so that the very first draw already falls in the same bucket as the one before
  // it.
  s.presets().last_bucket = 7;
  int redrawn = 0;
  for (std::uint64_t state = 0; state < 200; ++state) {
    s.presets().rng_state = state;
    s.state.randomise_preset();
    // The seed that would come out with no redraw. A different seed in the comment is how the test
    // knows that one took place.
    const SeedDraw plain = draw_seed(state);
    if (s.presets().comment != "Beat, seed " + plain.seed.display()) {
      ++redrawn;
      // The coin is the step right after the seed in the same sequence. Its top 24 bits must lie
      // below 2 to the power 23, the lower half of their range, for a redraw to happen, and the
      // step after that supplies the new seed.
      const std::uint64_t coin = reference_xorshift(plain.sequence);
      EXPECT_LT((coin * 0x2545F4914F6CDD1Du) >> 40, std::uint64_t{1} << 23);
      const std::uint64_t again = reference_xorshift(coin) * 0x2545F4914F6CDD1Du;
      EXPECT_EQ(s.presets().comment, "Beat, seed " + Seed{static_cast<std::uint32_t>(again & 0x1FFFFFF)}.display());
    }
    EXPECT_EQ(s.presets().last_bucket, 7u);
  }
  // About 100 redraws are expected in 200 tries, with a standard deviation near 7, so the bounds
  // are wide. The states are fixed, so the count is the same on each run.
  EXPECT_GT(redrawn, 70);
  EXPECT_LT(redrawn, 130);
}

}  // namespace
}  // namespace quillframe
