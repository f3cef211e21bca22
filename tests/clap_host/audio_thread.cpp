/*
 * Runs jobs one after another on a thread that lives as long as its object. run() posts a pointer
 * to the job under the mutex and sleeps until loop() reports it done; the destructor raises the
 * quit flag, wakes the loop and joins.
 */
#include "clap_host/audio_thread.h"

namespace quillframe::test {

// thread_ is the last member declared, so the mutex, the condition variable and the flags exist
// before loop() touches them.
AudioThread::AudioThread() : thread_([this] { loop(); }) {}

AudioThread::~AudioThread() {
  {
    std::lock_guard lock(mutex_);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void AudioThread::run(const std::function<void()>& job) {
  std::unique_lock lock(mutex_);
  job_ = &job;
  done_ = false;
  wake_.notify_all();
  wake_.wait(lock, [this] { return done_; });
}

void AudioThread::loop() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return quit_ || job_ != nullptr; });
    if (quit_) return;
    const std::function<void()>* job = job_;
    // The job runs without the mutex. Its pointer stays valid because run() does not return to the
    // job's owner until done_ is set.
    lock.unlock();
    (*job)();
    lock.lock();
    job_ = nullptr;
    done_ = true;
    wake_.notify_all();
  }
}

}  // namespace quillframe::test
