// The engine end's paths run on the audio thread and must never allocate. This program
// replaces the global allocator with a counting one and checks that those paths leave the
// count alone, refusals and resynchronisations included.

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <new>
#include <vector>

#include "bridge/bridge.h"
#include "bridge/recording_engine.h"

namespace {
std::atomic<std::size_t> allocations{0};

void* counted_allocation(std::size_t size, std::size_t alignment) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (size == 0) size = 1;
  void* p = alignment <= alignof(std::max_align_t)
                ? std::malloc(size)
                : std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
  if (!p) throw std::bad_alloc();
  return p;
}
}  // namespace

void* operator new(std::size_t size) { return counted_allocation(size, 0); }
void* operator new[](std::size_t size) { return counted_allocation(size, 0); }
void* operator new(std::size_t size, std::align_val_t a) {
  return counted_allocation(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return counted_allocation(size, static_cast<std::size_t>(a));
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }

namespace quillframe {
namespace {

TEST(Realtime, TheCountingAllocatorSeesAllocations) {
  const std::size_t before = allocations.load();
  auto* probe = new std::vector<int>(100);
  delete probe;
  EXPECT_GE(allocations.load() - before, 2u);
}

TEST(Realtime, TheEngineEndNeverAllocates) {
  const std::vector<float> defaults(10, 0.0f);
  Bridge bridge = bridge_with_frame(defaults, 1024, 0);
  testing::RecordingEngine engine;
  engine.reported_pairs = 4;
  engine.pair_a = 0.5f;
  std::array<float, 512> left{}, right{};
  left.fill(0.25f);
  std::array<std::span<float>, 2> channels = {std::span(left), std::span(right)};

  for (std::uint32_t k = 0; k < 1100; ++k) bridge.ui.send(Message::set_value(k % 10, float(k)));
  bridge.ui.load(defaults);
  std::size_t delivered = 0;
  auto count = [&](const Message&) { ++delivered; };

  const std::size_t before = allocations.load();
  const bool loaded = bridge.engine.take_load(&engine);
  for (std::uint32_t k = 0; k < 1100; ++k) bridge.ui.send(Message::set_value(k % 10, float(k)));
  const bool overflowed = bridge.engine.drain(count);
  bridge.ui.send(Message::gesture_begin(2));
  bridge.engine.drain(count);
  bridge.engine.publish_host(4, 0.5f);
  const float seed = bridge.engine.seed(4);
  bridge.engine.telemetry().write_block(&engine, channels);
  bridge.engine.telemetry().write_block(&engine, {});
  const std::size_t after = allocations.load();

  EXPECT_EQ(after, before);
  EXPECT_TRUE(loaded);
  EXPECT_TRUE(overflowed);
  EXPECT_EQ(delivered, 11u);
  EXPECT_EQ(seed, 0.5f);
  EXPECT_EQ(bridge.ui.telemetry()->take_peaks(), (Peaks{2, 0.25f, 0.0f}));
}

}  // namespace
}  // namespace quillframe
