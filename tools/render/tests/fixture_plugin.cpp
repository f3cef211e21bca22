// A small CLAP plug-in for the renderer's own tests: out = shape(in) * level, with a state, a
// switch that makes processing fail, one that makes each block take 2 ms, and checks that the host keeps to the ABI's threading and
// channel rules (it fails the block if not).

#include <cmath>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <string>
#include <thread>

#include "clap/clap_api.h"

namespace {

// The ids are sparse and differ from the table positions 0 to 3. A host that passes an index where
// an id belongs gets nullptr from value_for, or false from the text conversions, instead of the
// wrong parameter.
enum ParamId : clap_id { LEVEL = 7, SHAPE = 9, FAIL = 11, SLOW = 13 };
constexpr const char* SHAPES[] = {"Flat", "Half", "Sign"};
constexpr char STATE_MAGIC[4] = {'F', 'I', 'X', 'T'};

// One plug-in instance. create allocates it and the destroy callback deletes it;
// plugin.plugin_data points back at the whole object, which is how each callback finds its values.
// The initial values are the same as the defaults in get_info's table and have to be kept equal by
// hand.
struct Fixture {
  clap_plugin_t plugin;
  const clap_host_t* host;
  std::thread::id main_thread;
  bool active = false;
  double level = 1, shape = 0, fail = 0, slow = 0;

