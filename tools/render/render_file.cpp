/*
 * Runs one render: the calling thread activates the session, a second thread pulls blocks from the
 * reader through the plug-in into the writer, and the calling thread then deactivates. A block
 * goes from interleaved samples to one buffer per channel, through the session, and back to
 * interleaved, with the statistics taken just before the write. The first error ends the loop and
 * comes back as the result. Finishing the output file is left to the caller.
 */
#include "render_file.h"

#include <algorithm>
#include <thread>
#include <vector>

#include "progress_line.h"

namespace quenbury::render {
namespace {

using quillframe::fail;
using quillframe::Result;
using quillframe::Status;

// Processes the first `processed` channels of each block; the audio-thread side of a render.
class BlockLoop {
 public:
  // Relies on the order in which the members are declared: channels_ sets processed_, and both
  // size the buffers.
  BlockLoop(AudioReader& in, AudioWriter& out, PluginSession& session,
            const RenderSettings& settings)
      : in_(in),
        out_(out),
        session_(session),
        settings_(settings),
        channels_(in.format().channels),
        processed_(std::min<uint32_t>(channels_, 2)),
        read_(size_t{settings.block} * channels_),
        written_(read_.size()),
        dry_(processed_, std::vector<float>(settings.block)),
        wet_(processed_, std::vector<float>(settings.block)),
        stats_(channels_, in.format().sample_rate) {
    for (uint32_t c = 0; c < processed_; ++c) {
      // These pointers stay valid because the inner vectors are not resized after construction.
      dry_pointers_.push_back(dry_[c].data());
      wet_pointers_.push_back(wet_[c].data());
    }
  }

  Status run() {
    ProgressLine progress(settings_.show_progress, in_.frames(), in_.format().sample_rate);
    uint64_t done = 0;
    for (;;) {
      auto got = in_.read(read_);
      if (!got) return fail(got.error());
      // Zero frames marks the end of the input and is the only successful way out of the loop.
      if (*got == 0) return {};
      const auto frames = static_cast<uint32_t>(*got);
      if (auto block = crush_block(frames); !block) return block;
      done += frames;
      progress.update(done);
    }
  }

  RenderFacts facts() const { return stats_.facts(); }

 private:
  Status crush_block(uint32_t frames) {
    const size_t samples = size_t{frames} * channels_;
    for (uint32_t c = 0; c < processed_; ++c) {
      for (uint32_t f = 0; f < frames; ++f) dry_[c][f] = read_[size_t{f} * channels_ + c];
    }
    if (auto processed = session_.process(dry_pointers_, wet_pointers_, frames); !processed) {
      return processed;
    }
    // Copies all channels first, so that those past the second pass through; the loop below then
    // overwrites the processed ones.
    std::copy_n(read_.begin(), samples, written_.begin());
    for (uint32_t c = 0; c < processed_; ++c) {
      for (uint32_t f = 0; f < frames; ++f) written_[size_t{f} * channels_ + c] = wet_[c][f];
    }
    const std::span<const float> input(read_.data(), samples);
    const std::span<const float> output(written_.data(), samples);
    stats_.add_input(input);
    stats_.add_output(output);
    return out_.write(output);
  }

  AudioReader& in_;
  AudioWriter& out_;
  PluginSession& session_;
  const RenderSettings& settings_;
  uint32_t channels_;
  uint32_t processed_;
  std::vector<float> read_;     // interleaved, as read
  std::vector<float> written_;  // interleaved, as written
  std::vector<std::vector<float>> dry_;
  std::vector<std::vector<float>> wet_;
  std::vector<float*> dry_pointers_;
  std::vector<float*> wet_pointers_;
  RenderStats stats_;
};

}  // namespace

Result<RenderFacts> render_file(AudioReader& in, AudioWriter& out, PluginSession& session,
                                RenderHost& host, const RenderSettings& settings) {
  if (settings.block < 1) return fail("the block size must be at least one frame");
  if (auto active = session.activate(in.format().sample_rate, settings.block); !active) {
    return fail(active.error());
  }
  BlockLoop loop(in, out, session, settings);
  Status outcome;
  // outcome needs no lock: only this thread writes it while it runs, and the caller reads it after
  // join().
  std::thread audio([&] {
    host.set_audio_thread(std::this_thread::get_id());
    outcome = session.start_processing();
    // Stopping is paired with a successful start and happens on the same thread, even when the
    // loop failed.
    if (outcome) {
      outcome = loop.run();
      session.stop_processing();
    }
  });
  audio.join();
  // An empty id matches no running thread, so the audio-thread check answers false from here on.
  host.set_audio_thread({});
  session.deactivate();
  if (!outcome) return fail(outcome.error());
  return loop.facts();
}

}  // namespace quenbury::render
