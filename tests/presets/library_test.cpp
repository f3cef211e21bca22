// Preset libraries: recognising and reading them with every message, exporting a store, and
// importing with renames, skips, folders matched ignoring case and sections that try to escape.

#include "presets/library.h"

#include <gtest/gtest.h>

#include "presets/dir_store.h"
#include "presets/outside_file.h"
#include "presets/temp_folder.h"

namespace quillframe {
namespace {

namespace fs = std::filesystem;
using testing::TempFolder;

// Runs library text both ways: parse_library turns text into presets and folders or an error,
// import_library puts them into a store and reports counts and skips, and export_library turns a
// store back into text. The store tests work on a DirStore over a fresh temporary folder, so
// results can be checked through the store and on the disk. APP is the product and version that an
// export puts into its header and an import compares presets with; preset() builds text that
// matches it.
const AppVersion APP{"Quenbury", "0.3.1"};

// The header values equal those of APP, so an import accepts the text as it stands; tests of
// refusals replace one value in the result. Each line here ends with a newline, so a section line
// can follow directly, but extra has to bring its own.
std::string preset(std::string_view name, std::string_view extra = "") {
  return "# quillframe preset\nformat = 1\nproduct = Quenbury\nversion = 0.3.1\nname = " + std::string(name) + "\n" +
         std::string(extra);
}

// The header has to be the first line that isn't blank, and blanks at its end don't matter. The
// header of a single preset is the beginning of the library's header, so the comparison must take
// in the whole line.
TEST(Library, Recognised) {
  EXPECT_TRUE(is_library("\n  \n   # quillframe preset library  \nlibrary = 1"));
  EXPECT_TRUE(is_library("\xEF\xBB\xBF# quillframe preset library\nlibrary = 1"));  // a byte-order mark
  // The reader must get past the byte-order mark as well, or text that was recognised as a library
  // would then fail to read.
  EXPECT_TRUE(parse_library("\xEF\xBB\xBF# quillframe preset library\nlibrary = 1"));
  EXPECT_FALSE(is_library("# quillframe preset\nname = x"));
  EXPECT_FALSE(is_library(""));
  EXPECT_FALSE(is_library("x\n# quillframe preset library"));
}

TEST(Library, ReadsSections) {
  // The input mixes line endings, a signed number, remarks, and blanks after names and section
  // brackets; none of these may end up in names or break the reading.
  const auto library = parse_library(
      "# quillframe preset library\r\n"
      "library = +1  # a remark\n"
      "product = Quenbury\n"
      "version = 0.3.1\n"
      "\n"
      "[Dusty Tape]\n"
      "\n"
      "name = Dusty Tape   \n"
      "p1 = 3.5  # Gain\n"
      "\n"
      "[Drums/Crunch]  \n"
      "name = Crunch\n"
      "[Empty/]\n"
      "version = 0.3.2\n"
      "[]\n"
      "[a/b/c]\n"
      "name = c\n");
  ASSERT_TRUE(library) << library.error();
  EXPECT_EQ(library->product, "Quenbury");
  // The version line under [Empty/] belongs to no preset, so it counts as a line of the library
  // itself and replaces the 0.3.1 read earlier.
  EXPECT_EQ(library->version, "0.3.2");
  // A slash at the end of a section marks a folder without a preset. The section [] adds neither a
  // folder nor a preset.
  EXPECT_EQ(library->folders, (std::vector<std::string>{"Empty"}));
  ASSERT_EQ(library->presets.size(), 3u);
  EXPECT_EQ(library->presets[0].first, (PresetPath{"Dusty Tape", std::nullopt}));
  // Blank lines at the start and end of a section and blanks at the end of a line are dropped,
  // while the remark stays: the preset's text is carried along, not interpreted here.
  EXPECT_EQ(library->presets[0].second, "name = Dusty Tape\np1 = 3.5  # Gain\n");
  EXPECT_EQ(library->presets[1].first, (PresetPath{"Crunch", "Drums"}));
  EXPECT_EQ(library->presets[1].second, "name = Crunch\n");
  // The section is split at its first slash, so a/b/c becomes folder a and name b/c. Reading
  // doesn't judge the name; the import refuses it later.
  EXPECT_EQ(library->presets[2].first, (PresetPath{"b/c", "a"}));
}

TEST(Library, Messages) {
  const std::pair<const char*, const char*> cases[] = {
      {"# quillframe preset\nname = x", "not a preset library (its first line isn't \"# quillframe preset library\")"},
      {"# quillframe preset library\n", "no `library = ...` line"},
      {"# quillframe preset library\n[x]\nname = x", "no `library = ...` line"},
      {"# quillframe preset library\nlibrary = 2",
       "line 2: preset library version \"2\" is not supported (this build reads version 1)"},
      {"# quillframe preset library\n\nlibrary = 1\nLibrary = 1",
       "line 4: expected `library = 1` or a `[folder/name]` section, found \"Library = 1\""},
      {"# quillframe preset library\nlibrary = 1\njunk # remark",
       "line 3: expected `library = 1` or a `[folder/name]` section, found \"junk\""},
  };
  for (const auto& [text, error] : cases) {
    const auto library = parse_library(text);
    ASSERT_FALSE(library) << text;
    EXPECT_EQ(library.error(), error) << text;
  }
}

class LibraryStoreTest : public ::testing::Test {
 protected:
  // Members are built in this order and destroyed in reverse: root_ needs the path of temp_,
  // store_ needs root_, and the folder is removed only after the store is gone. Keep temp_ first.
  TempFolder temp_;
  // The fixture only names this folder. A test that puts files or links into it by hand first
  // creates it, directly or through a store write.
  fs::path root_ = temp_.path() / "Quenbury";
  DirStore store_{root_};
};

TEST_F(LibraryStoreTest, EmptyStoreExportsTheHeaderOnly) {
  const LibraryExport none = export_library(store_, std::nullopt);
  // Without an app the product and version lines are left out, and no blank line follows when
  // there are no sections.
  EXPECT_EQ(none.text, "# quillframe preset library\nlibrary = 1\n");
  EXPECT_EQ(none.presets, 0u);
}

TEST_F(LibraryStoreTest, ExportThenImportElsewhereGivesTheSameStore) {
  // The surplus newlines at the end test that the export ends each preset with a single newline,
  // whatever the stored text has.
  ASSERT_TRUE(store_.write({"Dusty Tape", std::nullopt}, preset("Dusty Tape", "p1 = 3.5\n\n\n")));
  ASSERT_TRUE(store_.write({"Crunch", "Drums"}, preset("Crunch")));
  ASSERT_TRUE(store_.add_folder("Empty"));
  const LibraryExport out = export_library(store_, APP);
  EXPECT_EQ(out.presets, 2u);
  // Each section is set off by a blank line. Drums gets no line of its own, since [Drums/Crunch]
  // already implies it; only the empty folder needs the form with the slash.
  EXPECT_EQ(out.text, "# quillframe preset library\nlibrary = 1\nproduct = Quenbury\nversion = 0.3.1\n"
                      "\n[Dusty Tape]\n" + preset("Dusty Tape", "p1 = 3.5\n") +
                      "\n[Drums/Crunch]\n" + preset("Crunch") + "\n[Empty/]\n");

  const auto library = parse_library(out.text);
  ASSERT_TRUE(library) << library.error();
  DirStore other(temp_.path() / "Other");
  const LibraryImport imported = import_library(other, *library, APP);
  // The count covers presets only: the folder Empty is created too but isn't mentioned.
  EXPECT_EQ(imported.summary(), "Imported 2 presets");
  // This compares folders and names, not texts. Dusty Tape's text would differ, as the export
  // dropped its blank lines at the end.
  EXPECT_EQ(other.tree(), store_.tree());
  EXPECT_EQ(other.read({"Crunch", "Drums"}), preset("Crunch"));
}

TEST_F(LibraryStoreTest, ImportingTwiceRenamesEveryPreset) {
  // The library spells this folder Drums. Its presets have to land in the existing drums, not in a
  // second folder that differs only by case.
  ASSERT_TRUE(store_.add_folder("drums"));
  const auto library = parse_library("# quillframe preset library\nlibrary = 1\n[Pad]\n" + preset("Pad") +
                                     "[Drums/Kick]\n" + preset("Kick") + "[Drums/kick]\n" + preset("kick"));
  ASSERT_TRUE(library) << library.error();
  const LibraryImport first = import_library(store_, *library, APP);
  EXPECT_EQ(first.summary(), "Imported 3 presets (1 renamed)");  // kick clashes with Kick
  // Every name is now taken, ignoring case. Kick finds Kick and kick 2 and becomes Kick 3; kick
  // then finds 2 and 3 in use and becomes kick 4; Pad becomes Pad 2.
  const LibraryImport second = import_library(store_, *library, APP);
  EXPECT_EQ(second.imported, 3u);
  EXPECT_EQ(second.renamed, 3u);
  EXPECT_EQ(store_.tree(), (std::vector<Folder>{
                               Folder{std::nullopt, {"Pad", "Pad 2"}},
                               Folder{"drums", {"Kick", "kick 2", "Kick 3", "kick 4"}},
                           }));
  // The file is named by the target; its text keeps the old name line.
  EXPECT_EQ(store_.read({"Pad 2", std::nullopt}), preset("Pad"));
}

TEST_F(LibraryStoreTest, FailuresAreSkippedAndListed) {
  // Each section but Bad and Good fails for a different reason. The replace calls swap the 8
  // letters of Quenbury or the 5 characters of 0.3.1 where they first occur, which is in the
  // product or version line.
  const auto library = parse_library(
      "# quillframe preset library\nlibrary = 1\n"
      "[Bad/]\n"
      "[.hidden/]\n"
      "[Lead 3]\n" + preset("Lead 3").replace(preset("Lead 3").find("Quenbury"), 8, "Other") +
      "[a/b/c]\n" + preset("c") +
      "[Broken]\nname = Broken\np1 = loud\n"
      "[Old]\n" + preset("Old").replace(preset("Old").find("0.3.1"), 5, "0.2.4") +
      "[Good]\n" + preset("Good"));
  ASSERT_TRUE(library) << library.error();
  const LibraryImport imported = import_library(store_, *library, APP);
  // Only Good counts. The folder Bad is created as well, but folders aren't part of this number.
  EXPECT_EQ(imported.imported, 1u);
  EXPECT_EQ(imported.skipped,
            (std::vector<std::string>{
                "folder \u201c.hidden\u201d: \".hidden\" can't be a folder name (no / \\ : or leading dot)",
                "\u201cLead 3\u201d: it is a Other preset, not Quenbury",
                "\u201cb/c\u201d: \"b/c\" can't be a preset name (no / \\ : or leading dot)",
                "\u201cBroken\u201d: line 2: \"loud\" is not a number",
                "\u201cOld\u201d: it was made by Quenbury 0.2.4; this is 0.3.1, which reads 0.3.x",
            }));
  // The summary gives the number of skips but quotes only the first reason; the full list is in
  // skipped.
  EXPECT_EQ(imported.summary(),
            "Imported 1 preset (5 skipped: folder \u201c.hidden\u201d: \".hidden\" can't be a folder name "
            "(no / \\ : or leading dot))");
  EXPECT_TRUE(fs::is_directory(root_ / "Bad"));
  EXPECT_TRUE(store_.exists({"Good", std::nullopt}));
}

TEST_F(LibraryStoreTest, SectionsThatTryToEscapeImportNothingOutside) {
  fs::create_directories(root_);
  fs::create_directories(temp_.path() / "Elsewhere");
  // Link passes the name rules, so this section tests a folder whose name is fine but which leads
  // out of the root.
  fs::create_directory_symlink(temp_.path() / "Elsewhere", root_ / "Link");
  const auto library = parse_library(
      "# quillframe preset library\nlibrary = 1\n"
      "[../../escape]\n" + preset("e") +
      "[../x]\n" + preset("x") +
      "[/etc/passwd]\n" + preset("p") +
      "[..\\win]\n" + preset("w") +
      "[Link/inside]\n" + preset("i") +
      "[C:/drive]\n" + preset("d") +
      "[../]\n");
  ASSERT_TRUE(library) << library.error();
  const LibraryImport imported = import_library(store_, *library, std::nullopt);
  EXPECT_EQ(imported.imported, 0u);
  // Six presets and the folder from [../]. Split at the first slash, [/etc/passwd] has an empty
  // folder part, and [C:/drive] has the folder C:, while [..\win] has no slash and is a name in
  // the root.
  EXPECT_EQ(imported.skipped.size(), 7u);
  // This also catches a folder created through the link, which the search for files below would
  // not list.
  EXPECT_TRUE(fs::is_empty(temp_.path() / "Elsewhere"));
  std::vector<fs::path> outside;
  for (const auto& entry : fs::recursive_directory_iterator(temp_.path())) {
    // The root, Elsewhere and the link are expected to be here, so only files count. The store's
    // own root is searched too, because nothing was to be imported at all.
    if (entry.is_regular_file()) outside.push_back(entry.path());
  }
  EXPECT_EQ(outside, std::vector<fs::path>{});
}

TEST(Library, MoreThanTheLimitOfSectionsIsRefusedWhole) {
  std::string text = "# quillframe preset library\nlibrary = 1\n";
  // Each turn adds one preset and one folder, so half the limit in turns reaches it exactly: with
  // 10000 that is 5000 turns, F0 to F4999. The repeated Pad isn't merged with the earlier ones
  // when reading.
  for (std::size_t i = 0; i < LIBRARY_SECTION_LIMIT / 2; ++i) text += "[Pad]\nname = Pad\n[F" + std::to_string(i) + "/]\n";
  const auto at_limit = parse_library(text);
  ASSERT_TRUE(at_limit) << at_limit.error();
  EXPECT_EQ(at_limit->presets.size() + at_limit->folders.size(), LIBRARY_SECTION_LIMIT);
  // One section beyond the limit refuses the whole text. Even [] is enough, although it would add
  // neither a preset nor a folder.
  EXPECT_EQ(parse_library(text + "[]\n").error(),
            "it holds more than 10000 presets and folders; split it into smaller libraries");
}

TEST_F(LibraryStoreTest, ClashingNamesTakeTheFirstFreeNumbers) {
  ASSERT_TRUE(store_.write({"Pad", std::nullopt}, preset("Pad")));
  ASSERT_TRUE(store_.write({"pad 3", std::nullopt}, preset("pad 3")));
  std::string text = "# quillframe preset library\nlibrary = 1\n";
  // Root and Keys take turns, which shows that numbers are looked for in each folder separately.
  for (int i = 0; i < 3; ++i) text += "[Pad]\n" + preset("Pad") + "[Keys/Pad]\n" + preset("Pad");
  text += "[Pad 2]\n" + preset("Pad 2");  // taken by now: renamed in turn
  const auto library = parse_library(text);
  ASSERT_TRUE(library) << library.error();
  const LibraryImport imported = import_library(store_, *library, APP);
  // Three Pads for the root, three for Keys, and Pad 2 make 7. Only the first Pad in Keys keeps
  // its name.
  EXPECT_EQ(imported.summary(), "Imported 7 presets (6 renamed)");
  // In the root the first Pad becomes Pad 2, the next passes over pad 3, which matches ignoring
  // case, and becomes Pad 4, and the last becomes Pad 5. The section Pad 2 then gets a number
  // after its whole name: Pad 2 2.
  EXPECT_EQ(store_.tree(), (std::vector<Folder>{
                               Folder{std::nullopt, {"Pad", "Pad 2", "Pad 2 2", "pad 3", "Pad 4", "Pad 5"}},
                               Folder{"Keys", {"Pad", "Pad 2", "Pad 3"}},
                           }));
}

TEST_F(LibraryStoreTest, WhatTheStoreCouldNotReadBackIsSkippedNotWritten) {
  // The comment alone is as long as the limit, so the other lines push the text over it whatever
  // their length.
  const std::string huge = preset("Huge") + "comment = " + std::string(PRESET_FILE_LIMIT, 'x') + "\n";
  const auto library = parse_library("# quillframe preset library\nlibrary = 1\n[Huge]\n" + huge + "[Good]\n" +
                                     preset("Good"));
  ASSERT_TRUE(library) << library.error();
  const LibraryImport imported = import_library(store_, *library, APP);
  EXPECT_EQ(imported.summary(), "Imported 1 preset (1 skipped: \u201cHuge\u201d: it is larger than 1 MiB)");
  EXPECT_FALSE(store_.exists({"Huge", std::nullopt}));
  // The tree shows that no remainder of Huge was left under another name, and that the import went
  // on to Good after the skip.
  EXPECT_EQ(store_.tree(), (std::vector<Folder>{Folder{std::nullopt, {"Good"}}}));
}

TEST_F(LibraryStoreTest, ExportSaysWhatItLeftOutAndWhy) {
  ASSERT_TRUE(store_.write({"Good", std::nullopt}, preset("Good")));
  // Written to the disk without the store, one byte over the limit.
  testing::put_file(root_ / "Big.preset", std::string(PRESET_FILE_LIMIT + 1, 'x'));
  fs::create_directories(root_ / "Keys");
  // In UTF-8 the byte E9 starts a sequence of three bytes, and a newline can't continue it, so
  // this text is invalid.
  testing::put_file(root_ / "Keys" / "Latin.preset", "name = caf\xE9\n");
  const LibraryExport out = export_library(store_, APP);
  EXPECT_EQ(out.presets, 1u);
  EXPECT_EQ(out.left_out, (std::vector<std::string>{"\u201c" "Big\u201d is larger than 1 MiB",
                                                    "\u201cKeys/Latin\u201d isn't UTF-8 text"}));
  // As in the import summary, all left out presets are counted but only the first reason is
  // quoted.
  EXPECT_EQ(out.left_out_note(), "2 presets left out: \u201c" "Big\u201d is larger than 1 MiB");
  EXPECT_EQ(out.text.find("caf"), std::string::npos);
  // A folder that doesn't exist exports as an empty store, not as something left out, so the note
  // is empty.
  EXPECT_EQ(export_library(DirStore(temp_.path() / "None"), APP).left_out_note(), "");
}

TEST(LibrarySummary, Forms) {
  // The fields are the skipped list, the imported count and the renamed count, in that order. The
  // part in brackets appears only when something was renamed or skipped, and only a count of 1
  // takes the singular.
  EXPECT_EQ((LibraryImport{{}, 0, 0}).summary(), "Imported 0 presets");
  EXPECT_EQ((LibraryImport{{}, 1, 0}).summary(), "Imported 1 preset");
  EXPECT_EQ((LibraryImport{{"\u201cLead 3\u201d: it is a Other preset, not Quenbury"}, 12, 2}).summary(),
            "Imported 12 presets (2 renamed, 1 skipped: \u201cLead 3\u201d: it is a Other preset, not Quenbury)");
}

}  // namespace
}  // namespace quillframe