  // Hands out a pointer into the fixture so that one lookup serves both reading (the value
  // callback in PARAMS) and writing (apply). An unknown id gives nullptr, which both callers test
  // for.
  double* value_for(clap_id id) {
    switch (id) {
      case LEVEL: return &level;
      case SHAPE: return &shape;
      case FAIL: return &fail;
      case SLOW: return &slow;
      default: return nullptr;
    }
  }
};

Fixture& self(const clap_plugin_t* plugin) { return *static_cast<Fixture*>(plugin->plugin_data); }

// A null list counts as no events. Event times are ignored, so the last value for an id holds for
// the whole block, and values are stored as sent, without clamping to the range.
void apply(Fixture& fixture, const clap_input_events_t* events) {
  for (uint32_t i = 0; events && i < events->size(events); ++i) {
    const auto* header = events->get(events, i);
    // The cast below is valid only for a parameter value event of the core space, so both fields
    // are checked while the event is still seen as a plain header.
    if (header->space_id != CLAP_CORE_EVENT_SPACE_ID || header->type != CLAP_EVENT_PARAM_VALUE) continue;
    const auto* event = reinterpret_cast<const clap_event_param_value_t*>(header);
    if (double* value = fixture.value_for(event->param_id)) *value = event->value;
  }
}

// The comparison is exact: 1 halves, 2 keeps only the sign (0.3 becomes 1, -0.3 becomes -1, 0
// stays 0), and any other value, 1.5 included, passes the sample through.
float shaped(double shape, float sample) {
  if (shape == 1) return sample * 0.5f;
  if (shape == 2) return sample > 0 ? 1.0f : (sample < 0 ? -1.0f : 0.0f);
  return sample;
}

clap_process_status process(const clap_plugin_t* plugin, const clap_process_t* process) {
  Fixture& fixture = self(plugin);
  // Events go in before the checks, so a Fail event already fails the block that carries it, and a
  // block that is refused has still changed the parameters.
  apply(fixture, process->in_events);
  // main_thread is the thread that called create. A host that processes on that same thread gets
  // an error for each block.
  if (fixture.fail != 0 || std::this_thread::get_id() == fixture.main_thread) return CLAP_PROCESS_ERROR;
  if (process->audio_inputs_count != 1 || process->audio_outputs_count != 1) return CLAP_PROCESS_ERROR;
  const auto& in = process->audio_inputs[0];
  const auto& out = process->audio_outputs[0];
  // Mono or stereo with equal counts on both sides, and at most 4096 frames: a block of 4096
  // passes and one of 4097 fails.
  if (in.channel_count != out.channel_count || in.channel_count < 1 || in.channel_count > 2 ||
      process->frames_count > 4096) {
    return CLAP_PROCESS_ERROR;
  }
  // The delay comes after the checks, so refused blocks return at once.
  if (fixture.slow != 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
  for (uint32_t c = 0; c < out.channel_count; ++c) {
    for (uint32_t f = 0; f < process->frames_count; ++f) {
      out.data32[c][f] = shaped(fixture.shape, in.data32[c][f]) * static_cast<float>(fixture.level);
    }
  }
  return CLAP_PROCESS_CONTINUE;
}

bool get_info(const clap_plugin_t*, uint32_t index, clap_param_info_t* info) {
  constexpr struct {
    clap_id id;
    const char* name;
    double min, max, def;
    bool stepped;
  } TABLE[] = {{LEVEL, "Level", 0, 2, 1, false},
               {SHAPE, "Shape", 0, 2, 0, true},
               {FAIL, "Fail", 0, 1, 0, true},
               {SLOW, "Slow", 0, 1, 0, true}};
  // The bound must equal the number of rows in TABLE and the count that PARAMS reports.
  if (index >= 4) return false;
  *info = {};
  info->id = TABLE[index].id;
  info->flags = CLAP_PARAM_IS_AUTOMATABLE | (TABLE[index].stepped ? CLAP_PARAM_IS_STEPPED : 0);
  std::snprintf(info->name, sizeof info->name, "%s", TABLE[index].name);
  info->min_value = TABLE[index].min;
  info->max_value = TABLE[index].max;
  info->default_value = TABLE[index].def;
  return true;
}

// Returns true only if at least one character was produced; unknown ids and a Shape outside 0 to 2
// give false. Level 1.5 reads "1.50 x".
bool value_to_text(const clap_plugin_t*, clap_id id, double value, char* text, uint32_t size) {
  if (id == LEVEL) return std::snprintf(text, size, "%.2f x", value) > 0;
  // The range test keeps the index inside SHAPES. The cast drops the fraction, so 1.9 reads
  // "Half".
  if (id == SHAPE && value >= 0 && value <= 2) return std::snprintf(text, size, "%s", SHAPES[int(value)]) > 0;
  if (id == FAIL || id == SLOW) return std::snprintf(text, size, "%s", value != 0 ? "Yes" : "No") > 0;
  return false;
}

// The reverse of value_to_text. Labels must match exactly, case included, while Level takes a
// leading number and ignores what follows, so "1.50 x" reads back as 1.5. On false, value is left
// untouched.
bool text_to_value(const clap_plugin_t*, clap_id id, const char* text, double* value) {
  if (id == SHAPE) {
    for (int i = 0; i < 3; ++i) {
      if (std::strcmp(text, SHAPES[i]) == 0) return *value = i, true;
    }
    return false;
  }
  if (id == FAIL || id == SLOW) {
    // The comma stores first and then returns true; the stored value is 1 for "Yes" and 0 for
    // "No".
    if (std::strcmp(text, "Yes") == 0 || std::strcmp(text, "No") == 0) return *value = text[0] == 'Y', true;
    return false;
  }
  if (id != LEVEL) return false;
  char* end = nullptr;
  const double number = std::strtod(text, &end);
  // strtod leaves end at the start when it finds no number. A number out of range is clamped to
  // 0..2 rather than refused: "5" gives 2 and "-1" gives 0.
  if (end == text) return false;
  *value = std::fmin(2.0, std::fmax(0.0, number));
  return true;
}

constexpr clap_plugin_params_t PARAMS = {
    [](const clap_plugin_t*) -> uint32_t { return 4; },
    get_info,
    [](const clap_plugin_t* plugin, clap_id id, double* value) {
      const double* held = self(plugin).value_for(id);
      // For an unknown id the && stops before the store, so the result is false and value keeps
      // what it had.
      return held && (*value = *held, true);
    },
    value_to_text,
    text_to_value,
    [](const clap_plugin_t* plugin, const clap_input_events_t* in, const clap_output_events_t*) {
      // Flushing shares apply with process but has none of its thread or channel checks, so values
      // can change while no audio runs.
      apply(self(plugin), in);
    },
};

// The blob is the 4 magic bytes followed by level, shape and fail as raw doubles in the machine's
// own byte order, 28 bytes in all. Saving and loading must agree on that order. slow is not in it,
// so a load leaves slow as it was.
constexpr clap_plugin_state_t STATE = {
    [](const clap_plugin_t* plugin, const clap_ostream_t* stream) {
      const Fixture& fixture = self(plugin);
      char blob[4 + 3 * sizeof(double)];
      std::memcpy(blob, STATE_MAGIC, 4);
      const double values[3] = {fixture.level, fixture.shape, fixture.fail};
      std::memcpy(blob + 4, values, sizeof values);
      return stream->write(stream, blob, sizeof blob) == static_cast<int64_t>(sizeof blob);
    },
    [](const clap_plugin_t* plugin, const clap_istream_t* stream) {
      char blob[4 + 3 * sizeof(double)];
      uint64_t got = 0;
      // A stream may hand over fewer bytes than asked for, so reading goes on until all 28 are
      // there. An end or an error before that fails the load, and the fixture is not touched until
      // the magic has matched too.
      while (got < sizeof blob) {
        const int64_t n = stream->read(stream, blob + got, sizeof blob - got);
        if (n <= 0) return false;
        got += static_cast<uint64_t>(n);
      }
      if (std::memcmp(blob, STATE_MAGIC, 4) != 0) return false;
      double values[3];
      std::memcpy(values, blob + 4, sizeof values);
      Fixture& fixture = self(plugin);
      fixture.level = values[0];
      fixture.shape = values[1];
      fixture.fail = values[2];
      return true;
    },
};

const char* FEATURES[] = {"audio-effect", nullptr};
const clap_plugin_descriptor_t DESCRIPTOR = {
    CLAP_VERSION, "test.render-fixture", "Render Fixture", "", "", "", "", "0.1", "", FEATURES};

// Gives nullptr for a missing host or a different id. Otherwise the caller owns the instance and
// ends it through its destroy callback.
const clap_plugin_t* create(const clap_plugin_factory_t*, const clap_host_t* host, const char* id) {
  if (!host || !id || std::strcmp(id, DESCRIPTOR.id) != 0) return nullptr;
  auto* fixture = new Fixture{};
  fixture->host = host;
  fixture->main_thread = std::this_thread::get_id();
  // The members are filled by position: descriptor, data, init, destroy, activate, deactivate,
  // start, stop, reset, process, extension lookup, main-thread callback. Swapping two lambdas of
  // the same signature would still compile.
  fixture->plugin = {&DESCRIPTOR, fixture,
                     [](const clap_plugin_t*) { return true; },
                     [](const clap_plugin_t* plugin) { delete &self(plugin); },
                     [](const clap_plugin_t* plugin, double, uint32_t, uint32_t) {
                       return self(plugin).active = true;
                     },
                     [](const clap_plugin_t* plugin) { self(plugin).active = false; },
                     [](const clap_plugin_t*) { return true; },
                     [](const clap_plugin_t*) {},
                     [](const clap_plugin_t*) {},
                     process,
                     [](const clap_plugin_t*, const char* ext) -> const void* {
                       if (std::strcmp(ext, CLAP_EXT_PARAMS) == 0) return &PARAMS;
                       if (std::strcmp(ext, CLAP_EXT_STATE) == 0) return &STATE;
                       return nullptr;
                     },
                     [](const clap_plugin_t*) {}};
  return &fixture->plugin;
}

constexpr clap_plugin_factory_t FACTORY = {
    [](const clap_plugin_factory_t*) -> uint32_t { return 1; },
    [](const clap_plugin_factory_t*, uint32_t index) { return index == 0 ? &DESCRIPTOR : nullptr; },
    create,
};

}  // namespace

// The host finds the plug-in by this exported symbol, so it needs C linkage and default
// visibility, outside the unnamed namespace.
extern "C" __attribute__((visibility("default"))) const clap_plugin_entry_t clap_entry = {
    CLAP_VERSION,
    [](const char*) { return true; },
    [] {},
    [](const char* id) -> const void* {
      return std::strcmp(id, CLAP_PLUGIN_FACTORY_ID) == 0 ? &FACTORY : nullptr;
    },
};
