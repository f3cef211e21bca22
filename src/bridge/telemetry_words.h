#pragma once
// Where each telemetry reading lives in the shared words, relative to a base index. Floats are
// stored as their IEEE bit patterns; peaks are non-negative so an unsigned maximum of the bit
// patterns is the maximum of the values.

#include <cstddef>

namespace quillframe {

inline constexpr std::size_t MAX_FRAME = 65536;  // largest engine frame, in words

namespace telemetry_words {

inline constexpr std::size_t COUNTER = 0;          // frames written so far, wrapping at 2^32
inline constexpr std::size_t CHANNELS = 1;         // channel count of the latest block
inline constexpr std::size_t PEAKS = 2;            // channel 0, channel 1
inline constexpr std::size_t ENGINE_PEAKS = 4;     // pair k at 4 + 2k and 5 + 2k
inline constexpr std::size_t ENGINE_PAIRS = 4;
inline constexpr std::size_t ENGINE_VALUES = 12;
inline constexpr std::size_t ENGINE_VALUE_COUNT = 16;
inline constexpr std::size_t SCOPE = 28;           // sample with counter c at SCOPE + c % 4096
inline constexpr std::size_t SCOPE_SAMPLES = 4096;  // a power of two: positions are a mask
inline constexpr std::size_t FRAME_SEQUENCE = 4124;  // 0: no frame yet; low bit: last buffer
inline constexpr std::size_t FRAME_SIZE = 4125;
inline constexpr std::size_t FRAME_BUFFERS = 4126;  // buffer b at 4126 + b * (size + 1)

static_assert((SCOPE_SAMPLES & (SCOPE_SAMPLES - 1)) == 0);
static_assert(SCOPE + SCOPE_SAMPLES == FRAME_SEQUENCE);

// The whole array for a frame of `frame_size` words.
constexpr std::size_t words_for_frame(std::size_t frame_size) {
  return FRAME_BUFFERS + 2 * (frame_size + 1);
}

static_assert(words_for_frame(0) == 4128);

}  // namespace telemetry_words
}  // namespace quillframe
