// The LV2 editor in a parent window of the test's own, over instance-access to an instance
// lilv made: a drag on the Bits knob reaches the host as one touch gesture around port writes,
// and the host's port events (its echoes and its own changes) reach the editor's state.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <lv2/atom/atom.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <cmath>
#include <variant>

#include "clap/param_ids.h"
#include "clap/state_blob.h"
#include "clap_host/x11_parent.h"
#include "lv2/lv2_host.h"
#include "quenbury/params.h"

namespace quillframe::test {
namespace {

// Control ports follow the four audio ports in table order, so the parameter with index i is port
// 4 + i.
constexpr std::uint32_t BIT_DEPTH_PORT = FIRST_CONTROL_PORT + quenbury::param::BIT_DEPTH;

// What the callbacks record. One object serves as handle for touch and resize and as controller
// for writes, so it must outlive the editor.
struct HostSide {
  struct Write {
    std::uint32_t port;
    float value;
  };
  struct Touch {
    std::uint32_t port;
    bool grabbed;
  };
  std::vector<Write> writes;
  std::vector<Touch> touches;
  std::vector<std::pair<int, int>> sizes;
};

// Reads the value out of the instance by saving its state and decoding the blob, so the test sees
// what the plug-in holds and not what the editor shows. Any failure gives NaN, which equals
// nothing, so an EXPECT_EQ on the result fails too.
float saved_bit_depth(Lv2Instance& instance) {
  const auto saved = instance.save_state();
  if (!saved) return NAN;
  auto ids = ParamIds::make(quenbury::PARAMS);
  auto decoded = decode_state(saved->bytes, ids.value());
  if (!std::holds_alternative<DecodedState>(decoded)) return NAN;
  for (const auto& [index, value] : std::get<DecodedState>(decoded).values)
    if (index == quenbury::param::BIT_DEPTH) return value;
  return NAN;
}

TEST(Lv2Editor, ADragReachesTheHostAsPortWritesInsideOneTouchAndPortEventsComeBack) {
  Lv2World world;
  UridMap urids;
  RecordingLog log;
  Lv2Instance instance(world, urids, log);
  ASSERT_TRUE(instance.ok());
  instance.connect_all();
  instance.activate();
  instance.run(256);

  auto parent = X11Parent::open();
  ASSERT_TRUE(parent) << parent.error();
  // RTLD_NOLOAD gives a handle only if the binary is already in the process. The editor must come
  // from the same loaded copy as the instance, because it is handed that instance's pointer. The
  // handle counts as a reference, which the dlclose at the end gives back.
  void* library = dlopen(QUENBURY_LV2_BUNDLE "/quenbury.so", RTLD_NOW | RTLD_NOLOAD);
  ASSERT_NE(library, nullptr) << "lilv should have loaded the binary already";
  auto find = reinterpret_cast<const LV2UI_Descriptor* (*)(std::uint32_t)>(dlsym(library, "lv2ui_descriptor"));
  const LV2UI_Descriptor* descriptor = find(0);

  HostSide host;
  LV2UI_Touch touch{&host, [](LV2UI_Feature_Handle handle, std::uint32_t port, bool grabbed) {
                      static_cast<HostSide*>(handle)->touches.push_back({port, grabbed});
                    }};
  LV2UI_Resize resize{&host, [](LV2UI_Feature_Handle handle, int width, int height) {
                        static_cast<HostSide*>(handle)->sizes.emplace_back(width, height);
                        return 0;
                      }};
  const auto write = [](LV2UI_Controller controller, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                        const void* buffer) {
    // Format 0 stands for a plain float control value in the LV2 UI interface; anything else is
    // not recorded.
    if (format == 0 && size == sizeof(float))
      static_cast<HostSide*>(controller)->writes.push_back({port, *static_cast<const float*>(buffer)});
  };
  // LV2 passes the window id itself in the pointer, not the address of a variable holding it.
  void* parent_id = reinterpret_cast<void*>(static_cast<std::uintptr_t>(parent.value()->id()));
  const LV2_Feature features[] = {
      {LV2_URID__map, urids.map_feature()},  {LV2_LOG__log, log.feature()},
      {LV2_UI__parent, parent_id},           {LV2_INSTANCE_ACCESS_URI, lilv_instance_get_handle(instance.lilv())},
      {LV2_UI__touch, &touch},               {LV2_UI__resize, &resize},
  };
  // The list is ended by a null pointer. Each feature is named by hand, so one added to the array
  // above must be added here too.
  const LV2_Feature* list[] = {&features[0], &features[1], &features[2], &features[3], &features[4], &features[5], nullptr};
  LV2UI_Widget widget = nullptr;
  LV2UI_Handle ui = descriptor->instantiate(descriptor, LV2_PLUGIN_URI, QUENBURY_LV2_BUNDLE, write, &host, &widget, list);
  ASSERT_NE(ui, nullptr) << log.text();
  const auto* idle = static_cast<const LV2UI_Idle_Interface*>(descriptor->extension_data(LV2_UI__idleInterface));
  // One turn of the host's loop. idle returns nonzero once the editor has closed, so the 0 says
  // that it is still open.
  const auto tick = [&] {
    parent.value()->sync();
    EXPECT_EQ(idle->idle(ui), 0);
  };

  const auto child = parent.value()->child();
  ASSERT_TRUE(child);
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(widget), *child);
  // The editor asks for its size exactly once, during instantiate, as no idle call has been made
  // yet.
  ASSERT_EQ(host.sizes.size(), 1u);
  EXPECT_EQ(host.sizes[0], (std::pair<int, int>(1290, 150)));
  for (int i = 0; i < 5; ++i) tick();

