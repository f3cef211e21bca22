// The instance's state through LV2: the same blob as the CLAP build's, saved and restored by
// lilv as a host does; blobs from other versions, garbage and other types are refused with a
// line in the host's log and change nothing.

#include <gtest/gtest.h>

#include <lv2/atom/atom.h>

#include <bit>
#include <cmath>
#include <variant>

#include "clap/param_ids.h"
#include "clap/state_blob.h"
#include "lv2/lv2_host.h"
#include "lv2/names.h"
#include "quenbury/params.h"

namespace quillframe::test {
namespace {

// The instance comes last because it is built from the three members above it, and so it is also
// destroyed first, while its map and log still exist.
struct Rig {
  Lv2World world;
  UridMap urids;
  RecordingLog log;
  Lv2Instance instance{world, urids, log};
  Rig() {
    instance.connect_all();
    instance.activate();
  }
};

// The second channel runs 40 frames ahead (0.4 radians), so the two differ and swapped channels
// would show in the output.
void fill_input(Lv2Instance& instance, std::uint32_t frames) {
  for (std::uint32_t c = 0; c < 2; ++c)
    for (std::uint32_t f = 0; f < frames; ++f)
      instance.in[c][f] = 0.6f * std::sin(0.01f * static_cast<float>(f + 40 * c));
}

// A blob that does not decode gives an empty vector, which is why tests check the size before
// indexing. A parameter missing from the blob stays NaN and fails any comparison for equality.
std::vector<float> decoded_values(const std::vector<std::uint8_t>& blob) {
  auto ids = ParamIds::make(quenbury::PARAMS);
  auto decoded = decode_state(blob, ids.value());
  if (!std::holds_alternative<DecodedState>(decoded)) return {};
  std::vector<float> values(quenbury::PARAMS.size(), NAN);
  for (const auto& [index, value] : std::get<DecodedState>(decoded).values) values[index] = value;
  return values;
}

// In the order of PARAMS, one value for each control port.
constexpr std::array<float, CONTROL_COUNT> SETTINGS = {7.5f, 1, -0.25f, 5.5f, 30, 1, 60, 0, 900, 0};

TEST(Lv2State, RoundTripsThroughLilvWithTheSoundAndTheBlob) {
  Rig saved;
  saved.instance.controls = SETTINGS;
  fill_input(saved.instance, 512);
  saved.instance.run(512);  // the instance takes the port values in

  // lilv asks for each port's value by symbol while it makes the state. The pointer leads straight
  // into controls, so nothing has to be freed; an unknown symbol gets null.
  const auto port_value = [](const char* symbol, void* data, std::uint32_t* size, std::uint32_t* type) -> const void* {
    auto& rig = *static_cast<Rig*>(data);
    for (std::uint32_t i = 0; i < CONTROL_COUNT; ++i) {
      if (lv2::port_symbol(quenbury::PARAMS[i].name) != symbol) continue;
      *size = sizeof(float);
      *type = rig.urids.map(LV2_ATOM__Float);
      return &rig.instance.controls[i];
    }
    return nullptr;
  };
  LilvState* state = lilv_state_new_from_instance(saved.world.plugin(), saved.instance.lilv(),
                                                  saved.urids.map_feature(), nullptr, nullptr, nullptr, nullptr,
                                                  port_value, &saved, LV2_STATE_IS_POD | LV2_STATE_IS_PORTABLE, nullptr);
  ASSERT_NE(state, nullptr);
  // The one property is the plug-in's blob. Port values are kept apart from the properties and are
  // not counted here.
  EXPECT_EQ(lilv_state_get_num_properties(state), 1u);

  Rig restored;
  const auto set_port = [](const char* symbol, void* data, const void* value, std::uint32_t size, std::uint32_t) {
    auto& rig = *static_cast<Rig*>(data);
    for (std::uint32_t i = 0; i < CONTROL_COUNT; ++i)
      if (lv2::port_symbol(quenbury::PARAMS[i].name) == symbol && size == sizeof(float))
        rig.instance.controls[i] = *static_cast<const float*>(value);
  };
  // This does two things: it hands each port value to set_port and calls the plug-in's own restore
  // with the blob.
  lilv_state_restore(state, restored.instance.lilv(), set_port, &restored, 0, nullptr);
  lilv_state_free(state);
  EXPECT_EQ(restored.log.text(), "");

  const auto before = saved.instance.save_state();
  // The restored instance has not run yet, so the bytes compared here come from the restore and
  // not from a run that took the port values in.
  const auto after = restored.instance.save_state();
  ASSERT_TRUE(before && after);
  // URIDs are valid only within their own map, so the type is looked up in the map of the instance
  // that saved it.
  EXPECT_EQ(after->type, restored.urids.map(LV2_ATOM__Chunk));
  EXPECT_EQ(after->bytes, before->bytes);
  const std::vector<float> values = decoded_values(after->bytes);
  ASSERT_EQ(values.size(), CONTROL_COUNT);
  for (std::uint32_t i = 0; i < CONTROL_COUNT; ++i) EXPECT_EQ(values[i], SETTINGS[i]) << quenbury::PARAMS[i].name;

  // The restored instance sounds as one whose ports were simply set so.
  Rig fresh;
  fresh.instance.controls = SETTINGS;
  for (Rig* rig : {&restored, &fresh}) {
    fill_input(rig->instance, 1024);
    rig->instance.run(1024);
  }
  // Comparing the bits asks for identical samples, stricter than comparing floats: 0.0 and -0.0
  // would count as different. The assertion stops at the first sample that differs.
  for (std::uint32_t c = 0; c < 2; ++c)
    for (std::uint32_t f = 0; f < 1024; ++f)
      ASSERT_EQ(std::bit_cast<std::uint32_t>(restored.instance.out[c][f]), std::bit_cast<std::uint32_t>(fresh.instance.out[c][f]))
          << "channel " << c << " frame " << f;
}

// A host may store a blob from before its last port change and restores the ports itself: after
// a restore, the ports win, in the sound and in the next saved state.
TEST(Lv2State, AfterARestoreThePortValuesWin) {
  Rig rig;
  rig.instance.controls = SETTINGS;
  fill_input(rig.instance, 256);
  // The settings must have reached the instance before the older blob comes in, as in a host that
  // has been playing.
  rig.instance.run(256);
  std::vector<std::uint32_t> ids;
  for (const auto& spec : quenbury::PARAMS) ids.push_back(spec.id_value());
  std::vector<float> stale(quenbury::PARAMS.size());
  // The blob holds the table's defaults while controls still holds SETTINGS, so wherever the two
  // differ the result shows which side won.
  for (std::uint32_t i = 0; i < CONTROL_COUNT; ++i) stale[i] = quenbury::PARAMS[i].default_value;
  ASSERT_EQ(rig.instance.restore_state(encode_state(ids, stale, {}, 1.0f), rig.urids.map(LV2_ATOM__Chunk)),
            LV2_STATE_SUCCESS);

  // The fresh instance gets the same 256 frames first. Both then have the same signal history, and
  // the restore is the only difference between them.
  Rig fresh;
  fresh.instance.controls = SETTINGS;
  fill_input(fresh.instance, 256);
  fresh.instance.run(256);
  for (Rig* each : {&rig, &fresh}) {
    fill_input(each->instance, 1024);
    each->instance.run(1024);
  }
  for (std::uint32_t f = 0; f < 1024; ++f)
    ASSERT_EQ(std::bit_cast<std::uint32_t>(rig.instance.out[0][f]), std::bit_cast<std::uint32_t>(fresh.instance.out[0][f]))
        << "frame " << f;
  const auto saved = rig.instance.save_state();
  ASSERT_TRUE(saved);
  const std::vector<float> values = decoded_values(saved->bytes);
  ASSERT_EQ(values.size(), CONTROL_COUNT);
  for (std::uint32_t i = 0; i < CONTROL_COUNT; ++i) EXPECT_EQ(values[i], SETTINGS[i]) << quenbury::PARAMS[i].name;
}

TEST(Lv2State, AnOlderBlobStillLoads) {
  Rig rig;
  // Version 1: magic, version, one (id, value) pair for bit depth, nothing else.
  const std::vector<std::uint8_t> version_1 = {'Q', 'L', 'F', 'M', 1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0, 0, 0, 0, 0x41};
  EXPECT_EQ(rig.instance.restore_state(version_1, rig.urids.map(LV2_ATOM__Chunk)), LV2_STATE_SUCCESS) << rig.log.text();
  const auto saved = rig.instance.save_state();
  ASSERT_TRUE(saved);
  // The last four bytes of the blob, 0, 0, 0, 0x41, read as a little-endian float are 0x41000000,
  // which is 8.0.
  EXPECT_EQ(decoded_values(saved->bytes)[quenbury::param::BIT_DEPTH], 8.0f);
}

TEST(Lv2State, GarbageNewerBlobsAndOtherTypesAreRefusedAndChangeNothing) {
  std::vector<std::uint32_t> ids;
  for (const auto& spec : quenbury::PARAMS) ids.push_back(spec.id_value());
  const std::vector<float> values(quenbury::PARAMS.size(), 1.0f);
  const std::vector<std::uint8_t> valid = encode_state(ids, values, {}, 1.0f);
  std::vector<std::uint8_t> newer = valid;
  // Byte 4 is the first after the four-byte magic and the low byte of the version, so the blob now
  // claims version 9 while the rest of it stays valid.
  newer[4] = 9;
  // Magic and version survive the cut, so the refusal has to come from the missing bytes and not
  // from an earlier check.
  const std::vector<std::uint8_t> truncated(valid.begin(), valid.begin() + 30);
  // type is a URI and not a number, because each case runs in a Rig of its own with its own URID
  // map.
  struct Case {
    const char* what;
    std::vector<std::uint8_t> bytes;
    const char* type;
    const char* logged;
  };
  const Case cases[] = {
      {"garbage", {'h', 'e', 'l', 'l', 'o'}, LV2_ATOM__Chunk, "bad magic"},
      {"a newer version", newer, LV2_ATOM__Chunk, "state version 9 is newer"},
      {"a truncated blob", truncated, LV2_ATOM__Chunk, "truncated"},
      {"a valid blob of another type", valid, LV2_ATOM__String, "not a chunk of bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new Rig for each case keeps a line logged by an earlier one from satisfying the checks
    // below.
    Rig rig;
    const auto before = rig.instance.save_state();
    // Any error code will do; the logged text shows that the refusal had the expected reason.
    EXPECT_NE(rig.instance.restore_state(c.bytes, rig.urids.map(c.type)), LV2_STATE_SUCCESS);
    EXPECT_TRUE(rig.log.logged(c.logged)) << rig.log.text();
    EXPECT_TRUE(rig.log.logged("nothing was restored")) << rig.log.text();
    const auto after = rig.instance.save_state();
    ASSERT_TRUE(before && after);
    EXPECT_EQ(after->bytes, before->bytes);
  }
}

}  // namespace
}  // namespace quillframe::test
