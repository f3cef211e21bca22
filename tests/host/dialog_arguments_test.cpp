// Suggested export paths, program lookup and the child's environment.

#include "host/dialog_arguments.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "host/desktop_programs.h"
#include "presets/temp_folder.h"

namespace quillframe {
namespace {

using testing::put_file;
using testing::TempFolder;

// The name is reduced to one path component before it is joined to the home folder: slashes and
// control characters go, broken UTF-8 becomes U+FFFD, and a name that ends up empty, "." or ".."
// becomes "Preset". A home that is empty or relative is replaced by the root, so the result is
// absolute either way.
TEST(DialogArguments, SuggestedPathsAreCleanAndAbsolute) {
  struct Case {
    std::string_view home, name, expected;
  };
  const Case cases[] = {
      {"/home/u", "Warm.preset", "/home/u/Warm.preset"},
      {"/home/u/", "a/b/c.preset", "/home/u/abc.preset"},
      {"/home/u", "tab\there\x7f.preset", "/home/u/tabhere.preset"},
      {"/home/u", "c1\xC2\x85" "control\xC2\xA0space", "/home/u/c1control\xC2\xA0space"},  // U+00A0 stays
      {"/home/u", "bad\xFF", "/home/u/bad\xEF\xBF\xBD"},
      {"/home/u", "", "/home/u/Preset"},
      {"/home/u", "/\n", "/home/u/Preset"},
      {"/home/u", "..", "/home/u/Preset"},
      {"/home/u", ".", "/home/u/Preset"},
      {"/home/u", "-x.preset", "/home/u/-x.preset"},
      {"", "x.preset", "/x.preset"},
      {"relative/home", "x.preset", "/x.preset"},
  };
  for (const Case& c : cases) EXPECT_EQ(suggested_path(c.home, c.name), c.expected) << c.name;
}

TEST(DialogArguments, TheEntryShowsItsMessageAsItIs) {
  // zenity's label reads backslash escapes and mnemonic underscores; the field's text is taken raw.
  const std::vector<std::string> arguments = entry_arguments("", "a_b \\n c\xFF", "x_y \\n", 0);
  // The prompt's underscore and backslash are doubled while the same characters in the entry text
  // stay single. The empty title and the window 0 add no option at all.
  const std::vector<std::string> expected = {"zenity", "--entry", "--text=a__b \\\\n c\xEF\xBF\xBD",
                                             "--entry-text=x_y \\n", "--ok-label=OK", "--cancel-label=Cancel"};
  EXPECT_EQ(arguments, expected);
}

TEST(DialogArguments, ProgramsAreFoundInAbsoluteFoldersOnly) {
  TempFolder first, second;
  put_file(first.path() / "zenity", "");  // not executable
  put_file(second.path() / "zenity", "#!/bin/sh\n");
  ::chmod((second.path() / "zenity").c_str(), 0755);
  // A folder usually carries execute permission too, so a lookup that checked permission alone
  // would take this one for a program.
  std::filesystem::create_directory(first.path() / "kdialog");  // a folder, not a program
  // The empty and relative elements must be skipped without ending the search, and the trailing
  // slash must not be doubled in the path that is found.
  const std::string path = first.path().string() + "::relative:" + second.path().string() + "/";
  EXPECT_EQ(find_program("zenity", path), (second.path() / "zenity").string());
  EXPECT_FALSE(find_program("kdialog", path));
  EXPECT_FALSE(find_program("../zenity", path));
  EXPECT_FALSE(find_program("", path));

  // The current folder is never searched, even when it holds the program.
  const std::filesystem::path before = std::filesystem::current_path();
  // The current folder belongs to the whole process, so it is put back below for later tests; the
  // check between is an EXPECT, which lets that line run even on failure.
  std::filesystem::current_path(second.path());
  EXPECT_FALSE(find_program("zenity", "relative:.:"));
  std::filesystem::current_path(before);
}

TEST(DialogArguments, TheChildsToolkitsUseX11) {
  ::setenv("GDK_BACKEND", "wayland", 1);
  ::setenv("QUENBURY_TEST_KEPT", "yes", 1);
  // GDK_BACKEND was set to wayland just before, so the counts show that the entry is replaced, not
  // joined by a second one, while an unrelated variable passes through.
  const std::vector<std::string> environment = child_environment();
  const auto count = [&](std::string_view entry) { return std::count(environment.begin(), environment.end(), entry); };
  EXPECT_EQ(count("GDK_BACKEND=x11"), 1);
  EXPECT_EQ(count("GDK_BACKEND=wayland"), 0);
  EXPECT_EQ(count("QT_QPA_PLATFORM=xcb"), 1);
  EXPECT_EQ(count("QUENBURY_TEST_KEPT=yes"), 1);
}

}  // namespace
}  // namespace quillframe
