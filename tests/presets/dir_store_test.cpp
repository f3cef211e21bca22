// DirStore on a real folder: the tree, every operation and its messages, case-only renames,
// folders that are links, and the writes that must never lose a preset. None of it depends on
// permissions, so it holds when the tests run as root.

#include "presets/dir_store.h"

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>

#include "presets/file_write.h"
#include "presets/library.h"
#include "presets/outside_file.h"
#include "presets/temp_folder.h"

namespace quillframe {
namespace {

namespace fs = std::filesystem;
using testing::file_text;
using testing::put_file;
using testing::TempFolder;

// Runs DirStore against a new temporary folder for each test, and checks both what the store
// reports and what lies on disk. Tests reach the store through write and at, then plant foreign
// entries directly under root() to see how the store treats them. The root folder does not exist
// until something creates it, so tests that plant files first save a preset or make folders. Later
// tests fork children to limit file sizes or to write at the same time, and free functions for
// paths and temporary names are tested without the fixture.
class DirStoreTest : public ::testing::Test {
 protected:
  // Must name the same folder that store_ is built with below, or the checks on disk would look in
  // the wrong place.
  fs::path root() const { return temp_.path() / "Presets" / "Quenbury"; }
  // Declared before store_, whose initialiser calls temp_.path(); members are built in the order
  // they are declared.
  TempFolder temp_;
  DirStore store_{temp_.path() / "Presets" / "Quenbury"};

