/*
 * Gives the plug-in tests a live instance, a repeatable input signal and saved states they can
 * build and take apart by hand. A Session initialises the shared entry and creates one plug-in
 * from its factory; start() must then run before play() can push blocks through it and collect the
 * output. state_blob and read_blob write and parse the state's bytes without using the plug-in's
 * own code, so a test can check one against the other. The library is opened once for the whole
 * process, and HOME is redirected for as long as the process runs.
 */
#include "fixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "clap_host/audio_block.h"

namespace quillframe::test {
namespace {

// The preset folder lives under HOME's data folder: give the plug-in an empty home of its own
// for the run, with no XDG_DATA_HOME of the runner's to lead elsewhere.
struct TemporaryHome {
  TemporaryHome() {
    // A writable array, because mkdtemp replaces the X's in place. If it fails, dir stays empty
    // and the destructor has nothing to remove.
    char pattern[] = "/tmp/quenbury-clap-home-XXXXXX";
    if (const char* made = mkdtemp(pattern)) {
      dir = made;
      setenv("HOME", made, 1);
    }
    unsetenv("XDG_DATA_HOME");
  }
  ~TemporaryHome() {
    // The overload that takes an error code is used so that a failed removal does not throw out of
    // a destructor.
    std::error_code ignored;
    if (!dir.empty()) std::filesystem::remove_all(dir, ignored);
  }
  std::string dir;
};
// Built at program start and destroyed at exit, so the environment is already set when the tests
// run.
const TemporaryHome HOME;

// Low byte first, whatever the machine's own order: 0x0102 is written as 02 01.
void put_u16(std::vector<std::uint8_t>& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}

void put_u32(std::vector<std::uint8_t>& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

void put_f32(std::vector<std::uint8_t>& out, float v) {
  // Copies the bit pattern, so -0.0 and NaN survive unchanged. 1.0f is 0x3F800000 and is written
  // as 00 00 80 3F.
  std::uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  put_u32(out, bits);
}

// Reads from front to back. Each read checks left() before it moves at_, so at_ never passes the
// end and left() cannot wrap round. The bytes are held by reference and must outlive the reader.
class Reader {
 public:
  explicit Reader(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
  bool u16(std::uint16_t& v) {
    if (left() < 2) return false;
    v = static_cast<std::uint16_t>(bytes_[at_] | bytes_[at_ + 1] << 8);
    at_ += 2;
    return true;
  }
  bool u32(std::uint32_t& v) {
    if (left() < 4) return false;
    v = 0;
    // Widened to 32 bits before the shift: a byte of 0x80 or more shifted by 24 would not fit a
    // signed int.
    for (int i = 0; i < 4; ++i) v |= std::uint32_t{bytes_[at_ + i]} << (8 * i);
    at_ += 4;
    return true;
  }
  bool f32(float& v) {
    std::uint32_t bits;
    if (!u32(bits)) return false;
    std::memcpy(&v, &bits, sizeof v);
    return true;
  }
  bool text(std::string& v) {
    std::uint16_t n;
    // When the text is cut short its length has already been consumed, so the caller must give up
    // after a false.
    if (!u16(n) || left() < n) return false;
    v.assign(reinterpret_cast<const char*>(bytes_.data() + at_), n);
    at_ += n;
    return true;
  }
  std::size_t left() const { return bytes_.size() - at_; }

 private:
  const std::vector<std::uint8_t>& bytes_;
  std::size_t at_ = 0;
};

}  // namespace

const std::string& quenbury_path() {
  static const std::string path = QUENBURY_CLAP_PATH;
  return path;
}

const clap_plugin_entry_t& quenbury_entry() {
  // Opened on the first call and kept until exit. The function returns a reference and so has no
  // way to report a missing library, which is why a failure aborts the run.
  static const std::unique_ptr<PluginLibrary> library = [] {
    auto opened = PluginLibrary::open(quenbury_path());
    if (!opened) {
      ADD_FAILURE() << opened.error();
      std::abort();
    }
    return std::move(opened.value());
  }();
  return *library->entry();
}

Session::Session(HostOptions options, const clap_plugin_entry_t& plugin_entry)
    : host(options), entry(plugin_entry, quenbury_path()) {
  // A constructor cannot return a failure, so it is recorded and plugin stays null.
  if (!entry.ok() || !entry.factory()) {
    ADD_FAILURE() << "the entry did not initialise";
    return;
  }
  auto created = Plugin::create(*entry.factory(), host, PLUGIN_ID);
  if (!created) {
    ADD_FAILURE() << created.error();
    return;
  }
  plugin = std::move(created.value());
}

void Session::start() {
  // ASSERT_TRUE returns from start() only; the calling test carries on. The plug-in must be active
  // before processing can start.
  ASSERT_TRUE(plugin->activate(48000.0, 1, 4096)) << host.log_text();
  ASSERT_TRUE(plugin->start_processing()) << host.log_text();
}

std::vector<std::uint8_t> state_blob(const BlobParts& parts) {
  std::vector<std::uint8_t> out = {'Q', 'L', 'F', 'M'};
  put_u32(out, parts.version);
  put_u32(out, static_cast<std::uint32_t>(parts.params.size()));
  for (const ParamEntry& entry : parts.params) {
    put_u32(out, entry.id);
    put_f32(out, entry.value);
  }
  // Each version adds to the end: version 1 stops after the parameters, 2 adds the zoom and 3 the
  // ui pairs. Version 3 with one parameter and no pairs takes 28 bytes: 12 of header, 8 for the
  // parameter, 4 of zoom and 4 of count.
  if (parts.version >= 2) put_f32(out, parts.zoom);
  if (parts.version >= 3) {
    put_u32(out, static_cast<std::uint32_t>(parts.ui.size()));
    for (const UiPair& pair : parts.ui) {
      put_u16(out, static_cast<std::uint16_t>(pair.first.size()));
      out.insert(out.end(), pair.first.begin(), pair.first.end());
      put_u16(out, static_cast<std::uint16_t>(pair.second.size()));
      out.insert(out.end(), pair.second.begin(), pair.second.end());
    }
  }
  return out;
}

std::vector<ParamEntry> default_entries() {
  std::vector<ParamEntry> entries;
  for (const ParamRow& row : PARAM_ROWS) entries.push_back({row.id, static_cast<float>(row.def)});
  return entries;
}

std::optional<BlobParts> read_blob(const std::vector<std::uint8_t>& bytes) {
  if (bytes.size() < 4 || std::memcmp(bytes.data(), "QLFM", 4) != 0) return std::nullopt;
  const std::vector<std::uint8_t> rest(bytes.begin() + 4, bytes.end());
  Reader reader(rest);
  BlobParts parts;
  std::uint32_t count = 0;
  // Only version 3 is read back, although state_blob can also write older ones.
  if (!reader.u32(parts.version) || parts.version != 3 || !reader.u32(count)) return std::nullopt;
  // No space is reserved from count, so a count that is too large just ends at the first read that
  // runs out of bytes.
  for (std::uint32_t i = 0; i < count; ++i) {
    ParamEntry entry{};
    if (!reader.u32(entry.id) || !reader.f32(entry.value)) return std::nullopt;
    parts.params.push_back(entry);
  }
  std::uint32_t ui_count = 0;
  if (!reader.f32(parts.zoom) || !reader.u32(ui_count)) return std::nullopt;
  for (std::uint32_t i = 0; i < ui_count; ++i) {
    UiPair pair;
    if (!reader.text(pair.first) || !reader.text(pair.second)) return std::nullopt;
    parts.ui.push_back(pair);
  }
  // Bytes left over mean the layout is not the expected one, so they fail the whole blob.
  if (reader.left() != 0) return std::nullopt;
  return parts;
}

// Stricter than ==, as 0.0 and -0.0 differ, but a NaN equals another with the same bits.
bool same_bits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

bool same_bits(const std::vector<float>& a, const std::vector<float>& b) {
  // Empty vectors are settled before memcmp, since their data() may be null.
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(float)) == 0);
}

float test_signal(std::uint32_t channel, std::uint64_t frame) {
  // The channels differ in level, offset and frequency, so swapped or mixed channels show up in a
  // comparison.
  const double t = static_cast<double>(frame) / 48000.0;
  const double level = channel == 0 ? 0.7 : 0.45;
  const double offset = channel == 0 ? 0.0 : 0.1;
  return static_cast<float>(offset + level * std::sin(2.0 * M_PI * (channel == 0 ? 441.0 : 293.0) * t));
}

Played play(Plugin& plugin, const std::vector<BlockPlan>& blocks) {
  Played played;
  std::uint64_t position = 0;
  for (const BlockPlan& plan : blocks) {
    AudioBlock block = AudioBlock::stereo(plan.frames);
    // position carries on from block to block, so the input does not depend on how it is cut:
    // after a block of 10 frames the next one starts at frame 10 of the signal.
    block.fill_inputs([&](std::uint32_t c, std::uint32_t f) { return test_signal(c, position + f); });
    InputEvents in;
    // Events go in as listed, without sorting, so a plan can also send times that run backwards.
    for (const TimedValue& event : plan.events) in.value(event.id, event.value, event.time);
    OutputEvents out;
    played.statuses.push_back(plugin.process(block, in, out));
    for (std::uint32_t c = 0; c < 2; ++c) {
      const std::vector<float> samples = block.output(c);
      played.channels[c].insert(played.channels[c].end(), samples.begin(), samples.end());
    }
    played.guards_intact = played.guards_intact && block.guards_intact();
    position += plan.frames;
  }
  return played;
}

}  // namespace quillframe::test
