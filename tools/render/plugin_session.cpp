/*
 * Drives one CLAP plug-in through its life: create and init, parameters and state, activate,
 * start, process blocks, stop, deactivate, destroy. Three pieces of state guard the order: active_
 * bars setting values, processing_ gates the audio calls, and steady_time_ counts the frames
 * processed since activation. Calls that may lead the plug-in to ask its host for something are
 * followed by serve_requests, which answers on the main thread. Values and state bytes cross the C
 * interface through small adapters that live on the stack for a single call.
 */
#include "plugin_session.h"

#include <cmath>
#include <cstring>

#include "clap_events.h"
#include "in_quotes.h"

namespace quenbury::render {
namespace {

using quillframe::fail;
using quillframe::Result;
using quillframe::Status;


// Reads the bytes of a state blob for the plug-in's load.
struct BlobReader {
  std::span<const uint8_t> blob;
  size_t offset = 0;
  // The lambda captures nothing, so it converts to the C function pointer, and the reader is found
  // again through ctx. Since ctx holds this object's address, the reader must stay where it was
  // built while the stream is in use.
  clap_istream_t stream{this, [](const clap_istream_t* stream, void* buffer, uint64_t size) {
                          auto& self = *static_cast<BlobReader*>(stream->ctx);
                          if (!buffer && size > 0) return int64_t{-1};
                          const uint64_t left = self.blob.size() - self.offset;
                          // A request past the end is cut short and 0 marks the end: a 10-byte
                          // blob read in eights yields 8, then 2, then 0.
                          const uint64_t count = size < left ? size : left;
                          // memcpy must not be given a null pointer even for zero bytes, which an
                          // empty blob or buffer could supply.
                          if (count > 0) std::memcpy(buffer, self.blob.data() + self.offset, count);
                          self.offset += count;
                          return static_cast<int64_t>(count);
                        }};
};

// Collects the bytes the plug-in's save writes.
struct BlobWriter {
  std::vector<uint8_t> blob;
  clap_ostream_t stream{this, [](const clap_ostream_t* stream, const void* buffer, uint64_t size) {
                          auto& self = *static_cast<BlobWriter*>(stream->ctx);
                          if (!buffer && size > 0) return int64_t{-1};
                          const auto* bytes = static_cast<const uint8_t*>(buffer);
                          // Each write is taken whole and appended, so the plug-in may save in
                          // pieces of any size.
                          self.blob.insert(self.blob.end(), bytes, bytes + size);
                          return static_cast<int64_t>(size);
                        }};
};

// Values the plug-in took agree with what was sent up to the rounding of its 32-bit store.
bool same_value(double sent, double held) {
  // The tolerance is relative above 1 and absolute below: 0.001 for a sent 1000, 0.000001 for a
  // sent 0.1. A held NaN fails the comparison and counts as different.
  return std::fabs(sent - held) <= 1e-6 * std::fmax(1.0, std::fabs(sent));
}

}  // namespace

// The host is kept by reference and must outlive the session, as must the library, whose code the
// plug-in runs.
PluginSession::PluginSession(const clap_plugin_t* plugin, SessionHost& host)
    : plugin_(plugin), host_(host) {}

PluginSession::~PluginSession() {
  // The plug-in must be inactive when it is destroyed; deactivate returns at once if it already
  // is.
  deactivate();
  plugin_->destroy(plugin_);
}

Result<std::unique_ptr<PluginSession>> PluginSession::create(const PluginLibrary& library,
                                                            SessionHost& host) {
  const auto& factory = library.factory();
  const char* id = library.descriptor().id;
  const clap_plugin_t* plugin = factory.create_plugin(&factory, host.clap(), id);
  // The functions that later calls use without a test are checked here. on_main_thread,
  // start_processing and stop_processing may be null and are tested where they are called.
  if (!plugin || !plugin->init || !plugin->destroy || !plugin->get_extension ||
      !plugin->activate || !plugin->deactivate || !plugin->process) {
    return fail("the plug-in " + in_quotes(id) + " could not be created");
  }
  // From here the session owns the plug-in, so every failed return below destroys it, also after a
  // failed init.
  std::unique_ptr<PluginSession> session(new PluginSession(plugin, host));
  if (!plugin->init(plugin)) return fail("the plug-in " + in_quotes(id) + " failed to initialise");
  session->initialised_ = true;
  session->params_ =
      static_cast<const clap_plugin_params_t*>(plugin->get_extension(plugin, CLAP_EXT_PARAMS));
  if (!session->params_ || !session->params_->count || !session->params_->get_info ||
      !session->params_->get_value || !session->params_->text_to_value ||
      !session->params_->value_to_text || !session->params_->flush) {
    return fail("the plug-in " + in_quotes(id) + " offers no parameters");
  }
  // State is optional: a null here does not fail creation, and load_state and save_state report it
  // when used.
  session->state_ =
      static_cast<const clap_plugin_state_t*>(plugin->get_extension(plugin, CLAP_EXT_STATE));
  // Answers what the plug-in asked for during init, before the caller sees the session.
  session->serve_requests();
  return session;
}

Result<std::vector<ParamInfo>> PluginSession::params() {
  std::vector<ParamInfo> params;
  const uint32_t count = params_->count(plugin_);
  for (uint32_t index = 0; index < count; ++index) {
    clap_param_info_t info{};
    // One missing description fails the whole list, so callers never work with a partial set.
    if (!params_->get_info(plugin_, index, &info)) {
      return fail("the plug-in gave no information for parameter " + std::to_string(index));
    }
    ParamInfo param;
    param.id = info.id;
    // The length is bounded by the array, so a name that fills it without a terminator is still
    // read correctly.
    param.name.assign(info.name, strnlen(info.name, sizeof info.name));
    param.min = info.min_value;
    param.max = info.max_value;
    param.default_value = info.default_value;
    param.stepped = (info.flags & CLAP_PARAM_IS_STEPPED) != 0;
    params.push_back(std::move(param));
  }
  return params;
}

std::optional<double> PluginSession::value(uint32_t id) {
  double value = 0;
  if (!params_->get_value(plugin_, id, &value)) return std::nullopt;
  return value;
}

std::optional<double> PluginSession::text_to_value(uint32_t id, const std::string& text) {
  // c_str() would end at an embedded null character, and the plug-in would convert only the part
  // before it, so such text is refused whole.
  if (text.find('\0') != std::string::npos) return std::nullopt;
  double value = 0;
  if (!params_->text_to_value(plugin_, id, text.c_str(), &value)) return std::nullopt;
  return value;
}

std::optional<std::string> PluginSession::value_to_text(uint32_t id, double value) {
  char text[CLAP_NAME_SIZE] = {};
  if (!params_->value_to_text(plugin_, id, value, text, sizeof text)) return std::nullopt;
  return std::string(text, strnlen(text, sizeof text));
}

// What the plug-in reports during the flush is discarded; set_values reads the results back
// instead.
void PluginSession::flush(std::span<const ParamValue> values) {
  InputEvents in(values);
  DroppingOutputEvents out;
  params_->flush(plugin_, in.clap(), out.clap());
}

Status PluginSession::set_values(std::span<const ParamValue> values) {
  if (values.empty()) return {};
  if (active_) return fail("parameters can only be set while the plug-in is inactive");
  flush(values);
  // Pending callback work runs before the values are read back, in case the plug-in finishes the
  // change there.
  serve_requests();
  // The last setting for a parameter is the one that counts.
  for (size_t i = 0; i < values.size(); ++i) {
    bool overridden = false;
    for (size_t later = i + 1; later < values.size(); ++later) {
      // For A=1, B=2, A=3 the first entry is skipped, and the check compares B with 2 and A with
      // 3.
      overridden = overridden || values[later].id == values[i].id;
    }
    if (overridden) continue;
    const auto held = value(values[i].id);
    if (!held || !same_value(values[i].value, *held)) {
      return fail("the plug-in did not take the value set for " + in_quotes(values[i].name));
    }
  }
  return {};
}

Status PluginSession::load_state(std::span<const uint8_t> blob) {
  if (!state_ || !state_->load) return fail("the plug-in cannot load a state");
  BlobReader reader{blob};
  if (!state_->load(plugin_, &reader.stream)) return fail("the plug-in refused the state");
  serve_requests();
  return {};
}

Result<std::vector<uint8_t>> PluginSession::save_state() {
  if (!state_ || !state_->save) return fail("the plug-in cannot save its state");
  BlobWriter writer;
  if (!state_->save(plugin_, &writer.stream)) return fail("the plug-in failed to save its state");
  // A member is not moved implicitly on return, so std::move saves copying the blob.
  return std::move(writer.blob);
}

Status PluginSession::activate(double sample_rate, uint32_t max_frames) {
  if (active_) return fail("the plug-in is already active");
  // The smallest block is given as 1 frame, so a short last block is allowed; max_frames is the
  // most a process call may pass.
  if (!plugin_->activate(plugin_, sample_rate, 1, max_frames)) {
    return fail("the plug-in refused to run at " + std::to_string(std::lround(sample_rate)) +
                " Hz with blocks of up to " + std::to_string(max_frames) + " frames");
  }
  active_ = true;
  steady_time_ = 0;
  return {};
}

void PluginSession::deactivate() {
  if (!active_) return;
  plugin_->deactivate(plugin_);
  // Cleared before requests are served, because serve_requests flushes only an inactive plug-in.
  active_ = false;
  serve_requests();
}

void PluginSession::serve_requests() {
  // The callback goes first, so a flush the plug-in requests inside it can be served in the same
  // pass.
  if (host_.take_callback_request() && plugin_->on_main_thread) plugin_->on_main_thread(plugin_);
  if (host_.take_flush_request() && !active_) flush({});
}

Status PluginSession::start_processing() {
  if (!active_) return fail("the plug-in is not active");
  if (!begin_processing()) return fail("the plug-in refused to start processing");
  return {};
}

bool PluginSession::begin_processing() noexcept {
  if (!active_) return false;
  // A repeated start succeeds without calling the plug-in again.
  if (processing_) return true;
  // A plug-in without this function counts as willing, while one that returns false leaves
  // processing_ unset, so blocks stay barred.
  if (plugin_->start_processing && !plugin_->start_processing(plugin_)) return false;
  processing_ = true;
  return true;
}

void PluginSession::stop_processing() {
  if (!processing_) return;
  if (plugin_->stop_processing) plugin_->stop_processing(plugin_);
  processing_ = false;
}

Status PluginSession::process(Channels in, Channels out, uint32_t frames) {
  if (!processing_) return fail("the plug-in is not processing");
  // The message names the block's first frame: after two good blocks of 512 it is 1024.
  const uint64_t at = static_cast<uint64_t>(steady_time_);
  if (process_block(in, out, frames) == CLAP_PROCESS_ERROR) {
    return fail("the plug-in failed to process the block at frame " + std::to_string(at));
  }
  return {};
}

clap_process_status PluginSession::process_block(Channels in, Channels out, uint32_t frames,
                                                 const clap_output_events_t* reports) noexcept {
  if (!processing_) return CLAP_PROCESS_ERROR;
  // The buffers and event lists are locals that the plug-in may use only until its process call
  // returns. Audio goes through one input and one output port, each with as many channels as its
  // span holds.
  clap_audio_buffer_t input{};
  input.data32 = in.data();
  input.channel_count = static_cast<uint32_t>(in.size());
  clap_audio_buffer_t output{};
  output.data32 = out.data();
  output.channel_count = static_cast<uint32_t>(out.size());
  InputEvents events;
  DroppingOutputEvents dropped;
  clap_process_t process{};
  process.steady_time = steady_time_;
  process.frames_count = frames;
  // A null transport tells the plug-in that the host runs freely, with no tempo or song position.
  process.transport = nullptr;
  process.audio_inputs = &input;
  process.audio_outputs = &output;
  process.audio_inputs_count = 1;
  process.audio_outputs_count = 1;
  // The list is empty, so no parameter changes arrive with a block.
  process.in_events = events.clap();
  process.out_events = reports ? reports : dropped.clap();
  const clap_process_status status = plugin_->process(plugin_, &process);
  // A failed block does not advance the time, so the next one starts at the same frame.
  if (status != CLAP_PROCESS_ERROR) steady_time_ += frames;
  return status;
}

}  // namespace quenbury::render
