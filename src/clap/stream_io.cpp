/*
 * Loops over the host's stream callbacks, which may move fewer bytes than asked, until a whole
 * blob has gone out or come in.
 */
#include "clap/stream_io.h"

#include <algorithm>
#include <string>

#include "clap/state_size.h"

namespace quillframe {

Status write_all(const clap_ostream_t& stream, std::span<const std::uint8_t> bytes) {
  if (!stream.write) return fail("could not write state");
  while (!bytes.empty()) {
    const std::int64_t written = stream.write(&stream, bytes.data(), bytes.size());
    // A stream that claims more than it was given is broken too.
    if (written <= 0 || static_cast<std::uint64_t>(written) > bytes.size())
      return fail("could not write state");
    bytes = bytes.subspan(static_cast<std::size_t>(written));
  }
  return {};
}

Result<std::vector<std::uint8_t>> read_all(const clap_istream_t& stream) {
  if (!stream.read) return fail("could not read state");
  constexpr std::uint64_t CHUNK = 4096;
  std::vector<std::uint8_t> bytes;
  while (true) {
    const std::size_t at = bytes.size();
    // Asks for one byte past the cap at most: with 1048576 bytes held the request is 1, and that
    // byte alone tells a blob of exactly the cap from a longer one.
    const std::uint64_t wanted = std::min(CHUNK, STATE_SIZE_CAP + 1 - at);
    bytes.resize(at + wanted);
    const std::int64_t got = stream.read(&stream, bytes.data() + at, wanted);
    if (got < 0 || static_cast<std::uint64_t>(got) > wanted) return fail("could not read state");
    // Drops the part of the chunk that the read did not fill, before the end test, so the returned
    // blob carries no padding.
    bytes.resize(at + static_cast<std::size_t>(got));
    if (got == 0) return bytes;
    if (bytes.size() > STATE_SIZE_CAP) {
      return fail(std::string("state is larger than ") + STATE_SIZE_CAP_TEXT);
    }
  }
}

}  // namespace quillframe
