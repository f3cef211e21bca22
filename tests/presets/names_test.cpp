// The name rules: what a preset or folder may be called, import file names and sorting.

#include "presets/names.h"

#include <gtest/gtest.h>

namespace quillframe {
namespace {

// Passes texts through valid_name, valid_folder_name and valid_path, which give back the trimmed
// name or a message quoting it, and through is_import_file and sort_names. A NameCase pairs one
// text with its expected outcome as a preset and as a folder. The two outcomes differ in wording,
// and for the root's own name also in whether it is allowed.
struct NameCase {
  const char* text;
  const char* preset;  // the checked name or the error
  const char* folder;
};

TEST(Names, PresetAndFolderRules) {
  // Blanks are trimmed before the rules apply, so " .hidden" is caught by its dot and quoted
  // without the space. Control codes must be looked for in characters, not bytes: the 8C inside Ō
  // would, taken alone, fall into the control range 80 to 9F that U+0085 belongs to. The root's
  // name is reserved ignoring case, but only as the whole name.
  const NameCase cases[] = {
      {"  Pad  ", "Pad", "Pad"},
      {"\xC5\x8Ckami", "\xC5\x8Ckami", "\xC5\x8Ckami"},  // Ōkami: its bytes are not control codes
      {"   ", "a preset needs a name", "a folder needs a name"},
      {"a/b", "\"a/b\" can't be a preset name (no / \\ : or leading dot)",
       "\"a/b\" can't be a folder name (no / \\ : or leading dot)"},
      {"a\\b", "\"a\\b\" can't be a preset name (no / \\ : or leading dot)",
       "\"a\\b\" can't be a folder name (no / \\ : or leading dot)"},
      {"a:b", "\"a:b\" can't be a preset name (no / \\ : or leading dot)",
       "\"a:b\" can't be a folder name (no / \\ : or leading dot)"},
      {" .hidden", "\".hidden\" can't be a preset name (no / \\ : or leading dot)",
       "\".hidden\" can't be a folder name (no / \\ : or leading dot)"},
      {"..", "\"..\" can't be a preset name (no / \\ : or leading dot)",
       "\"..\" can't be a folder name (no / \\ : or leading dot)"},
      {"a\x7F", "\"a\x7F\" can't be a preset name (no / \\ : or leading dot)",
       "\"a\x7F\" can't be a folder name (no / \\ : or leading dot)"},
      {"a\xC2\x85z", "\"a\xC2\x85z\" can't be a preset name (no / \\ : or leading dot)",  // U+0085
       "\"a\xC2\x85z\" can't be a folder name (no / \\ : or leading dot)"},
      {"a\x01z", "\"a\x01z\" can't be a preset name (no / \\ : or leading dot)",
       "\"a\x01z\" can't be a folder name (no / \\ : or leading dot)"},
      {"UNCATEGORISED", "UNCATEGORISED", "\"UNCATEGORISED\" is the root's name; choose another"},
      {"Uncategorised 2", "Uncategorised 2", "Uncategorised 2"},
  };
  for (const NameCase& c : cases) {
    const auto preset = valid_name(c.text);
    // Name and message are both strings, so one comparison covers success and failure alike.
    EXPECT_EQ(preset ? *preset : preset.error(), c.preset) << c.text;
    const auto folder = valid_folder_name(c.text);
    EXPECT_EQ(folder ? *folder : folder.error(), c.folder) << c.text;
  }
}

TEST(Names, PathChecksBothParts) {
  auto path = valid_path({" Pad ", " Keys "});
  ASSERT_TRUE(path);
  EXPECT_EQ(*path, (PresetPath{"Pad", "Keys"}));
  EXPECT_EQ(path->display(), "Keys/Pad");
  // Both parts are wrong here; the preset's name is checked first and gives the message.
  EXPECT_EQ(valid_path({"", ".x"}).error(), "a preset needs a name");
  EXPECT_EQ(valid_path({"x", ".x"}).error(), "\".x\" can't be a folder name (no / \\ : or leading dot)");
  EXPECT_EQ((PresetPath{"Pad", std::nullopt}).display(), "Pad");
}

TEST(Names, ImportFiles) {
  // The ending is matched ignoring case, must be the last one, and needs something before its dot.
  for (const char* yes : {"Bass.PRESET", "All.presetbank", "a.Preset", "x.y.preset"}) EXPECT_TRUE(is_import_file(yes)) << yes;
  for (const char* no : {"preset", ".preset", ".presetbank", "a.presets", "a.preset.txt", ""}) {
    EXPECT_FALSE(is_import_file(no)) << no;
  }
}

TEST(Names, SortIgnoresCaseThenBytes) {
  // Names equal but for case are ordered by their bytes, so B (42) comes before b (62). The é
  // starts with byte C3 and so sorts after the ASCII letters.
  std::vector<std::string> names = {"b", "B", "a", "C", "\xC3\xA9", "A", "ab"};
  sort_names(names);
  EXPECT_EQ(names, (std::vector<std::string>{"A", "a", "ab", "B", "b", "C", "\xC3\xA9"}));
}

}  // namespace
}  // namespace quillframe
