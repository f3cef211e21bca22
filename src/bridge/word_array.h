#pragma once
// WordArray: SharedWords over one heap array allocated at construction. Final, so code that
// holds the concrete type (the audio thread's telemetry tap) gets inlined word operations.

#include <atomic>
#include <memory>
#include <span>

#include "base/diagnostic.h"
#include "bridge/shared_words.h"

namespace quillframe {

class WordArray final : public SharedWords {
 public:
  // All words start at zero.
  explicit WordArray(std::size_t len) : len_(len), words_(new std::atomic<std::uint32_t>[len]()) {}

  std::size_t len() const override { return len_; }

  std::uint32_t load(std::size_t index) const override {
    return at(index).load(std::memory_order_acquire);
  }
  void store(std::size_t index, std::uint32_t word) override {
    at(index).store(word, std::memory_order_release);
  }
  std::uint32_t swap(std::size_t index, std::uint32_t word) override {
    return at(index).exchange(word);
  }
  std::uint32_t fetch_or(std::size_t index, std::uint32_t bits) override {
    return at(index).fetch_or(bits);
  }
  std::uint32_t fetch_add(std::size_t index, std::uint32_t amount) override {
    return at(index).fetch_add(amount);
  }
  CompareExchange compare_exchange(std::size_t index, std::uint32_t expected,
                                   std::uint32_t desired) override {
    const bool ok = at(index).compare_exchange_strong(expected, desired);
    return {ok, expected};
  }
  std::uint32_t fetch_max(std::size_t index, std::uint32_t word) override {
    std::atomic<std::uint32_t>& cell = at(index);
    std::uint32_t current = cell.load();
    while (current < word && !cell.compare_exchange_weak(current, word)) {
    }
    return current;
  }
  // `count` words from `first`, for a run of stores whose bounds are checked once.
  std::span<std::atomic<std::uint32_t>> run(std::size_t first, std::size_t count) {
    if (first > len_ || count > len_ - first) stop("shared word range out of bounds");
    return {words_.get() + first, count};
  }
  void load_range(std::size_t first, std::span<std::uint32_t> destination) const override {
    if (first > len_ || destination.size() > len_ - first) stop("shared word range out of bounds");
    for (std::size_t i = 0; i < destination.size(); ++i) {
      destination[i] = words_[first + i].load(std::memory_order_acquire);
    }
  }

 private:
  std::atomic<std::uint32_t>& at(std::size_t index) const {
    if (index >= len_) stop("shared word index out of bounds");
    return words_[index];
  }

  std::size_t len_;
  std::unique_ptr<std::atomic<std::uint32_t>[]> words_;
};

}  // namespace quillframe
