#pragma once
// Whole-blob transfers over the host's state streams.

#include <cstdint>
#include <span>
#include <vector>

#include "base/result.h"
#include "clap/clap_api.h"

namespace quillframe {

// Writes every byte: a short count continues with the rest; a count of 0 or below fails.
Status write_all(const clap_ostream_t& stream, std::span<const std::uint8_t> bytes);

// Reads to the end of the stream (a count of 0); a negative count fails, and so does a stream
// that gives more than STATE_SIZE_CAP bytes (it is read one byte past the cap, no further).
Result<std::vector<std::uint8_t>> read_all(const clap_istream_t& stream);

}  // namespace quillframe
