/*
 * Reads and writes whole files through C streams that close themselves on early returns, and turns
 * failures into messages that quote the path.
 */
#include "file_bytes.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "in_quotes.h"

namespace quenbury::render {
namespace {

using quillframe::fail;

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};


}  // namespace

quillframe::Result<std::vector<uint8_t>> read_file_bytes(const std::string& path) {
  std::error_code error;
  // fopen() can succeed on a folder for reading, with only the read failing later. An error here
  // counts as "not a folder" and leaves the verdict to fopen().
  if (std::filesystem::is_directory(path, error)) {
    return fail("cannot read " + in_quotes(path) + ": it is a folder");
  }
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "rb"));
  if (!file) return fail("cannot read " + in_quotes(path) + ": " + std::strerror(errno));
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  size_t got = 0;
  while ((got = std::fread(chunk, 1, sizeof chunk, file.get())) > 0) {
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  // fread() returns 0 at the end and on an error alike; without this test a half-read file would
  // pass for a whole one.
  if (std::ferror(file.get())) return fail("cannot read " + in_quotes(path));
  return bytes;
}

quillframe::Status write_file_bytes(const std::string& path, std::span<const uint8_t> bytes) {
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path.c_str(), "wb"));
  if (!file) return fail("cannot write " + in_quotes(path) + ": " + std::strerror(errno));
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file.get()) == bytes.size();
  // Buffered bytes may reach the file only in fclose(), so its result counts too. release() keeps
  // FileCloser from closing the stream again.
  if (!written || std::fclose(file.release()) != 0) return fail("cannot write " + in_quotes(path));
  return {};
}

}  // namespace quenbury::render
