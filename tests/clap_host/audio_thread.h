#pragma once
// A thread that plays the host's audio thread: run() hands it one job and waits for it. The
// hand-over itself locks and allocates, so counting belongs inside the job.

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace quillframe::test {

class AudioThread {
 public:
  AudioThread();
  ~AudioThread();
  AudioThread(const AudioThread&) = delete;
  AudioThread& operator=(const AudioThread&) = delete;

  std::thread::id id() const { return thread_.get_id(); }
  void run(const std::function<void()>& job);

 private:
  void loop();

  std::mutex mutex_;
  std::condition_variable wake_;
  const std::function<void()>* job_ = nullptr;
  bool done_ = false;
  bool quit_ = false;
  std::thread thread_;
};

}  // namespace quillframe::test
