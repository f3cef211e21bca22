/*
 * Draws seeds and turns each into a repeatable stream of numbers. draw_seed mixes the generator's
 * state and steps it twice, and RandomDraws expands one seed. Both start from splitmix64, whose
 * result is never 0, because a xorshift state of 0 would stay 0 for good.
 */
#include "editor/seed.h"

#include <string_view>

namespace quillframe {
namespace {

constexpr std::uint64_t GOLDEN = 0x9E3779B97F4A7C15u;
constexpr std::uint64_t STAR = 0x2545F4914F6CDD1Du;
constexpr std::string_view CROCKFORD = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int SEED_CHARACTERS = 5;

}  // namespace

std::string Seed::display() const {
  std::string text;
  // Takes 5 bits at a time with shifts of 20, 15, 10, 5 and 0. A value of 33 is 1 * 32 + 1 and
  // shows as "00011".
  for (int i = 0; i < SEED_CHARACTERS; ++i) text.push_back(CROCKFORD[(value >> (20 - 5 * i)) & 31]);
  return text;
}

std::uint64_t splitmix64(std::uint64_t x) {
  std::uint64_t z = x + GOLDEN;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9u;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBu;
  z ^= z >> 31;
  return z == 0 ? 1 : z;
}

std::uint64_t xorshift_step(std::uint64_t x) {
  x ^= x >> 12;
  x ^= x << 25;
  x ^= x >> 27;
  return x;
}

std::uint64_t star_output(std::uint64_t state) { return state * STAR; }

RandomDraws::RandomDraws(Seed seed) : state_(splitmix64(std::uint64_t{seed.value} + GOLDEN)) {}

std::uint64_t RandomDraws::next() {
  state_ = xorshift_step(state_);
  return star_output(state_);
}

float RandomDraws::next_position() {
  // 24 bits fit a float exactly, so the result runs from 0 to 1 - 2^-24 and never reaches 1.
  return static_cast<float>(next() >> 40) * (1.0f / static_cast<float>(1u << 24));
}

SeedDraw draw_seed(std::uint64_t rng_state) {
  const std::uint64_t x = xorshift_step(splitmix64(rng_state));
  const std::uint64_t y = xorshift_step(x);
  return {Seed{static_cast<std::uint32_t>(star_output(y) & Seed::MASK)}, star_output(x), y};
}

}  // namespace quillframe
