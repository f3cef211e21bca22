// The editor end and the engine end on two threads at once, as in a running instance.

#include <gtest/gtest.h>

#include <cstdio>
#include <atomic>
#include <thread>
#include <vector>

#include "bridge/bridge.h"

namespace quillframe {
namespace {

constexpr std::size_t PARAMS = 10;
constexpr std::size_t CAPACITY = 1024;
constexpr std::uint32_t MESSAGES = 200'000;  // below 2^24, so every count is an exact float

Message nth_message(std::uint32_t k) { return Message::set_value(k % PARAMS, float(k)); }

TEST(BridgeThreads, APacedProducerLosesNothingAndNothingIsReordered) {
  const std::vector<float> defaults(PARAMS, -1.0f);
  Bridge bridge = bridge_with_frame(defaults, CAPACITY, 0);
  std::atomic<std::uint32_t> consumed{0};

  std::thread producer([&] {
    for (std::uint32_t k = 0; k < MESSAGES; ++k) {
      // Never more than a ring's worth ahead of what the consumer has finished with.
      while (k - consumed.load(std::memory_order_acquire) >= CAPACITY) std::this_thread::yield();
      bridge.ui.send(nth_message(k));
    }
  });

  std::uint32_t next = 0;
  std::uint32_t mismatches = 0;
  bool overflowed = false;
  while (next < MESSAGES) {
    overflowed |= bridge.engine.drain([&](const Message& m) {
      if (!(m == nth_message(next))) ++mismatches;
      ++next;
    });
    consumed.store(next, std::memory_order_release);
  }
  producer.join();

  EXPECT_EQ(next, MESSAGES);
  EXPECT_EQ(mismatches, 0u);
  EXPECT_FALSE(overflowed);
  for (std::uint32_t i = 0; i < PARAMS; ++i) {
    EXPECT_EQ(bridge.engine.seed(i), float(MESSAGES - PARAMS + i));
  }
}

TEST(BridgeThreads, AnUnpacedProducerStillLeavesTheEngineWithTheLatestValues) {
  const std::vector<float> defaults(PARAMS, -1.0f);
  Bridge bridge = bridge_with_frame(defaults, CAPACITY, 0);
  std::atomic<bool> done{false};

  std::thread producer([&] {
    for (std::uint32_t k = 0; k < MESSAGES; ++k) bridge.ui.send(nth_message(k));
    done.store(true);
  });

  // Messages that came through the ring keep the producer's order (lost ones leave gaps);
  // a drain that reports a loss first resends every parameter.
  std::uint32_t last_from_ring = 0;
  bool first = true;
  std::uint32_t out_of_order = 0;
  std::uint32_t resyncs = 0;
  auto drain_and_check = [&] {
    std::vector<Message> batch;
    const bool lost = bridge.engine.drain([&](const Message& m) { batch.push_back(m); });
    std::size_t start = 0;
    if (lost) {
      ++resyncs;
      for (std::uint32_t i = 0; i < PARAMS; ++i) {
        if (batch[i].kind != MessageKind::SetValue || batch[i].index != i) ++out_of_order;
      }
      start = PARAMS;
    }
    for (std::size_t j = start; j < batch.size(); ++j) {
      const auto k = static_cast<std::uint32_t>(batch[j].value);
      if (!(batch[j] == nth_message(k)) || (!first && k <= last_from_ring)) ++out_of_order;
      last_from_ring = k;
      first = false;
    }
  };
  while (!done.load()) drain_and_check();
  producer.join();
  drain_and_check();

  EXPECT_EQ(out_of_order, 0u);
  for (std::uint32_t i = 0; i < PARAMS; ++i) {
    EXPECT_EQ(bridge.engine.seed(i), float(MESSAGES - PARAMS + i));
  }
  std::printf("unpaced producer: %u resynchronisations\n", resyncs);
}

}  // namespace
}  // namespace quillframe
