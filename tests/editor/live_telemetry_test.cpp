// The editor's reading of the telemetry on its ticks: an idle editor, or one without a scope to
// draw, copies none of the scope ring; a scope editor copies it when audio arrived.

#include "editor/live_telemetry.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <span>
#include <vector>

#include "bridge/telemetry.h"

namespace quillframe {
namespace {

// Telemetry words that count the words the reader loads.
class CountingWords final : public SharedWords {
 public:
  explicit CountingWords(std::shared_ptr<WordArray> words) : words_(std::move(words)) {}

  std::size_t loaded = 0;

  std::size_t len() const override { return words_->len(); }
  std::uint32_t load(std::size_t index) const override {
    ++const_cast<CountingWords*>(this)->loaded;
    return words_->load(index);
  }
  void store(std::size_t index, std::uint32_t word) override { words_->store(index, word); }
  std::uint32_t swap(std::size_t index, std::uint32_t word) override { return words_->swap(index, word); }
  std::uint32_t fetch_or(std::size_t index, std::uint32_t bits) override { return words_->fetch_or(index, bits); }
  std::uint32_t fetch_add(std::size_t index, std::uint32_t n) override { return words_->fetch_add(index, n); }
  CompareExchange compare_exchange(std::size_t index, std::uint32_t expected, std::uint32_t desired) override {
    return words_->compare_exchange(index, expected, desired);
  }
  std::uint32_t fetch_max(std::size_t index, std::uint32_t word) override { return words_->fetch_max(index, word); }
  void load_range(std::size_t first, std::span<std::uint32_t> destination) const override {
    const_cast<CountingWords*>(this)->loaded += destination.size();
    words_->load_range(first, destination);
  }

 private:
  std::shared_ptr<WordArray> words_;
};

constexpr std::array<Control, 1> METER_ONLY = {{{{0, 0, 9, 80}, "in", nullptr, ControlKind::meter(), 0}}};
constexpr std::array<Control, 2> WITH_SCOPE = {{
    {{0, 0, 9, 80}, "in", nullptr, ControlKind::meter(), 0},
    {{20, 0, 40, 40}, "wave", nullptr, ControlKind::scope(), 1},
}};

struct Reading {
  Telemetry telemetry = telemetry_with_frame(0);
  std::shared_ptr<CountingWords> counted = std::make_shared<CountingWords>(telemetry.words);
  TelemetryReader reader = TelemetryReader::over(counted, 0);

  void write(float value) {
    std::vector<float> mono(256, value);
    std::array<std::span<float>, 1> channels = {std::span(mono)};
    telemetry.tap.write_block(nullptr, channels);
  }
  // The words one tick loads.
  std::size_t tick(Live& live, double now) {
    counted->loaded = 0;
    read_telemetry(live, reader, now);
    return counted->loaded;
  }
};

// Fewer words than the ring holds by far: the counter, the channel count and the engine words.
constexpr std::size_t FEW = 64;

TEST(LiveTelemetry, WithoutAScopeNoTickCopiesTheRingButTheMeterStillMoves) {
  Reading r;
  Live live(Layout{METER_ONLY, {}, {60, 80}});
  r.write(0.5f);
  EXPECT_LE(r.tick(live, 10), FEW);
  EXPECT_NEAR(live.meters[0].ballistics.level[0], -6.0206f, 1e-3f);
  EXPECT_EQ(live.scope_updates, 0u);
  EXPECT_FALSE(live.scope_captured);
}

TEST(LiveTelemetry, AScopeCopiesTheRingOnlyWhenAudioArrived) {
  Reading r;
  Live live(Layout{WITH_SCOPE, {}, {60, 80}});
  EXPECT_LE(r.tick(live, 10), FEW);  // nothing written yet
  r.write(0.25f);
  EXPECT_GE(r.tick(live, 20), telemetry_words::SCOPE_SAMPLES);
  EXPECT_EQ(live.scope_updates, 1u);
  EXPECT_EQ(live.scope_samples.back(), 0.25f);
  EXPECT_LE(r.tick(live, 30), FEW);  // idle: no new audio
  r.write(-0.25f);
  EXPECT_GE(r.tick(live, 40), telemetry_words::SCOPE_SAMPLES);
  EXPECT_EQ(live.scope_samples.back(), -0.25f);
}

}  // namespace
}  // namespace quillframe
