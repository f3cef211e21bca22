#pragma once
// Seeds of random presets and the generators behind them: SplitMix64 to spread a starting
// value, then xorshift64* (shifts 12, 25, 27) for each draw. The same seed always gives the
// same draws.

#include <cstdint>
#include <string>

namespace quillframe {

// A random preset's seed: below 2^25, shown as five Crockford base-32 characters.
struct Seed {
  static constexpr std::uint32_t LIMIT = std::uint32_t{1} << 25;
  static constexpr std::uint32_t MASK = LIMIT - 1;

  std::uint32_t value = 0;

  // Most significant group first: 0 shows as "00000", 33554431 as "ZZZZZ".
  std::string display() const;
  friend bool operator==(Seed, Seed) = default;
};

// SplitMix64 of x: the golden-ratio increment, two multiply-xorshift rounds and a final
// xorshift; a result of 0 becomes 1, so that it can start a xorshift sequence.
std::uint64_t splitmix64(std::uint64_t x);
// One xorshift step (12, 25, 27) of a non-zero state.
std::uint64_t xorshift_step(std::uint64_t x);
// The xorshift64* output of a state.
std::uint64_t star_output(std::uint64_t state);

// The draws of one random preset.
class RandomDraws {
 public:
  // Seeded with SplitMix64 of (seed + the golden-ratio increment).
  explicit RandomDraws(Seed seed);
  // Advances the state one xorshift step and gives its xorshift64* output.
  std::uint64_t next();
  // A 0..1 position from the top 24 bits of the next draw.
  float next_position();

 private:
  std::uint64_t state_;
};

// The generator of seeds: each call draws the next seed and advances the state.
struct SeedDraw {
  Seed seed;
  std::uint64_t next_state;  // the new rng_state
  std::uint64_t sequence;    // the xorshift state the seed came from, for further draws
};
SeedDraw draw_seed(std::uint64_t rng_state);

}  // namespace quillframe
