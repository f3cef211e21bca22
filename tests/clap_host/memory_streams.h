#pragma once
// The host's state streams over memory, with the faults hosts show: short counts, a chosen call
// that answers 0 or -1, an input that never ends, and a record of every call the plug-in made.

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "clap/clap_api.h"

namespace quillframe::test {

// Call number `call` (counting from 0) returns `result` and moves no bytes.
struct StreamFault {
  std::uint32_t call;
  std::int64_t result;
};

class MemoryOutStream {
 public:
  MemoryOutStream();
  MemoryOutStream(const MemoryOutStream&) = delete;
  MemoryOutStream& operator=(const MemoryOutStream&) = delete;

  std::vector<std::uint8_t> bytes;
  std::uint64_t chunk = std::numeric_limits<std::uint64_t>::max();  // most bytes taken per call
  std::optional<StreamFault> fault;
  std::uint32_t calls = 0;

  const clap_ostream_t* clap() const { return &stream_; }

 private:
  static std::int64_t CLAP_ABI write(const clap_ostream_t* stream, const void* buffer, std::uint64_t size);
  clap_ostream_t stream_;
};

class MemoryInStream {
 public:
  explicit MemoryInStream(std::vector<std::uint8_t> bytes);
  MemoryInStream(const MemoryInStream&) = delete;
  MemoryInStream& operator=(const MemoryInStream&) = delete;

  std::vector<std::uint8_t> bytes;
  std::uint64_t chunk = std::numeric_limits<std::uint64_t>::max();  // most bytes given per call
  std::optional<StreamFault> fault;
  std::uint32_t calls = 0;
  std::size_t position = 0;
  std::uint32_t calls_after_end = 0;  // reads made after one already answered 0
  bool never_ends = false;  // past its bytes, answers every read with zero bytes instead of the end

  const clap_istream_t* clap() const { return &stream_; }

 private:
  static std::int64_t CLAP_ABI read(const clap_istream_t* stream, void* buffer, std::uint64_t size);
  clap_istream_t stream_;
  bool ended_ = false;
};

}  // namespace quillframe::test
