// The crusher's cost per stereo frame at three block sizes, for three settings, through each
// piece-kernel set this processor runs, against a plain stereo copy (the floor: what the
// processor does anyway for out-of-place buffers). Each iteration copies the input into the
// output and crushes it in place with flush-to-zero on, as the processor does for a block. The
// benchmark's second argument names the kernel set (crusher::Simd: 1 portable, 2 AVX2); the
// counter ns_per_frame is the time per stereo frame.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "base/float_mode.h"
#include "crusher/piece_kernels.h"
#include "quenbury/engine.h"
#include "quenbury/params.h"
#include "signal.h"

namespace {

using bench::AUTO_RANGE_LINKED;
using bench::DEFAULTS;
using bench::GAMMA_SMOOTH_SYMMETRIC;
using bench::SAMPLE_RATE;
using bench::Source;
using bench::source;
using bench::Values;

class Block {
 public:
  explicit Block(std::size_t frames) : left_(frames), right_(frames) {}

  // Copies the next block of the source into the buffers.
  void fill() {
    const Source& s = source();
    if (position_ + left_.size() > s.left.size()) position_ = 0;
    std::copy_n(s.left.begin() + static_cast<std::ptrdiff_t>(position_), left_.size(), left_.begin());
    std::copy_n(s.right.begin() + static_cast<std::ptrdiff_t>(position_), right_.size(), right_.begin());
    position_ += left_.size();
  }

  std::span<const std::span<float>> channels() { return channels_; }
  std::size_t frames() const { return left_.size(); }

 private:
  std::vector<float> left_, right_;
  std::span<float> channels_[2] = {left_, right_};
  std::size_t position_ = 0;
};

// Times the benchmark loop itself, so that the counter reads in plain nanoseconds per frame.
class FrameClock {
 public:
  FrameClock() : start_(std::chrono::steady_clock::now()) {}
  void report(benchmark::State& state, std::size_t frames) const {
    const std::chrono::duration<double, std::nano> elapsed = std::chrono::steady_clock::now() - start_;
    const double all_frames = static_cast<double>(state.iterations()) * static_cast<double>(frames);
    state.counters["ns_per_frame"] = all_frames > 0 ? elapsed.count() / all_frames : 0.0;
  }

 private:
  std::chrono::steady_clock::time_point start_;
};

void bm_copy(benchmark::State& state) {
  Block block(static_cast<std::size_t>(state.range(0)));
  const FrameClock clock;
  for (auto _ : state) {
    block.fill();
    benchmark::DoNotOptimize(block.channels()[0].data());
    benchmark::DoNotOptimize(block.channels()[1].data());
    benchmark::ClobberMemory();
  }
  clock.report(state, block.frames());
}

void bm_crush(benchmark::State& state, const Values* values) {
  Block block(static_cast<std::size_t>(state.range(0)));
  const auto simd = static_cast<crusher::Simd>(state.range(1));
  state.SetLabel(simd == crusher::Simd::Avx2 ? "avx2" : "portable");
  quenbury::QuenburyEngine engine(SAMPLE_RATE, simd);
  for (std::uint32_t i = 0; i < quenbury::PARAMS.size(); ++i) engine.set_param(i, quenbury::PARAMS[i].default_value);
  for (const auto& [index, value] : *values) engine.set_param(index, value);
  engine.reset();
  const FrameClock clock;
  for (auto _ : state) {
    block.fill();
    {
      const quillframe::DenormalsOff denormals_off;
      engine.process(block.channels());
    }
    benchmark::DoNotOptimize(block.channels()[0].data());
    benchmark::ClobberMemory();
  }
  clock.report(state, block.frames());
}

constexpr std::int64_t BLOCK_SIZES[] = {32, 512, 2048};

// With repetitions, the fastest one is reported too: on a shared machine the others only add
// what other work took from the processor.
double fastest(const std::vector<double>& runs) { return *std::min_element(runs.begin(), runs.end()); }

void block_sizes(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", fastest);
  for (std::int64_t frames : BLOCK_SIZES) b->Arg(frames);
}

// Every block size through every kernel set that runs here, each set beside the other.
void block_sizes_and_kernels(benchmark::internal::Benchmark* b) {
  b->ComputeStatistics("min", fastest);
  b->ArgNames({"frames", "kernels"});
  for (std::int64_t frames : BLOCK_SIZES)
    for (crusher::Simd simd : {crusher::Simd::Portable, crusher::Simd::Avx2})
      if (crusher::kernels_for(simd) != nullptr) b->Args({frames, static_cast<std::int64_t>(simd)});
}

BENCHMARK(bm_copy)->Apply(block_sizes);
BENCHMARK_CAPTURE(bm_crush, defaults, &DEFAULTS)->Apply(block_sizes_and_kernels);
BENCHMARK_CAPTURE(bm_crush, gamma_smooth_symmetric, &GAMMA_SMOOTH_SYMMETRIC)->Apply(block_sizes_and_kernels);
BENCHMARK_CAPTURE(bm_crush, auto_range_linked, &AUTO_RANGE_LINKED)->Apply(block_sizes_and_kernels);

}  // namespace

BENCHMARK_MAIN();
