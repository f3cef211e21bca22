// The crusher's cost per stereo frame at three block sizes, for three settings, through each
// piece-kernel set this processor runs, against a plain stereo copy (the floor: what the
// processor does anyway for out-of-place buffers). Each iteration copies the input into the
// output and crushes it in place with flush-to-zero on, as the processor does for a block. The
// benchmark's second argument names the kernel set (crusher::Simd: 1 portable, 2 AVX2); the
// counter ns_per_frame is the time per stereo frame.
//
// `--instructions` instead runs every setting, kernel set and block size over a fixed stretch
// of the signal between callgrind client requests, counting only the engine's own work (run it
// under valgrind --tool=callgrind --collect-atstart=no; bench/dsp-instructions does and prints
// the instructions per stereo frame).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "base/float_mode.h"
#include "crusher/piece_kernels.h"
#include "quenbury/engine.h"
#include "quenbury/params.h"
#include "signal.h"

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#define QUENBURY_CALLGRIND 1
#else
#define QUENBURY_CALLGRIND 0
#endif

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

// An engine seeded as the processor seeds one at activation: every default, then the setting.
void seed(quenbury::QuenburyEngine& engine, const Values& values) {
  for (std::uint32_t i = 0; i < quenbury::PARAMS.size(); ++i) engine.set_param(i, quenbury::PARAMS[i].default_value);
  for (const auto& [index, value] : values) engine.set_param(index, value);
  engine.reset();
}

// One block through the engine with flush-to-zero on, as the processor runs it.
void process(quenbury::QuenburyEngine& engine, Block& block) {
  const quillframe::DenormalsOff denormals_off;
  engine.process(block.channels());
}

const char* kernels_name(crusher::Simd simd) { return simd == crusher::Simd::Avx2 ? "avx2" : "portable"; }

void bm_crush(benchmark::State& state, const Values* values) {
  Block block(static_cast<std::size_t>(state.range(0)));
  const auto simd = static_cast<crusher::Simd>(state.range(1));
  state.SetLabel(kernels_name(simd));
  quenbury::QuenburyEngine engine(SAMPLE_RATE, simd);
  seed(engine, *values);
  const FrameClock clock;
  for (auto _ : state) {
    block.fill();
    process(engine, block);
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

// Every setting through every kernel set at every block size, 96000 frames each after a second
// of warming up, counted one callgrind dump per case with only engine.process collected.
int instructions() {
#if !QUENBURY_CALLGRIND
  std::fprintf(stderr, "bench_dsp: built without valgrind/callgrind.h (package valgrind)\n");
  return 1;
#else
  if (!RUNNING_ON_VALGRIND) {
    std::fprintf(stderr, "bench_dsp --instructions: run it under valgrind --tool=callgrind --collect-atstart=no\n");
    return 1;
  }
  constexpr std::size_t WARM = 48000;
  constexpr std::size_t COUNTED = 96000;
  const std::pair<const char*, const Values*> settings[] = {
      {"defaults", &DEFAULTS}, {"gamma_smooth_symmetric", &GAMMA_SMOOTH_SYMMETRIC}, {"auto_range_linked", &AUTO_RANGE_LINKED}};
  for (const auto& [name, values] : settings)
    for (crusher::Simd simd : {crusher::Simd::Portable, crusher::Simd::Avx2}) {
      if (crusher::kernels_for(simd) == nullptr) continue;
      for (std::int64_t frames : BLOCK_SIZES) {
        Block block(static_cast<std::size_t>(frames));
        quenbury::QuenburyEngine engine(SAMPLE_RATE, simd);
        seed(engine, *values);
        for (std::size_t done = 0; done < WARM; done += block.frames()) {
          block.fill();
          process(engine, block);
        }
        CALLGRIND_ZERO_STATS;
        std::size_t counted = 0;
        for (; counted < COUNTED; counted += block.frames()) {
          block.fill();
          CALLGRIND_TOGGLE_COLLECT;
          process(engine, block);
          CALLGRIND_TOGGLE_COLLECT;
        }
        const std::string label = std::string(name) + "/" + kernels_name(simd) + "/" + std::to_string(frames);
        CALLGRIND_DUMP_STATS_AT(label.c_str());
        std::printf("%s %zu\n", label.c_str(), counted);
      }
    }
  return 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::strcmp(argv[1], "--instructions") == 0) return instructions();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
