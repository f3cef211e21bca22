/*
 * Maps preset paths to files under one root folder and lists, reads, saves, moves and deletes
 * them. The calls that touch a single preset check its names first, then look at what is on disk,
 * then go through directory_of, which resolves the real directory and confirms that it lies in the
 * root. Saving, moving and deleting act under that resolved directory. The root path is the only
 * state, so each call looks at the disk again and sees what other programs have changed.
 */
#include "presets/dir_store.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "base/utf8.h"
#include "presets/file_write.h"
#include "presets/names.h"
#include "presets/outside_file.h"

namespace quillframe {
namespace fs = std::filesystem;
namespace {

constexpr std::string_view EXTENSION = "preset";

Failure error_at(const fs::path& path, const std::error_code& error) { return fail(path_error(path, error)); }

std::string in_quotes(std::string_view text) { return "\"" + std::string(text) + "\""; }

std::string file_name_of(std::string_view name) { return std::string(name) + "." + std::string(EXTENSION); }

// The longest preset name whose file name fits.
constexpr std::size_t NAME_LIMIT = FILE_NAME_LIMIT - 1 - EXTENSION.size();

// Both limits count bytes, not characters, so "é" in UTF-8 takes two. A preset name gives up 7
// bytes to ".preset"; a folder has no extension and may use the full length.
Status fits_as_file_name(const PresetPath& path) {
  if (path.name.size() > NAME_LIMIT) {
    return fail("a preset name can be at most " + std::to_string(NAME_LIMIT) + " bytes long");
  }
  if (path.folder && path.folder->size() > FILE_NAME_LIMIT) {
    return fail("a folder name can be at most " + std::to_string(FILE_NAME_LIMIT) + " bytes long");
  }
  return {};
}

// Temporary files of writes ("." + writer + "." + name + ".preset.tmp", or ".{name}.preset.tmp"
// as older builds named them): hidden from the tree while they are written.
bool is_our_temporary(std::string_view file_name) {
  // The leading dot matters as much as the ending: "Pad.preset.tmp" is not taken for one of ours,
  // and remove_folder would then keep the folder.
  return file_name.starts_with('.') && file_name.ends_with("." + std::string(EXTENSION) + ".tmp");
}

// Whether something (even a dangling link) has that path.
bool present(const fs::path& path) {
  std::error_code error;
  return fs::symlink_status(path, error).type() != fs::file_type::not_found && !error;
}

// The identity of the file at a path, following links.
std::optional<std::pair<dev_t, ino_t>> identity(const fs::path& path) {
  struct stat status{};
  if (::stat(path.c_str(), &status) != 0) return std::nullopt;
  // The device belongs to the identity because inode numbers repeat across file systems.
  return std::pair{status.st_dev, status.st_ino};
}

bool same_file(const fs::path& a, const fs::path& b) {
  const auto first = identity(a);
  // Two failed lookups would compare equal as empty optionals, so the first must have succeeded
  // before they are compared.
  return first && first == identity(b);
}

// Preset names among a directory's entries: files (following links) named "{name}.preset" with
// a name of valid UTF-8 that the name rules take as it is (so that every name listed can be
// addressed: " Lead " or "a:b" could not be).
std::vector<std::string> presets_in(const fs::path& directory) {
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entries(directory, error);
  // A directory that can't be opened counts as one without presets, so tree still lists the
  // folder.
  if (error) return names;
  for (const fs::directory_entry& entry : entries) {
    const std::string file = entry.path().filename().string();
    const std::string suffix = "." + std::string(EXTENSION);
    if (!std::string_view(file).ends_with(suffix)) continue;
    const std::string name = file.substr(0, file.size() - suffix.size());
    if (!is_valid_utf8(name)) continue;
    if (const auto checked = valid_name(name); !checked || *checked != name) continue;
    std::error_code kind_error;
    if (!entry.is_regular_file(kind_error)) continue;
    names.push_back(name);
  }
  sort_names(names);
  return names;
}

}  // namespace

// Walks both paths side by side; the inner one must begin with the folder's components. For
// "/p/a/b" and "/p/a" the root, "p" and "a" match, the folder runs out and the answer is true.
// Nothing is resolved here, so ".." would count as an ordinary component: pass canonical paths.
bool lies_within(const fs::path& inner, const fs::path& folder) {
  auto at = inner.begin();
  for (auto part = folder.begin(); part != folder.end(); ++part) {
    if (part->empty()) continue;  // a trailing separator
    if (at == inner.end() || *at != *part) return false;
    ++at;
  }
  return true;
}

Result<fs::path> DirStore::made_root() const {
  std::error_code error;
  // Creation comes first because canonical fails on a path that doesn't exist. A root that is
  // already there is no error.
  fs::create_directories(root_, error);
  if (error) return error_at(root_, error);
  fs::path canonical = fs::canonical(root_, error);
  if (error) return error_at(root_, error);
  return canonical;
}

Result<fs::path> DirStore::ensure_within(const fs::path& path) const {
  auto root = made_root();
  if (!root) return fail(root.error());
  std::error_code error;
  fs::path canonical = fs::canonical(path, error);
  if (error) return error_at(path, error);
  // Both sides are canonical, so a root that is itself a link still works: with "/p" linking to
  // "/q", "/p/A" becomes "/q/A" and is compared with "/q".
  if (!lies_within(canonical, *root)) return fail(path.string() + " is outside the preset folder " + root_.string());
  return canonical;
}

Result<fs::path> DirStore::existing_folder(std::string_view name) const {
  auto checked = valid_folder_name(name);
  if (!checked) return fail(checked.error());
  const fs::path folder = root_ / fs::path(*checked);
  std::error_code error;
  // symlink_status doesn't follow links, so a link to a directory is refused as not being a
  // folder, even if it points inside the root.
  const fs::file_status status = fs::symlink_status(folder, error);
  if (error || status.type() == fs::file_type::not_found) return fail("no folder " + in_quotes(*checked));
  if (status.type() != fs::file_type::directory) return fail(in_quotes(*checked) + " is not a folder");
  return ensure_within(folder);
}

Result<fs::path> DirStore::directory_of(const PresetPath& path) const {
  if (path.folder) return existing_folder(*path.folder);
  return ensure_within(root_);
}

// Joins names without touching the disk, which suits tests for presence. write, remove and
// relocate build their final path from directory_of instead.
fs::path DirStore::file(const PresetPath& path) const {
  fs::path at = root_;
  if (path.folder) at /= fs::path(*path.folder);
  return at / fs::path(file_name_of(path.name));
}

// The root's own presets come first, under no folder name, followed by the subfolders in sorted
// order. A root that can't be opened gives that first entry alone, with no presets.
std::vector<Folder> DirStore::tree() const {
  std::vector<Folder> folders;
  folders.push_back(Folder{std::nullopt, presets_in(root_)});
  std::vector<std::string> names;
  std::error_code error;
  fs::directory_iterator entries(root_, error);
  if (error) return folders;
  for (const fs::directory_entry& entry : entries) {
    std::error_code kind_error;
    // is_directory follows links, so the second test is needed to leave out linked folders, which
    // existing_folder would refuse anyway.
    if (!entry.is_directory(kind_error) || entry.is_symlink(kind_error)) continue;
    const std::string name = entry.path().filename().string();
    if (!is_valid_utf8(name)) continue;
    const auto checked = valid_folder_name(name);
    if (checked && *checked == name) names.push_back(name);
  }
  sort_names(names);
  for (std::string& name : names) {
    // Read before the name is moved into the Folder below.
    std::vector<std::string> presets = presets_in(root_ / fs::path(name));
    folders.push_back(Folder{std::move(name), std::move(presets)});
  }
  return folders;
}

// Drops the reason for a failure; read_text keeps it.
std::optional<std::string> DirStore::read(const PresetPath& path) const {
  auto text = read_text(path);
  if (!text) return std::nullopt;
  return std::move(*text);
}

Result<std::string> DirStore::read_text(const PresetPath& path) const {
  auto checked = valid_path(path);
  if (!checked) return fail("can't be read: " + checked.error());
  // Must come before directory_of, which creates a missing root: reading from a store that was
  // never written to leaves no folder behind.
  if (!present(file(*checked))) return fail(std::string(PRESET_GONE));
  // Only the check counts here. It stops a read that would pass through a linked folder.
  if (auto directory = directory_of(*checked); !directory) return fail("can't be read: " + directory.error());
  auto read = read_outside(file(*checked).string(), PRESET_FILE_LIMIT);
  if (auto* failure = std::get_if<Unreadable>(&read)) return fail(failure->after_name());
  return std::move(std::get<std::string>(read));
}

// A name the rules refuse counts as not existing.
bool DirStore::exists(const PresetPath& path) const {
  auto checked = valid_path(path);
  return checked && present(file(*checked));
}

Status DirStore::write(const PresetPath& path, std::string_view text) {
  auto checked = valid_path(path);
  if (!checked) return fail(checked.error());
  if (const Status fits = fits_as_file_name(*checked); !fits) return fits;
  // Nothing is written that read could not give back.
  if (text.size() > PRESET_FILE_LIMIT) return fail("it is " + larger_than(PRESET_FILE_LIMIT));
  if (!is_valid_utf8(text)) return fail("it isn't UTF-8 text");
  auto root = made_root();
  if (!root) return fail(root.error());
  // The folder is made only when nothing has its name. A file or link under that name is left for
  // directory_of to refuse.
  if (checked->folder && !present(root_ / fs::path(*checked->folder))) {
    if (const Status added = add_folder(*checked->folder); !added) return added;
  }
  auto directory = directory_of(*checked);
  if (!directory) return fail(directory.error());
  // The text goes to a temporary file that is then renamed over the target, so a failed save
  // leaves the earlier preset as it was.
  if (const Status replaced = replace_file(*directory / fs::path(file_name_of(checked->name)), text); !replaced) {
    return fail("couldn't save " + quoted_name(checked->display()) + ": " + replaced.error());
  }
  return {};
}

Status DirStore::remove(const PresetPath& path) {
  auto checked = valid_path(path);
  if (!checked) return fail(checked.error());
  const fs::path target = file(*checked);
  std::error_code error;
  // A directory named like a preset doesn't count as one. Testing here also keeps a missing root
  // from being created by directory_of.
  if (!fs::is_regular_file(target, error)) return fail("no preset " + in_quotes(checked->display()));
  auto directory = directory_of(*checked);
  if (!directory) return fail(directory.error());
  // If this is a link, removing it deletes the link and not the file it points to.
  const fs::path inside = *directory / fs::path(file_name_of(checked->name));
  if (!fs::remove(inside, error) || error) return error_at(inside, error);
  return {};
}

Status DirStore::rename(const PresetPath& path, std::string_view new_name) {
  auto from = valid_path(path);
  if (!from) return fail(from.error());
  auto to = valid_path(PresetPath{std::string(new_name), from->folder});
  if (!to) return fail(to.error());
  if (const Status fits = fits_as_file_name(*to); !fits) return fits;
  return relocate(*from, *to);
}

// Needs no length check: the name already belongs to a file, and relocate demands that the folder
// exists.
Status DirStore::move_to(const PresetPath& path, const std::optional<std::string>& folder) {
  auto from = valid_path(path);
  if (!from) return fail(from.error());
  auto to = valid_path(PresetPath{from->name, folder});
  if (!to) return fail(to.error());
  return relocate(*from, *to);
}

Status DirStore::relocate(const PresetPath& from, const PresetPath& to) {
  // Returns before the disk is looked at, so success here doesn't show that the preset exists.
  if (from == to) return {};
  const fs::path source = file(from);
  const fs::path target = file(to);
  std::error_code error;
  if (!fs::is_regular_file(source, error)) return fail("no preset " + in_quotes(from.display()));
  // On a file system that tells letter case apart "Pad" and "pad" are two presets: a change of
  // case alone may only rename the one file onto itself.
  const bool case_change = from.folder == to.folder && ascii_lower(from.name) == ascii_lower(to.name);
  // Where case is ignored, renaming "Pad" to "pad" finds the target present, but it is the same
  // file and the rename goes on. Where case counts, a separate "pad" has another inode and is
  // refused.
  if (present(target) && !(case_change && same_file(source, target))) {
    return fail("a preset called " + in_quotes(to.display()) + " already exists");
  }
  // Unlike write, a move doesn't create the folder it names.
  if (to.folder) {
    if (auto folder = existing_folder(*to.folder); !folder) return fail(folder.error());
  }
  auto from_directory = directory_of(from);
  if (!from_directory) return fail(from_directory.error());
  auto to_directory = directory_of(to);
  if (!to_directory) return fail(to_directory.error());
  // rename replaces a file at the target without a word, so the test for a preset under the new
  // name has to come first.
  fs::rename(*from_directory / fs::path(file_name_of(from.name)), *to_directory / fs::path(file_name_of(to.name)), error);
  if (error) return error_at(source, error);
  return {};
}

Status DirStore::add_folder(std::string_view name) {
  auto checked = valid_folder_name(name);
  if (!checked) return fail(checked.error());
  // "x" only fills the preset's place, so that the folder's length is what gets tested.
  if (const Status fits = fits_as_file_name(PresetPath{"x", *checked}); !fits) return fits;
  auto root = made_root();
  if (!root) return fail(root.error());
  const fs::path folder = *root / fs::path(*checked);
  if (present(folder)) return fail("a folder called " + in_quotes(*checked) + " already exists");
  std::error_code error;
  if (!fs::create_directory(folder, error) || error) {
    // create_directory returns false without an error when the directory has appeared since the
    // test above. The code is filled in so that the message still gives a reason.
    return error_at(root_ / fs::path(*checked), error ? error : std::make_error_code(std::errc::file_exists));
  }
  return {};
}

Status DirStore::rename_folder(std::string_view old_name, std::string_view new_name) {
  auto checked = valid_folder_name(new_name);
  if (!checked) return fail(checked.error());
  if (const Status fits = fits_as_file_name(PresetPath{"x", *checked}); !fits) return fits;
  auto folder = existing_folder(old_name);
  if (!folder) return fail(folder.error());
  // existing_folder has already accepted this name, so the result holds a value.
  const std::string old_checked = *valid_folder_name(old_name);
  if (old_checked == *checked) return {};
  // The parent of the canonical folder is used, so the new path starts from the resolved location
  // rather than from root_ as it was given.
  const fs::path target = folder->parent_path() / fs::path(*checked);
  const bool case_change = ascii_lower(old_checked) == ascii_lower(*checked);
  // The same rule as in relocate: an existing target is allowed only for a change of case that
  // leads back to the same folder.
  if (present(target) && !(case_change && same_file(*folder, target))) {
    return fail("a folder called " + in_quotes(*checked) + " already exists");
  }
  std::error_code error;
  fs::rename(*folder, target, error);
  if (error) return error_at(root_ / fs::path(old_checked), error);
  return {};
}

Status DirStore::remove_folder(std::string_view name) {
  auto folder = existing_folder(name);
  if (!folder) return fail(folder.error());
  // Everything is looked at before anything is deleted: what the confirmation named (the
  // presets) goes, and our own leftovers; anything else keeps the folder as it is.
  std::vector<fs::path> doomed;
  std::error_code error;
  fs::directory_iterator entries(*folder, error);
  if (error) return error_at(*folder, error);
  for (const fs::directory_entry& entry : entries) {
    const std::string file_name = entry.path().filename().string();
    // The entry itself is judged, not what a link points to.
    const fs::file_type type = entry.symlink_status(error).type();
    const bool file_or_link = type == fs::file_type::regular || type == fs::file_type::symlink;
    const bool preset = std::string_view(file_name).ends_with("." + std::string(EXTENSION)) && !file_name.starts_with('.');
    // "Pad.preset" may be a file or a link, while a temporary must be a regular file. A subfolder,
    // "notes.txt" or ".Pad.preset" ends the call with nothing deleted.
    if (file_or_link && (preset || (type == fs::file_type::regular && is_our_temporary(file_name)))) {
      doomed.push_back(entry.path());
    } else {
      return fail("the folder " + in_quotes(*valid_folder_name(name)) +
                  " holds files that aren't presets, so nothing was deleted");
    }
  }
  for (const fs::path& path : doomed) {
    fs::remove(path, error);
    // Stops at the first failure; the files removed before it stay removed.
    if (error) return error_at(path, error);
  }
  // remove, unlike remove_all, fails on a directory that isn't empty, so a file added since the
  // listing survives along with the folder.
  fs::remove(*folder, error);
  if (error) return error_at(*folder, error);
  return {};
}

}  // namespace quillframe
