/*
 * Sorts an output path by asking stat what it leads to and returns that kind with the path to
 * write, touching nothing on disk. An existing link is turned into its real path, while a link
 * whose end is missing is walked by hand in follow_dangling_link. That walk and resolve_output
 * call each other when the end appears between two checks.
 */
#include "output_target.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "in_quotes.h"

namespace quenbury::render {
namespace {

namespace fs = std::filesystem;
using quillframe::fail;
using quillframe::Result;

constexpr int LINK_LIMIT = 40;  // as the kernel's own limit on links in one path

Result<OutputTarget> refuse(const std::string& out, const std::string& why) {
  return fail("cannot write " + in_quotes(out) + ": " + why);
}

// The file a dangling link chain ends at: each relative target is taken from its link's folder.
Result<OutputTarget> follow_dangling_link(const std::string& out) {
  fs::path at(out);
  for (int hops = 0; hops < LINK_LIMIT; ++hops) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0) {
      // A missing folder also gives ENOENT, so Replace does not promise that the file can be
      // created.
      if (errno == ENOENT) return OutputTarget{OutputKind::Replace, at.string(), std::nullopt};
      return refuse(out, std::strerror(errno));
    }
    if (!S_ISLNK(info.st_mode)) return resolve_output(at.string());  // it appeared meanwhile
    std::error_code error;
    const fs::path target = fs::read_symlink(at, error);
    if (error) return refuse(out, error.message());
    // A link /a/out holding b/x leads to /a/b/x, whatever the working folder is.
    at = target.is_absolute() ? target : at.parent_path() / target;
  }
  return refuse(out, std::strerror(ELOOP));
}

}  // namespace

Result<OutputTarget> resolve_output(const std::string& out) {
  struct stat info {};
  if (::stat(out.c_str(), &info) != 0) {
    // A ring of links stops here with ELOOP, before any walk.
    if (errno != ENOENT) return refuse(out, std::strerror(errno));
    struct stat link {};
    if (::lstat(out.c_str(), &link) == 0 && S_ISLNK(link.st_mode)) return follow_dangling_link(out);
    return OutputTarget{OutputKind::Replace, out, std::nullopt};
  }
  if (S_ISDIR(info.st_mode)) return refuse(out, "it is a folder");
  if (S_ISCHR(info.st_mode) || S_ISBLK(info.st_mode)) {
    return OutputTarget{OutputKind::Device, out, std::nullopt};
  }
  if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode)) {
    return OutputTarget{OutputKind::Stream, out, std::nullopt};
  }
  if (!S_ISREG(info.st_mode)) return refuse(out, "it is neither a file, a device nor a pipe");
  struct stat link {};
  if (::lstat(out.c_str(), &link) == 0 && !S_ISLNK(link.st_mode)) {
    // The mask drops the file type and the set-id and sticky bits: 0100644 becomes 0644.
    return OutputTarget{OutputKind::Replace, out, info.st_mode & 0777};
  }
  // Renaming over a link would replace the link and leave its file untouched, so the real path is
  // needed.
  std::error_code error;
  const fs::path file = fs::canonical(out, error);
  if (error) return refuse(out, error.message());
  return OutputTarget{OutputKind::Replace, file.string(), info.st_mode & 0777};
}

}  // namespace quenbury::render
