#pragma once
// The message ring: a wait-free single-producer single-consumer queue of messages from the
// editor end to the engine end, with a capacity fixed (and its storage allocated) at creation.
// `RingSender` is the only producer and `RingReceiver` the only consumer.

#include <boost/lockfree/spsc_queue.hpp>
#include <cstddef>
#include <memory>
#include <utility>

#include "bridge/message.h"

namespace quillframe {

using MessageQueue = boost::lockfree::spsc_queue<Message>;  // run-time capacity

class RingSender {
 public:
  explicit RingSender(std::shared_ptr<MessageQueue> queue) : queue_(std::move(queue)) {}
  // False when the ring is full: the message is not queued.
  bool push(const Message& message) { return queue_->push(message); }

 private:
  std::shared_ptr<MessageQueue> queue_;
};

class RingReceiver {
 public:
  explicit RingReceiver(std::shared_ptr<MessageQueue> queue) : queue_(std::move(queue)) {}

  // Hands every message queued at the moment of the call to `handler`, oldest first. Messages
  // the producer adds meanwhile wait for the next call, so one call does at most a ring's worth.
  template <class Handler>
  std::size_t pop_all(Handler& handler) {
    return queue_->consume_all(handler);
  }

 private:
  std::shared_ptr<MessageQueue> queue_;
};

struct Ring {
  RingSender sender;
  RingReceiver receiver;
};

// Holds exactly `capacity` messages; the storage is allocated here, once.
inline Ring make_ring(std::size_t capacity) {
  auto queue = std::make_shared<MessageQueue>(capacity);
  return Ring{RingSender(queue), RingReceiver(queue)};
}

}  // namespace quillframe