  // A failed ASSERT returns from this helper only, so the calling test goes on after it.
  void write(const PresetPath& path, std::string_view text = "name = x\n") {
    const Status written = store_.write(path, text);
    ASSERT_TRUE(written) << written.error();
  }
  // Leaving out the folder addresses the root.
  static PresetPath at(std::string name, std::optional<std::string> folder = std::nullopt) {
    return {std::move(name), std::move(folder)};
  }
};

TEST_F(DirStoreTest, TreeListsPresetsAndRealFoldersOnly) {
  // The root is listed even when it is missing on disk, and listing must not create it.
  EXPECT_EQ(store_.tree(), (std::vector<Folder>{Folder{}}));  // nothing made yet
  EXPECT_FALSE(fs::exists(root()));
  write(at("b"));
  write(at("A"));
  write(at("Crunch", "Drums"));
  fs::create_directories(root() / "Empty");
  // The entries from here to the pipe must stay out of the tree: a foreign or upper-case
  // extension, hidden names, a folder bearing the root's own name, a folder inside a folder and
  // something that is not a regular file.
  put_file(root() / "notes.txt", "x");
  put_file(root() / ".hidden.preset", "name = h");
  put_file(root() / "upper.PRESET", "name = u");
  put_file(root() / ".tmp.preset.tmp", "name = t");
  fs::create_directories(root() / ".dot");
  fs::create_directories(root() / "Uncategorised");
  fs::create_directories(root() / "Drums" / "Deeper");
  put_file(root() / "Drums" / "Deeper" / "deep.preset", "name = d");
  ::mkfifo((root() / "pipe.preset").c_str(), 0600);
  // "b" was written before "A", so the sorted result does not simply follow the order of saving.
  // The empty folder is listed too.
  EXPECT_EQ(store_.tree(), (std::vector<Folder>{
                               Folder{std::nullopt, {"A", "b"}},
                               Folder{"Drums", {"Crunch"}},
                               Folder{"Empty", {}},
                           }));
}

TEST_F(DirStoreTest, WriteReadExistsRemove) {
  // Blanks around a name are trimmed before it becomes a file name, so this preset is later found
  // as "Pad".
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
  // Joined to the root this path would lead back to the Pad saved above, so the failure has to
  // come from the check on the name, not from a missing file.
  EXPECT_FALSE(store_.read(at("../Quenbury/Pad")));

  EXPECT_TRUE(store_.remove(at("Pad")));
  EXPECT_FALSE(store_.exists(at("Pad")));
  EXPECT_EQ(store_.remove(at("Pad")).error(), "no preset \"Pad\"");
  EXPECT_EQ(store_.remove(at("Gone", "Drums")).error(), "no preset \"Drums/Gone\"");
}

TEST_F(DirStoreTest, ReadRefusesWhatIsNotUtf8TextOrTooLarge) {
  write(at("ok"));
  // In UTF-8 the byte E9 opens a three-byte character, but a line break follows it, so the text is
  // invalid.
  put_file(root() / "latin.preset", "name = caf\xE9\n");
  // One byte over the limit, the smallest size that must be refused.
  put_file(root() / "big.preset", std::string(PRESET_FILE_LIMIT + 1, 'x'));
  EXPECT_FALSE(store_.read(at("latin")));
  EXPECT_FALSE(store_.read(at("big")));
  // read gives no reason for a refusal, so the messages are checked on the function that reports
  // them.
  EXPECT_EQ(read_outside_file((root() / "latin.preset").string(), PRESET_FILE_LIMIT).error(), "not UTF-8 text");
  EXPECT_EQ(read_outside_file((root() / "big.preset").string(), PRESET_FILE_LIMIT).error(), "larger than 1 MiB");
  EXPECT_EQ(read_outside_file(root().string(), PRESET_FILE_LIMIT).error(), "not a regular file");
  EXPECT_EQ(read_outside_file((root() / "none").string(), PRESET_FILE_LIMIT).error(), "No such file or directory");
}

TEST_F(DirStoreTest, FifoIsRefusedWithoutBlocking) {
  write(at("ok"));
  // Asserted because without the pipe the read below would fail for another reason.
  ASSERT_EQ(::mkfifo((root() / "pipe.preset").c_str(), 0600), 0);
  // No writer ever opens the pipe: a blocking open would hang the test here.
  EXPECT_EQ(read_outside_file((root() / "pipe.preset").string(), PRESET_FILE_LIMIT).error(), "not a regular file");
  EXPECT_FALSE(store_.read(at("pipe")));
}

TEST_F(DirStoreTest, RenameAndMove) {
  write(at("Pad"), "pad");
  write(at("Lead"), "lead");
  fs::create_directories(root() / "Keys");

  // Renaming must not replace an existing preset; the next line checks that Lead kept its text.
  EXPECT_EQ(store_.rename(at("Pad"), "Lead").error(), "a preset called \"Lead\" already exists");
  EXPECT_EQ(store_.read(at("Lead")), "lead");
  EXPECT_EQ(store_.rename(at("Nope"), "Other").error(), "no preset \"Nope\"");
  EXPECT_EQ(store_.rename(at("Pad"), " x/y ").error(), "\"x/y\" can't be a preset name (no / \\ : or leading dot)");
  EXPECT_TRUE(store_.rename(at("Pad"), "Pad"));  // nothing to do

  // Unlike write, move_to does not make a missing folder.
  EXPECT_EQ(store_.move_to(at("Pad"), "Nowhere").error(), "no folder \"Nowhere\"");
  ASSERT_TRUE(store_.move_to(at("Pad"), "Keys"));
  EXPECT_EQ(store_.read(at("Pad", "Keys")), "pad");
  EXPECT_FALSE(store_.exists(at("Pad")));
  // No folder as the target means back to the root.
  ASSERT_TRUE(store_.move_to(at("Pad", "Keys"), std::nullopt));
  EXPECT_EQ(store_.read(at("Pad")), "pad");
}

TEST_F(DirStoreTest, CaseOnlyRenameNeverOverwritesAnotherPreset) {
  write(at("Pad"), "upper");
  ASSERT_TRUE(store_.rename(at("Pad"), "pad"));  // no second file: a plain rename
  EXPECT_EQ(store_.read(at("pad")), "upper");
  EXPECT_FALSE(fs::exists(root() / "Pad.preset"));

  // Needs a file system that tells upper from lower case; otherwise this would replace "pad"
  // instead of adding a second file.
  write(at("Pad"), "another");  // two files that differ only in case
  EXPECT_EQ(store_.rename(at("pad"), "Pad").error(), "a preset called \"Pad\" already exists");
  EXPECT_EQ(store_.read(at("Pad")), "another");
  EXPECT_EQ(store_.read(at("pad")), "upper");

  // The same file under both spellings (as a case-insensitive file system shows it).
  fs::remove(root() / "Pad.preset");
  // A hard link gives one file two names, so the target exists and yet is no other preset. The
  // rename must be let through, unlike the one above with two separate files.
  fs::create_hard_link(root() / "pad.preset", root() / "Pad.preset");
  EXPECT_TRUE(store_.rename(at("pad"), "Pad"));
  EXPECT_EQ(store_.read(at("Pad")), "upper");
}

TEST_F(DirStoreTest, Folders) {
  ASSERT_TRUE(store_.add_folder(" Drums "));
  EXPECT_EQ(store_.add_folder("Drums").error(), "a folder called \"Drums\" already exists");
  // The root's displayed name is reserved in any case, here in lower case.
  EXPECT_EQ(store_.add_folder("uncategorised").error(), "\"uncategorised\" is the root's name; choose another");
  EXPECT_EQ(store_.add_folder(".x").error(), "\".x\" can't be a folder name (no / \\ : or leading dot)");
  write(at("Crunch", "Drums"));

  EXPECT_EQ(store_.rename_folder("Nope", "X").error(), "no folder \"Nope\"");
  EXPECT_TRUE(store_.rename_folder("Drums", "Drums"));
  // A change of case alone is a real rename, and the presets inside move with the folder.
  ASSERT_TRUE(store_.rename_folder("Drums", "drums"));
  EXPECT_EQ(store_.read(at("Crunch", "drums")), "name = x\n");
  ASSERT_TRUE(store_.add_folder("Keys"));
  EXPECT_EQ(store_.rename_folder("drums", "Keys").error(), "a folder called \"Keys\" already exists");
  ASSERT_TRUE(store_.add_folder("keys"));  // a second folder that differs only in case
  // The two folders differ only in case but are separate, so this must be refused like any other
  // taken name.
  EXPECT_EQ(store_.rename_folder("Keys", "keys").error(), "a folder called \"keys\" already exists");
  EXPECT_TRUE(fs::is_directory(root() / "Keys"));

  EXPECT_EQ(*store_.create_folder(), "New Folder");
  EXPECT_EQ(*store_.create_folder(), "New Folder 2");
  EXPECT_EQ(*store_.create_folder(), "New Folder 3");
  ASSERT_TRUE(store_.remove_folder("New Folder 2"));
  // The lowest free number is used again: "New Folder 2" was just removed, while 1 and 3 are still
  // taken.
  EXPECT_EQ(*store_.create_folder(), "New Folder 2");
}

TEST_F(DirStoreTest, RemoveFolderDeletesOnlyWhatItWasAskedTo) {
  write(at("a", "Drums"));
  write(at("b", "Drums"));
  // A temporary file left by a save counts as the store's own, so it does not keep the folder from
  // being removed.
  put_file(root() / "Drums" / ".c.preset.tmp", "left over");
  ASSERT_TRUE(store_.remove_folder("Drums"));
  EXPECT_FALSE(fs::exists(root() / "Drums"));

  write(at("a", "Keys"));
  put_file(root() / "Keys" / "sample.wav", "audio");
  // The folder's contents have to be judged before the first deletion. Deleting along the way
  // could lose preset "a" before "sample.wav" is met.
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
  // The name starts with the whole name of the root, so comparing paths as plain text would take
  // this folder for one inside it.
  const fs::path sibling = temp_.path() / "Presets" / "Quenbury Backup";
  fs::create_directories(outside);
  fs::create_directories(sibling);
  put_file(outside / "secret.preset", "name = secret\n");
  put_file(sibling / "backup.preset", "name = backup\n");
  fs::create_directory_symlink(outside, root() / "Out");
  fs::create_directory_symlink(sibling, root() / "Backup");
  // A relative link is resolved from the folder that holds it, so this one reaches the same
  // sibling.
  fs::create_directory_symlink("../Quenbury Backup", root() / "Relative");

  EXPECT_EQ(store_.tree(), (std::vector<Folder>{Folder{std::nullopt, {"top"}}}));
  for (const char* link : {"Out", "Backup", "Relative"}) {
    EXPECT_EQ(store_.write(at("new", link), "x").error(), "\"" + std::string(link) + "\" is not a folder") << link;
    // Each link is asked for a preset that does exist behind it, so the failed read shows that the
    // link was refused. Wrapping "Out" in std::string compares the characters instead of the
    // pointers.
    EXPECT_FALSE(store_.read(at(link == std::string("Out") ? "secret" : "backup", link))) << link;
    EXPECT_EQ(store_.move_to(at("top"), link).error(), "\"" + std::string(link) + "\" is not a folder") << link;
    // Removing through a link could delete presets elsewhere; the last line of the test checks
    // that the backup is still there.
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
  // A folder lies within itself, and a trailing slash changes nothing. "/p/QuenburyX" shares only
  // characters with "/p/Quenbury", not the whole component, so it is outside.
  for (const Case& c : cases) EXPECT_EQ(lies_within(c.inner, c.folder), c.within) << c.inner << " in " << c.folder;
}

TEST_F(DirStoreTest, WriteThatFailsPartWayKeepsTheOldPreset) {
  write(at("Keep"), "name = Keep\np1 = 1\n");
  // Sixteen times the 4096 bytes the child may write, so the save is bound to stop in the middle.
  const std::string large(64 * 1024, '#');
  // The limit applies to a whole process, so a child takes it on and the other tests keep theirs.
  // The child leaves through _exit, which runs no destructors and so leaves the temporary folder
  // to the parent.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The file-size limit holds for root too: the write stops part-way with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    // Ignoring SIGXFSZ comes first: by default that signal would kill the child at the limit,
    // before write could return an error.
    const rlimit limit{4096, 4096};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Status written = store_.write(at("Keep"), large);
    ::_exit(written ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // The exit code means something only if the child ended by itself and not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the write should have failed";
  // The old text can survive only if the new one is written elsewhere and takes the name once it
  // is complete.
  EXPECT_EQ(store_.read(at("Keep")), "name = Keep\np1 = 1\n");
  // A failed save must also clear away its unfinished temporary file.
  for (const auto& entry : fs::directory_iterator(root())) {
    EXPECT_EQ(entry.path().filename(), "Keep.preset") << "left behind: " << entry.path();
  }
}

TEST_F(DirStoreTest, ANameExistsWhateverIsThereUnderIt) {
  write(at("ok"));
  put_file(root() / "Latin.preset", "name = caf\xE9\n");
  put_file(root() / "Big.preset", std::string(PRESET_FILE_LIMIT + 1, 'x'));
  // A check that follows links would find nothing here, yet the name is taken.
  fs::create_symlink(root() / "nowhere", root() / "Dangling.preset");
  ::mkfifo((root() / "Pipe.preset").c_str(), 0600);
  for (const char* name : {"ok", "Latin", "Big", "Dangling", "Pipe"}) EXPECT_TRUE(store_.exists(at(name))) << name;
  EXPECT_FALSE(store_.exists(at("None")));
  // A name that can't be a preset name is reported as absent, not as an error.
  EXPECT_FALSE(store_.exists(at("a:b")));

  // What can't be read says why, after the preset's name; only a missing file "has gone".
  const std::pair<const char*, const char*> reasons[] = {
      {"Latin", "isn't UTF-8 text"},  {"Big", "is larger than 1 MiB"}, {"Pipe", "isn't a file"},
      {"Dangling", "has gone"},       {"None", "has gone"},
  };
  // Reading follows the dangling link and finds no file, so its reason matches a missing preset
  // even though exists reports the name as taken.
  for (const auto& [name, why] : reasons) EXPECT_EQ(store_.read_text(at(name)).error(), why) << name;
  EXPECT_EQ(*store_.read_text(at("ok")), "name = x\n");
  EXPECT_FALSE(store_.read(at("Latin")));
}

TEST_F(DirStoreTest, ListsOnlyNamesThatCanBeAddressed) {
  write(at("Lead"));
  // Listing these would show presets that cannot be opened: " Lead " would be trimmed to "Lead"
  // and reach another file, and names such as "a:b" are refused.
  for (const char* name : {" Lead ", "a:b", "back\\slash", "tab\there", "trailing "}) {
    put_file(root() / (std::string(name) + ".preset"), "name = x\n");
  }
  EXPECT_EQ(store_.tree(), (std::vector<Folder>{Folder{std::nullopt, {"Lead"}}}));
}

TEST_F(DirStoreTest, NeverWritesWhatCannotBeReadBack) {
  EXPECT_EQ(store_.write(at("Huge"), std::string(PRESET_FILE_LIMIT + 1, 'x')).error(), "it is larger than 1 MiB");
  EXPECT_EQ(store_.write(at("Latin"), "name = caf\xE9\n").error(), "it isn't UTF-8 text");
  // Both texts must be refused before the first change on disk, so not even the root has been
  // made.
  EXPECT_FALSE(fs::exists(root()));
  // Exactly the limit is still allowed, for writing and for reading back.
  write(at("Edge"), std::string(PRESET_FILE_LIMIT, 'x'));
  EXPECT_TRUE(store_.read(at("Edge")));
}

TEST_F(DirStoreTest, EveryNameThatFitsAsAFileNameCanBeSaved) {
  // Up to 248 bytes, "{name}.preset" fits in 255; the temporary name never takes more.
  for (const std::string& letter : {std::string("a"), std::string("\u00e9"), std::string("\u20ac")}) {
    for (std::size_t length = 1; length <= 255; ++length) {
      std::string name;
      while (name.size() + letter.size() <= length) name += letter;
      // Skips lengths the letter cannot fill exactly. With the three-byte letter 246 is the
      // longest name saved and 249 the first refused, since 248 is not a multiple of 3.
      if (name.size() != length) continue;
      const Status written = store_.write(at(name, "Long"), "name = x\n");
      if (length <= 248) {
        EXPECT_TRUE(written) << length << ": " << written.error();
        EXPECT_EQ(store_.read(at(name, "Long")), "name = x\n") << length;
      } else {
        EXPECT_EQ(written.error(), "a preset name can be at most 248 bytes long") << length;
      }
    }
  }
  write(at(std::string(248, 'b')));
  // Renaming keeps the same limit as saving; otherwise it could ask for a file name of 249 + 7 =
  // 256 bytes.
  EXPECT_EQ(store_.rename(at(std::string(248, 'b')), std::string(249, 'b')).error(),
            "a preset name can be at most 248 bytes long");
  // A folder has no extension to leave room for, so its name may fill all 255 bytes.
  EXPECT_EQ(store_.add_folder(std::string(256, 'f')).error(), "a folder name can be at most 255 bytes long");
  EXPECT_TRUE(store_.add_folder(std::string(255, 'f')));
  for (const auto& entry : fs::directory_iterator(root() / "Long")) {
    EXPECT_FALSE(entry.path().filename().string().starts_with('.')) << "left behind: " << entry.path();
  }
}

TEST(TemporaryName, HiddenUniqueAndNeverLongerThanAFileName) {
  // The order is dot, unique part, dot, name, extension and ".tmp"; the leading dot keeps the file
  // out of the tree.
  EXPECT_EQ(temporary_name("Pad.preset", "12-ab"), ".12-ab.Pad.preset.tmp");
  EXPECT_EQ(temporary_name("noext", "u"), ".u.noext.tmp");
  const std::string unique = writer_unique_part();
  EXPECT_TRUE(unique.starts_with(std::to_string(::getpid()) + "-")) << unique;
  // Two calls in one process must differ as well, which the process id alone would not ensure.
  EXPECT_NE(unique, writer_unique_part());
  // Cut before the extension, at a character boundary.
  const std::string euros = [] {
    std::string text;
    // 246 bytes and the 7 of ".preset" fit as a file name, but the unique part and ".tmp" push the
    // total over, so the stem has to be cut.
    for (int i = 0; i < 82; ++i) text += "\u20ac";  // 246 bytes
    return text;
  }();
  const std::string long_name = temporary_name(euros + ".preset", unique);
  EXPECT_LE(long_name.size(), FILE_NAME_LIMIT);
  // Cutting whole three-byte characters can waste at most two bytes, so a shorter result would
  // mean that too much was cut.
  EXPECT_GT(long_name.size(), FILE_NAME_LIMIT - 3);
  // A cut inside a character would leave a broken one before the extension.
  EXPECT_TRUE(long_name.ends_with("\u20ac.preset.tmp")) << long_name;
  EXPECT_TRUE(long_name.starts_with("." + unique + "."));
}

// Entries someone could plant where a temporary file goes: each is refused on the spot, and
// nothing is written through it.
struct Planted {
  const char* kind;
  // Creates the entry at the first path; the kinds that are links lead to the second, the others
  // ignore it.
  void (*plant)(const fs::path& at, const fs::path& outside);
};
const Planted PLANTED[] = {
    {"hard link", [](const fs::path& at, const fs::path& outside) { fs::create_hard_link(outside, at); }},
    {"fifo", [](const fs::path& at, const fs::path&) { ::mkfifo(at.c_str(), 0600); }},
    {"folder", [](const fs::path& at, const fs::path&) { fs::create_directory(at); }},
    {"symlink", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside, at); }},
    {"dangling symlink", [](const fs::path& at, const fs::path& outside) { fs::create_symlink(outside.string() + ".new", at); }},
};

TEST_F(DirStoreTest, ANewFileIsNeverAnEntryThatWasThere) {
  write(at("Pad"));
  const fs::path outside = temp_.path() / "outside.txt";
  for (const Planted& planted : PLANTED) {
    // Written again for each kind, so damage from one round cannot show up in the next.
    put_file(outside, "precious");
    const fs::path at = root() / ".planted.preset.tmp";
    planted.plant(at, outside);
    const auto started = std::chrono::steady_clock::now();
    // This is the system's text for EEXIST: whatever holds the name, even a link to nothing,
    // counts as being there.
    EXPECT_EQ(write_new_file(at, "name = y\n").error(), "File exists") << planted.kind;
    // A blocking open of a fifo for writing waits for a reader, and none comes here, so the
    // refusal must not depend on one.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << planted.kind;
    EXPECT_EQ(file_text(outside), "precious") << planted.kind;
    // Following the dangling link would have created this file.
    EXPECT_FALSE(fs::exists(outside.string() + ".new")) << planted.kind;
    // symlink_status looks at the entry itself; plain exists would follow the dangling link and
    // report nothing there.
    EXPECT_TRUE(fs::exists(fs::symlink_status(at))) << planted.kind << ": the planted entry is left alone";
    // Makes room for the next kind. Removing a link leaves its target in place.
    fs::remove(at);
  }
}

TEST_F(DirStoreTest, PlantedTemporaryEntriesNeitherHijackNorBlockASave) {
  const fs::path outside = temp_.path() / "outside.txt";
  // Two sections share one name, at the root and in Keys, so the import below has to count 2.
  const std::string library_text =
      "# quillframe preset library\nlibrary = 1\n[Imported]\nname = Imported\n[Keys/Imported]\nname = Imported\n";
  const auto library = parse_library(library_text);
  ASSERT_TRUE(library);
  for (const Planted& planted : PLANTED) {
    // A new folder for each kind, because the planted entries are left in place at the end of a
    // round.
    TempFolder temp;
    DirStore store(temp.path() / "Quenbury");
    ASSERT_TRUE(store.write(at("Pad"), "name = old\n"));
    // Keys has to exist before an entry can be planted inside it.
    ASSERT_TRUE(store.add_folder("Keys"));
    put_file(outside, "precious");
    // The names an earlier build used, and so the ones to plant.
    const fs::path root = temp.path() / "Quenbury";
    for (const fs::path& name : {root / ".Pad.preset.tmp", root / ".New.preset.tmp", root / ".Imported.preset.tmp",
                                 root / "Keys" / ".Imported.preset.tmp"}) {
      planted.plant(name, outside);
    }
    // Each save must work although the planted names are taken, which it can because a temporary
    // name carries a part unique to the writer.
    EXPECT_TRUE(store.write(at("Pad"), "name = saved\n")) << planted.kind;            // save
    EXPECT_TRUE(store.write(at("New"), "name = new\n")) << planted.kind;              // save as
    EXPECT_EQ(import_library(store, *library, std::nullopt).imported, 2u) << planted.kind;  // import
    EXPECT_EQ(store.read(at("Pad")), "name = saved\n") << planted.kind;
    EXPECT_EQ(store.read(at("New")), "name = new\n") << planted.kind;
    EXPECT_TRUE(store.exists(at("Imported", "Keys"))) << planted.kind;
    EXPECT_EQ(file_text(outside), "precious") << planted.kind;
    // The save must neither use the planted entry nor tidy it away.
    EXPECT_TRUE(fs::exists(fs::symlink_status(root / ".Pad.preset.tmp"))) << planted.kind;
  }
}

TEST_F(DirStoreTest, TwoWritersOfOnePresetLeaveOneWholeTextAndNeitherFails) {
  // The two texts differ greatly in length, so a cut-off text or a mixture of both equals neither
  // of them.
  const std::string large = "name = large\n" + std::string(200 * 1024, '#') + "\n";
  const std::string small = "name = small\n" + std::string(87, '#') + "\n";
  constexpr int ROUNDS = 200;
  // Saved before the writers start, so the preset exists from the first read on and a failed read
  // below counts as torn.
  write(at("Both"), small);
  std::vector<pid_t> writers;
  for (const std::string* text : {&large, &small}) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    // The child works on its copy of store_, which points at the same folder, and ends with _exit
    // so that it does not delete the folder the parent is still using.
    if (child == 0) {
      int failures = 0;
      // A save must succeed even when the other writer replaces the same preset at that moment, so
      // each failure counts.
      for (int round = 0; round < ROUNDS; ++round) failures += store_.write(at("Both"), *text) ? 0 : 1;
      ::_exit(failures == 0 ? 0 : 1);
    }
    writers.push_back(child);
  }
  // While they write, every read sees one of the two texts whole.
  int torn = 0;
  int reads = 0;
  // Keeps reading until both children have been collected, so the reads overlap with the writes.
  for (std::size_t running = writers.size(); running > 0; ++reads) {
    const auto text = store_.read(at("Both"));
    if (!text || (*text != large && *text != small)) ++torn;
    for (pid_t& writer : writers) {
      int status = 0;
      // WNOHANG returns at once while the child still runs. A collected writer is marked 0 and
      // skipped, because waitpid would take 0 to mean any child in the process group.
      if (writer == 0 || ::waitpid(writer, &status, WNOHANG) != writer) continue;
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a writer reported a failure";
      writer = 0;
      --running;
    }
  }
  EXPECT_EQ(torn, 0) << "of " << reads << " reads";
  const auto last = store_.read(at("Both"));
  // Either writer may finish last, so both texts are right, as long as one is there whole.
  EXPECT_TRUE(last == large || last == small);
  EXPECT_EQ(store_.tree(), (std::vector<Folder>{Folder{std::nullopt, {"Both"}}}));
  // The tree does not list hidden files, so the folder itself is searched for temporary files left
  // behind.
  for (const auto& entry : fs::directory_iterator(root())) {
    EXPECT_EQ(entry.path().filename(), "Both.preset") << "left behind: " << entry.path();
  }
}

}  // namespace
}  // namespace quillframe
