/*
 * Serves CLAP's state streams from byte vectors, with the object found through the stream's ctx.
 * Both callbacks number the call first, then let a matching fault answer before any byte moves,
 * and otherwise move at most chunk bytes.
 */
#include "clap_host/memory_streams.h"

#include <algorithm>
#include <cstring>

namespace quillframe::test {

MemoryOutStream::MemoryOutStream() : stream_{this, &MemoryOutStream::write} {}

std::int64_t CLAP_ABI MemoryOutStream::write(const clap_ostream_t* stream, const void* buffer,
                                             std::uint64_t size) {
  auto* self = static_cast<MemoryOutStream*>(stream->ctx);
  const std::uint32_t call = self->calls++;
  if (self->fault && self->fault->call == call) return self->fault->result;
  // With size 10 and chunk 4, this takes 4 bytes and leaves the caller to offer the other 6 again.
  const std::uint64_t taken = std::min(size, self->chunk);
  const auto* bytes = static_cast<const std::uint8_t*>(buffer);
  self->bytes.insert(self->bytes.end(), bytes, bytes + taken);
  return static_cast<std::int64_t>(taken);
}

MemoryInStream::MemoryInStream(std::vector<std::uint8_t> contents)
    : bytes(std::move(contents)), stream_{this, &MemoryInStream::read} {}

std::int64_t CLAP_ABI MemoryInStream::read(const clap_istream_t* stream, void* buffer, std::uint64_t size) {
  auto* self = static_cast<MemoryInStream*>(stream->ctx);
  const std::uint32_t call = self->calls++;
  // Checked before this read can set ended_, so the read that first answers 0 is not counted
  // itself. A 0 that comes from a fault does not set ended_.
  if (self->ended_) ++self->calls_after_end;
  if (self->fault && self->fault->call == call) return self->fault->result;
  // The real bytes run out first: with 3 left and 8 asked for, that read gives 3, and the zeros
  // begin with the next one.
  if (self->never_ends && self->position >= self->bytes.size()) {
    const std::uint64_t given = std::min(size, self->chunk);
    std::memset(buffer, 0, given);
    self->position += given;
    return static_cast<std::int64_t>(given);
  }
  const std::uint64_t left = self->bytes.size() - self->position;
  const std::uint64_t given = std::min({size, self->chunk, left});
  if (given > 0) std::memcpy(buffer, self->bytes.data() + self->position, given);
  self->position += given;
  if (given == 0) self->ended_ = true;
  return static_cast<std::int64_t>(given);
}

}  // namespace quillframe::test
