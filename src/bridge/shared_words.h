#pragma once
// SharedWords: a fixed-length array of 32-bit atomic words shared by one writer thread and one
// reader thread (the telemetry words). Read-modify-write operations are sequentially
// consistent; plain stores release and plain loads acquire. An index outside the array stops
// the program.

#include <cstddef>
#include <cstdint>
#include <span>

namespace quillframe {

struct CompareExchange {
  bool ok;              // the word held `expected` and now holds the new word
  std::uint32_t found;  // the word found before the operation
};

class SharedWords {
 public:
  virtual ~SharedWords() = default;

  virtual std::size_t len() const = 0;
  virtual std::uint32_t load(std::size_t index) const = 0;
  virtual void store(std::size_t index, std::uint32_t word) = 0;
  // Each of these returns the word held before the operation.
  virtual std::uint32_t swap(std::size_t index, std::uint32_t word) = 0;
  virtual std::uint32_t fetch_or(std::size_t index, std::uint32_t bits) = 0;
  virtual std::uint32_t fetch_add(std::size_t index, std::uint32_t amount) = 0;
  virtual CompareExchange compare_exchange(std::size_t index, std::uint32_t expected,
                                           std::uint32_t desired) = 0;
  bool is_empty() const { return len() == 0; }
  // Keeps the larger of the two words, compared as unsigned numbers.
  virtual std::uint32_t fetch_max(std::size_t index, std::uint32_t word) = 0;
  // Loads destination.size() words starting at `first`.
  virtual void load_range(std::size_t first, std::span<std::uint32_t> destination) const = 0;
};

}  // namespace quillframe
