// DirStore on a real folder: the tree, every operation and its messages, case-only renames,
// folders that are links, and the writes that must never lose a preset. None of it depends on
// permissions, so it holds when the tests run as root.

#include "presets/dir_store.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <csignal>

#include "presets/outside_file.h"
#include "presets/temp_folder.h"

namespace quillframe {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::put_file;
using testing::TempFolder;

class DirStoreTest : public ::testing::Test {
 protected:
  fs::path root() const { return temp_.path() / "Presets" / "Quenbury"; }
  TempFolder temp_;
  DirStore store_{temp_.path() / "Presets" / "Quenbury"};

  void write(const PresetPath& path, std::string_view text = "name = x\n") {
    const Status written = store_.write(path, text);
    ASSERT_TRUE(written) << written.error();
  }
  static PresetPath at(std::string name, std::optional<std::string> folder = std::nullopt) {
    return {std::move(name), std::move(folder)};
  }
};

TEST(DirStoreHome, DefaultNeedsAnAbsoluteHome) {
  auto store = DirStore::under_home("/home/me", "Ostrel Labs", "Quenbury");
  ASSERT_TRUE(store);
  EXPECT_EQ(store->root(), fs::path("/home/me/Library/Audio/Presets/Ostrel Labs/Quenbury"));
  EXPECT_FALSE(DirStore::under_home(nullptr, "Ostrel Labs", "Quenbury"));
  EXPECT_FALSE(DirStore::under_home("", "Ostrel Labs", "Quenbury"));
  EXPECT_FALSE(DirStore::under_home("relative/home", "Ostrel Labs", "Quenbury"));
}

TEST_F(DirStoreTest, TreeListsPresetsAndRealFoldersOnly) {
  EXPECT_EQ(store_.tree(), (std::vector<Folder>{Folder{}}));  // nothing made yet
  EXPECT_FALSE(fs::exists(root()));
  write(at("b"));
  write(at("A"));
  write(at("Crunch", "Drums"));
  fs::create_directories(root() / "Empty");
  put_file(root() / "notes.txt", "x");
  put_file(root() / ".hidden.preset", "name = h");
  put_file(root() / "upper.PRESET", "name = u");
  put_file(root() / ".tmp.preset.tmp", "name = t");
  fs::create_directories(root() / ".dot");
  fs::create_directories(root() / "Uncategorised");
  fs::create_directories(root() / "Drums" / "Deeper");
  put_file(root() / "Drums" / "Deeper" / "deep.preset", "name = d");
  ::mkfifo((root() / "pipe.preset").c_str(), 0600);
  EXPECT_EQ(store_.tree(), (std::vector<Folder>{
                               Folder{std::nullopt, {"A", "b"}},
                               Folder{"Drums", {"Crunch"}},
                               Folder{"Empty", {}},
                           }));
}

TEST_F(DirStoreTest, WriteReadExistsRemove) {
  write(at("  Pad  "), "name = Pad\n");
  EXPECT_EQ(file_text(root() / "Pad.preset"), "name = Pad\n");
  EXPECT_EQ(store_.read(at("Pad")), "name = Pad\n");
  EXPECT_TRUE(store_.exists(at("Pad")));
  write(at("Pad"), "name = Pad 2\n");  // replaced
  EXPECT_EQ(store_.read(at("Pad")), "name = Pad 2\n");
  EXPECT_FALSE(fs::exists(root() / ".Pad.preset.tmp"));

  write(at("Crunch", "Drums"));  // a folder that does not exist yet is made
  EXPECT_TRUE(fs::is_directory(root() / "Drums"));

  EXPECT_EQ(store_.write(at("   "), "").error(), "a preset needs a name");
  EXPECT_EQ(store_.write(at("a:b"), "").error(), "\"a:b\" can't be a preset name (no / \\ : or leading dot)");
  EXPECT_EQ(store_.write(at("x", ".git"), "").error(), "\".git\" can't be a folder name (no / \\ : or leading dot)");
  EXPECT_FALSE(store_.read(at("../Quenbury/Pad")));

  EXPECT_TRUE(store_.remove(at("Pad")));
  EXPECT_FALSE(store_.exists(at("Pad")));
  EXPECT_EQ(store_.remove(at("Pad")).error(), "no preset \"Pad\"");
  EXPECT_EQ(store_.remove(at("Gone", "Drums")).error(), "no preset \"Drums/Gone\"");
}

TEST_F(DirStoreTest, ReadRefusesWhatIsNotUtf8TextOrTooLarge) {
  write(at("ok"));
  put_file(root() / "latin.preset", "name = caf\xE9\n");
  put_file(root() / "big.preset", std::string(PRESET_FILE_LIMIT + 1, 'x'));
  EXPECT_FALSE(store_.read(at("latin")));
  EXPECT_FALSE(store_.read(at("big")));
  EXPECT_EQ(read_outside_file((root() / "latin.preset").string(), PRESET_FILE_LIMIT).error(), "not UTF-8 text");
  EXPECT_EQ(read_outside_file((root() / "big.preset").string(), PRESET_FILE_LIMIT).error(), "larger than 1 MiB");
  EXPECT_EQ(read_outside_file(root().string(), PRESET_FILE_LIMIT).error(), "not a regular file");
  EXPECT_EQ(read_outside_file((root() / "none").string(), PRESET_FILE_LIMIT).error(), "No such file or directory");
}

TEST_F(DirStoreTest, FifoIsRefusedWithoutBlocking) {
  write(at("ok"));
  ASSERT_EQ(::mkfifo((root() / "pipe.preset").c_str(), 0600), 0);
  // No writer ever opens the pipe: a blocking open would hang the test here.
  EXPECT_EQ(read_outside_file((root() / "pipe.preset").string(), PRESET_FILE_LIMIT).error(), "not a regular file");
  EXPECT_FALSE(store_.read(at("pipe")));
}

TEST_F(DirStoreTest, RenameAndMove) {
  write(at("Pad"), "pad");
  write(at("Lead"), "lead");
  fs::create_directories(root() / "Keys");

  EXPECT_EQ(store_.rename(at("Pad"), "Lead").error(), "a preset called \"Lead\" already exists");
  EXPECT_EQ(store_.read(at("Lead")), "lead");
  EXPECT_EQ(store_.rename(at("Nope"), "Other").error(), "no preset \"Nope\"");
  EXPECT_EQ(store_.rename(at("Pad"), " x/y ").error(), "\"x/y\" can't be a preset name (no / \\ : or leading dot)");
  EXPECT_TRUE(store_.rename(at("Pad"), "Pad"));  // nothing to do

  EXPECT_EQ(store_.move_to(at("Pad"), "Nowhere").error(), "no folder \"Nowhere\"");
  ASSERT_TRUE(store_.move_to(at("Pad"), "Keys"));
  EXPECT_EQ(store_.read(at("Pad", "Keys")), "pad");
  EXPECT_FALSE(store_.exists(at("Pad")));
  ASSERT_TRUE(store_.move_to(at("Pad", "Keys"), std::nullopt));
  EXPECT_EQ(store_.read(at("Pad")), "pad");
}

TEST_F(DirStoreTest, CaseOnlyRenameNeverOverwritesAnotherPreset) {
  write(at("Pad"), "upper");
  ASSERT_TRUE(store_.rename(at("Pad"), "pad"));  // no second file: a plain rename
  EXPECT_EQ(store_.read(at("pad")), "upper");
  EXPECT_FALSE(fs::exists(root() / "Pad.preset"));

  write(at("Pad"), "another");  // two files that differ only in case
  EXPECT_EQ(store_.rename(at("pad"), "Pad").error(), "a preset called \"Pad\" already exists");
  EXPECT_EQ(store_.read(at("Pad")), "another");
  EXPECT_EQ(store_.read(at("pad")), "upper");

  // The same file under both spellings (as a case-insensitive file system shows it).
  fs::remove(root() / "Pad.preset");
  fs::create_hard_link(root() / "pad.preset", root() / "Pad.preset");
  EXPECT_TRUE(store_.rename(at("pad"), "Pad"));
  EXPECT_EQ(store_.read(at("Pad")), "upper");
}

TEST_F(DirStoreTest, Folders) {
  ASSERT_TRUE(store_.add_folder(" Drums "));
  EXPECT_EQ(store_.add_folder("Drums").error(), "a folder called \"Drums\" already exists");
  EXPECT_EQ(store_.add_folder("uncategorised").error(), "\"uncategorised\" is the root's name; choose another");
  EXPECT_EQ(store_.add_folder(".x").error(), "\".x\" can't be a folder name (no / \\ : or leading dot)");
  write(at("Crunch", "Drums"));

  EXPECT_EQ(store_.rename_folder("Nope", "X").error(), "no folder \"Nope\"");
  EXPECT_TRUE(store_.rename_folder("Drums", "Drums"));
  ASSERT_TRUE(store_.rename_folder("Drums", "drums"));
  EXPECT_EQ(store_.read(at("Crunch", "drums")), "name = x\n");
  ASSERT_TRUE(store_.add_folder("Keys"));
  EXPECT_EQ(store_.rename_folder("drums", "Keys").error(), "a folder called \"Keys\" already exists");
  ASSERT_TRUE(store_.add_folder("keys"));  // a second folder that differs only in case
  EXPECT_EQ(store_.rename_folder("Keys", "keys").error(), "a folder called \"keys\" already exists");
  EXPECT_TRUE(fs::is_directory(root() / "Keys"));

  EXPECT_EQ(*store_.create_folder(), "New Folder");
  EXPECT_EQ(*store_.create_folder(), "New Folder 2");
  EXPECT_EQ(*store_.create_folder(), "New Folder 3");
  ASSERT_TRUE(store_.remove_folder("New Folder 2"));
  EXPECT_EQ(*store_.create_folder(), "New Folder 2");
}

TEST_F(DirStoreTest, RemoveFolderDeletesOnlyWhatItWasAskedTo) {
  write(at("a", "Drums"));
  write(at("b", "Drums"));
  put_file(root() / "Drums" / ".c.preset.tmp", "left over");
  ASSERT_TRUE(store_.remove_folder("Drums"));
  EXPECT_FALSE(fs::exists(root() / "Drums"));

  write(at("a", "Keys"));
  put_file(root() / "Keys" / "sample.wav", "audio");
  EXPECT_EQ(store_.remove_folder("Keys").error(),
            "the folder \"Keys\" holds files that aren't presets, so nothing was deleted");
  EXPECT_TRUE(store_.exists(at("a", "Keys")));
  EXPECT_EQ(file_text(root() / "Keys" / "sample.wav"), "audio");

  EXPECT_EQ(store_.remove_folder("Nope").error(), "no folder \"Nope\"");
  EXPECT_EQ(store_.remove_folder("").error(), "a folder needs a name");
}

TEST_F(DirStoreTest, FoldersThatAreLinksAreNeitherListedNorWrittenThrough) {
  write(at("top"));
  const fs::path outside = temp_.path() / "Elsewhere";
  const fs::path sibling = temp_.path() / "Presets" / "Quenbury Backup";
  fs::create_directories(outside);
  fs::create_directories(sibling);
  put_file(outside / "secret.preset", "name = secret\n");
  put_file(sibling / "backup.preset", "name = backup\n");
  fs::create_directory_symlink(outside, root() / "Out");
  fs::create_directory_symlink(sibling, root() / "Backup");
  fs::create_directory_symlink("../Quenbury Backup", root() / "Relative");

  EXPECT_EQ(store_.tree(), (std::vector<Folder>{Folder{std::nullopt, {"top"}}}));
  for (const char* link : {"Out", "Backup", "Relative"}) {
    EXPECT_EQ(store_.write(at("new", link), "x").error(), "\"" + std::string(link) + "\" is not a folder") << link;
    EXPECT_FALSE(store_.read(at(link == std::string("Out") ? "secret" : "backup", link))) << link;
    EXPECT_EQ(store_.move_to(at("top"), link).error(), "\"" + std::string(link) + "\" is not a folder") << link;
    EXPECT_EQ(store_.remove_folder(link).error(), "\"" + std::string(link) + "\" is not a folder") << link;
  }
  EXPECT_FALSE(fs::exists(outside / "new.preset"));
  EXPECT_FALSE(fs::exists(sibling / "new.preset"));
  EXPECT_TRUE(fs::exists(sibling / "backup.preset"));
}

TEST(DirStorePaths, WithinComparesWholeComponents) {
  struct Case {
    const char* inner;
    const char* folder;
    bool within;
  };
  const Case cases[] = {
      {"/p/Quenbury", "/p/Quenbury", true},
      {"/p/Quenbury/Drums", "/p/Quenbury", true},
      {"/p/Quenbury/Drums", "/p/Quenbury/", true},
      {"/p/Quenbury Backup", "/p/Quenbury", false},
      {"/p/Quenbury Backup/Drums", "/p/Quenbury", false},
      {"/p/QuenburyX", "/p/Quenbury", false},
      {"/p", "/p/Quenbury", false},
      {"/elsewhere", "/p/Quenbury", false},
  };
  for (const Case& c : cases) EXPECT_EQ(lies_within(c.inner, c.folder), c.within) << c.inner << " in " << c.folder;
}

TEST_F(DirStoreTest, WriteThatFailsPartWayKeepsTheOldPreset) {
  write(at("Keep"), "name = Keep\np1 = 1\n");
  const std::string large(64 * 1024, '#');
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file-size limit holds for root too: the write stops part-way with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Status written = store_.write(at("Keep"), large);
    ::_exit(written ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  EXPECT_EQ(store_.read(at("Keep")), "name = Keep\np1 = 1\n");
  EXPECT_FALSE(fs::exists(root() / ".Keep.preset.tmp"));
}

}  // namespace
}  // namespace quillframe