  // The Bits knob's centre, then 120 pixels up in steps.
  parent.value()->move_to(*child, 650, 92);
  tick();
  parent.value()->button(1, true);
  // Twelve steps of 10 pixels lead from y = 92 to y = -28, above the top edge of the window, so
  // the drag must go on after the pointer has left it.
  for (int step = 1; step <= 12; ++step) {
    parent.value()->move_to(*child, 650, 92 - 10 * step);
    tick();
  }
  parent.value()->button(1, false);
  for (int i = 0; i < 3; ++i) tick();

  ASSERT_EQ(host.touches.size(), 2u);
  EXPECT_EQ(host.touches[0].port, BIT_DEPTH_PORT);
  EXPECT_TRUE(host.touches[0].grabbed);
  EXPECT_EQ(host.touches[1].port, BIT_DEPTH_PORT);
  EXPECT_FALSE(host.touches[1].grabbed);
  // Values rise strictly, so with two or more writes the first differs from the last, and the
  // early echo below is a real test.
  ASSERT_GE(host.writes.size(), 2u);
  // The first write must lie above 4 and each later one above its predecessor, so a repeated value
  // fails as well.
  float last = 4.0f;
  for (const HostSide::Write& written : host.writes) {
    EXPECT_EQ(written.port, BIT_DEPTH_PORT);
    EXPECT_GT(written.value, last);
    last = written.value;
  }
  EXPECT_GT(last, 8.0f);

  // The host echoes the drag's steps late: an early one does not take the knob back, nor the last.
  descriptor->port_event(ui, BIT_DEPTH_PORT, sizeof(float), 0, &host.writes.front().value);
  tick();
  EXPECT_EQ(saved_bit_depth(instance), last);
  descriptor->port_event(ui, BIT_DEPTH_PORT, sizeof(float), 0, &last);
  tick();
  EXPECT_EQ(saved_bit_depth(instance), last);
  // A change of the host's own arrives; a NaN is ignored with a warning.
  const float host_value = 2.5f, nan = NAN;
  descriptor->port_event(ui, BIT_DEPTH_PORT, sizeof(float), 0, &host_value);
  descriptor->port_event(ui, BIT_DEPTH_PORT, sizeof(float), 0, &nan);
  tick();
  EXPECT_EQ(saved_bit_depth(instance), host_value);
  EXPECT_TRUE(log.logged("not a finite number was ignored")) << log.text();

  // The editor is closed before its library reference is dropped and before the instance it points
  // into is destroyed at the end of the scope.
  descriptor->cleanup(ui);
  dlclose(library);
}

}  // namespace
}  // namespace quillframe::test
