// The editor's descriptor called as a host would, without the features it requires: no editor,
// and a line in the host's log saying why.

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <lv2/instance-access/instance-access.h>
#include <lv2/ui/ui.h>

#include <string>

#include <lv2/atom/atom.h>
#include <lv2/options/options.h>

#include <optional>

#include "lv2/features.h"
#include "lv2/lv2_host.h"

namespace quillframe::test {
namespace {

using UiDescriptorFunction = const LV2UI_Descriptor* (*)(std::uint32_t);

// Each test gets a fresh fixture, so the library is loaded and closed once per test. descriptor_
// points into that library and must not be used after TearDown. urids and log are members,
// destroyed only after TearDown, so they outlive the loaded library.
class EditorDescriptor : public ::testing::Test {
 protected:
  void SetUp() override {
    // RTLD_NOW resolves every symbol here, so a missing one fails with dlerror()'s text instead of
    // during a later call. RTLD_LOCAL keeps the plugin's symbols out of the test binary's lookups.
    library_ = dlopen(QUENBURY_LV2_BUNDLE "/quenbury.so", RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library_, nullptr) << dlerror();
    auto find = reinterpret_cast<UiDescriptorFunction>(dlsym(library_, "lv2ui_descriptor"));
    ASSERT_NE(find, nullptr);
    descriptor_ = find(0);
    ASSERT_NE(descriptor_, nullptr);
    // LV2 hosts count the index up until they get null, so null at 1 means the bundle offers a
    // single editor.
    EXPECT_EQ(find(1), nullptr);
  }
  void TearDown() override {
    // googletest runs TearDown even when an ASSERT in SetUp failed, so the handle can still be
    // null here.
    if (library_) dlclose(library_);
  }

  // The list holds pointers into the caller's vector, which stays alive for the whole call, and
  // ends with the null pointer that LV2 requires as terminator.
  LV2UI_Handle instantiate(const std::vector<LV2_Feature>& features) {
    std::vector<const LV2_Feature*> list;
    for (const LV2_Feature& feature : features) list.push_back(&feature);
    list.push_back(nullptr);
    LV2UI_Widget widget = nullptr;
    // A lambda without captures converts to the plain C function pointer that instantiate takes.
    const auto write = [](LV2UI_Controller, std::uint32_t, std::uint32_t, std::uint32_t, const void*) {};
    return descriptor_->instantiate(descriptor_, LV2_PLUGIN_URI, QUENBURY_LV2_BUNDLE, write, nullptr, &widget,
                                    list.data());
  }

  void* library_ = nullptr;
  const LV2UI_Descriptor* descriptor_ = nullptr;
  UridMap urids;
  RecordingLog log;
};

// The log travels in as a feature itself, which is how the message reaches RecordingLog.
TEST_F(EditorDescriptor, WithoutInstanceAccessThereIsNoEditorAndTheLogSaysWhy) {
  long parent = 1;  // never used: the editor stops before it opens a window
  EXPECT_EQ(instantiate({{LV2_URID__map, urids.map_feature()}, {LV2_LOG__log, log.feature()},
                         {LV2_UI__parent, &parent}}),
            nullptr);
  EXPECT_TRUE(log.logged("the editor needs instance-access")) << log.text();
}

TEST_F(EditorDescriptor, AnInstanceAccessPointerToSomethingElseIsRefusedToo) {
  long parent = 1;
  // The pointer is not null and leads to a live object, so a null check alone could not refuse it.
  // The log line is the same as for the missing feature.
  struct NotAnInstance {
    std::uint64_t tag = 42;
  } other;
  EXPECT_EQ(instantiate({{LV2_URID__map, urids.map_feature()}, {LV2_LOG__log, log.feature()},
                         {LV2_UI__parent, &parent}, {LV2_INSTANCE_ACCESS_URI, &other}}),
            nullptr);
  EXPECT_TRUE(log.logged("the editor needs instance-access")) << log.text();
}

TEST_F(EditorDescriptor, OffersTheIdleInterfaceAndNothingUnknown) {
  EXPECT_NE(descriptor_->extension_data(LV2_UI__idleInterface), nullptr);
  EXPECT_EQ(descriptor_->extension_data(LV2_UI__showInterface), nullptr);
  // A null URI has to be answered with null, not compared as a string.
  EXPECT_EQ(descriptor_->extension_data(nullptr), nullptr);
}

}  // namespace
}  // namespace quillframe::test

namespace quillframe::test {
namespace {

// The editor's display scale from the host's options: a float ui:scaleFactor from 0.5 to 4.
TEST(Lv2Options, TheHostsScaleFactorIsTakenOnlyWhenItIsAUsableFloat) {
  UridMap urids;
  // URIDs mean something only within the map that issued them, so the options below and
  // scale_factor share this one.
  const LV2_URID scale_key = urids.map(LV2_UI__scaleFactor);
  const LV2_URID float_type = urids.map(LV2_ATOM__Float);
  const LV2_URID int_type = urids.map(LV2_ATOM__Int);
  const float two = 2.0f, ten = 10.0f;
  const std::int32_t int_two = 2;
  struct Case {
    const char* what;
    LV2_URID type;
    const void* value;
    std::uint32_t size;
    std::optional<double> scale;
  };
  const Case cases[] = {
      {"a float of 2", float_type, &two, sizeof two, 2.0},
      {"a float past 4", float_type, &ten, sizeof ten, std::nullopt},
      {"an integer", int_type, &int_two, sizeof int_two, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The update rate comes first and is a float of 2. A reader that matched on type instead of
    // key would return 2 in the "past 4" case, where nullopt is expected. The entry with key 0 and
    // a null value ends the array.
    const LV2_Options_Option options[] = {
        {LV2_OPTIONS_INSTANCE, 0, urids.map(LV2_UI__updateRate), sizeof two, float_type, &two},
        {LV2_OPTIONS_INSTANCE, 0, scale_key, c.size, c.type, c.value},
        {LV2_OPTIONS_INSTANCE, 0, 0, 0, 0, nullptr},
    };
    const LV2_Feature option_feature{LV2_OPTIONS__options, const_cast<LV2_Options_Option*>(options)};
    const LV2_Feature* features[] = {&option_feature, nullptr};
    EXPECT_EQ(lv2::scale_factor(features, urids.map_feature()), c.scale);
  }
  // A feature list without any options gives nullopt too.
  const LV2_Feature* none[] = {nullptr};
  EXPECT_EQ(lv2::scale_factor(none, urids.map_feature()), std::nullopt);
}

}  // namespace
}  // namespace quillframe::test
