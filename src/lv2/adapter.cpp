/*
 * Turns the C callbacks of the LV2 plug-in, state and editor interfaces into calls on Plugin and
 * Ui objects. The two fill functions build the URI from the entry's record and set the callbacks
 * in its descriptor. Instantiate finds the product through the descriptor pointer, while the later
 * callbacks turn the opaque handle back into an object with from and do nothing, or return an
 * error value, when that gives null. The state and idle functions are reached through
 * extension_data, by URI.
 */
#include "lv2/adapter.h"

#include <cstring>
#include <exception>

#include <lv2/state/state.h>

#include "lv2/names.h"
#include "lv2/plugin.h"
#include "lv2/ui.h"

namespace quillframe::lv2 {
namespace {

// The cast holds only for a descriptor that sits inside a PluginEntry; given a copied
// LV2_Descriptor, it would read record from unrelated memory.
const ProductRecord& record_of(const LV2_Descriptor* descriptor) {
  return reinterpret_cast<const PluginEntry*>(descriptor)->record();
}

const ProductRecord& record_of(const LV2UI_Descriptor* descriptor) {
  return reinterpret_cast<const UiEntry*>(descriptor)->record();
}

LV2_State_Status save(LV2_Handle handle, LV2_State_Store_Function store, LV2_State_Handle state, std::uint32_t,
                      const LV2_Feature* const*) noexcept {
  Plugin* self = Plugin::from(handle);
  if (!self) return LV2_STATE_ERR_UNKNOWN;
  try {
    return self->save(store, state);
  } catch (const std::exception& error) {
    // The error goes to the instance's own log, since the host itself sees only the status code.
    self->log().error("state.save", error.what());
    return LV2_STATE_ERR_UNKNOWN;
  }
}

LV2_State_Status restore(LV2_Handle handle, LV2_State_Retrieve_Function retrieve, LV2_State_Handle state,
                         std::uint32_t, const LV2_Feature* const*) noexcept {
  Plugin* self = Plugin::from(handle);
  if (!self) return LV2_STATE_ERR_UNKNOWN;
  try {
    return self->restore(retrieve, state);
  } catch (const std::exception& error) {
    self->log().error("state.restore", error.what());
    return LV2_STATE_ERR_UNKNOWN;
  }
}

constexpr LV2_State_Interface STATE_INTERFACE = {save, restore};

int ui_idle(LV2UI_Handle handle) noexcept {
  Ui* self = Ui::from(handle);
  // A non-zero result tells the host that the editor is closed and ends the idle calls; the 0
  // after an exception keeps them coming.
  if (!self) return 1;
  try {
    return self->idle();
  } catch (...) {
    return 0;
  }
}

// Static storage keeps the pointer that extension_data returns valid for as long as the library is
// loaded.
constexpr LV2UI_Idle_Interface IDLE_INTERFACE = {ui_idle};

}  // namespace

void fill(PluginEntry& entry) {
  entry.uri = plugin_uri(entry.record());
  // The descriptor borrows the characters of entry.uri, so the text has to be set first and left
  // unchanged afterwards.
  entry.descriptor.URI = entry.uri.c_str();
  entry.descriptor.instantiate = [](const LV2_Descriptor* descriptor, double rate, const char*,
                                    const LV2_Feature* const* features) noexcept -> LV2_Handle {
    if (!descriptor) return nullptr;
    return Plugin::instantiate(record_of(descriptor), rate, features);
  };
  entry.descriptor.connect_port = [](LV2_Handle handle, std::uint32_t port, void* data) noexcept {
    if (Plugin* self = Plugin::from(handle)) self->connect_port(port, data);
  };
  entry.descriptor.activate = [](LV2_Handle handle) noexcept {
    if (Plugin* self = Plugin::from(handle)) self->activate();
  };
  entry.descriptor.run = [](LV2_Handle handle, std::uint32_t frames) noexcept {
    if (Plugin* self = Plugin::from(handle)) self->run(frames);
  };
  entry.descriptor.deactivate = [](LV2_Handle handle) noexcept {
    if (Plugin* self = Plugin::from(handle)) self->deactivate();
  };
  entry.descriptor.cleanup = [](LV2_Handle handle) noexcept {
    Plugin* self = Plugin::from(handle);
    if (!self) return;
    try {
      // Refusals flagged since the last report would be lost with the instance, so they are
      // written out before the delete. Writing allocates and may throw; swallowing that lets the
      // delete still happen.
      self->log().report_flagged();
    } catch (...) {
    }
    delete self;
  };
  entry.descriptor.extension_data = [](const char* uri) noexcept -> const void* {
    if (uri && std::strcmp(uri, LV2_STATE__interface) == 0) return &STATE_INTERFACE;
    return nullptr;
  };
}

void fill(UiEntry& entry) {
  entry.uri = ui_uri(entry.record());
  entry.descriptor.URI = entry.uri.c_str();
  entry.descriptor.instantiate = [](const LV2UI_Descriptor* descriptor, const char* plugin_uri, const char*,
                                    LV2UI_Write_Function write, LV2UI_Controller controller, LV2UI_Widget* widget,
                                    const LV2_Feature* const* features) noexcept -> LV2UI_Handle {
    if (!descriptor) return nullptr;
    try {
      return Ui::instantiate(record_of(descriptor), plugin_uri, write, controller, widget, features);
    } catch (...) {
      return nullptr;
    }
  };
  entry.descriptor.cleanup = [](LV2UI_Handle handle) noexcept {
    Ui* self = Ui::from(handle);
    if (!self) return;
    try {
      delete self;
    } catch (...) {
    }
  };
  entry.descriptor.port_event = [](LV2UI_Handle handle, std::uint32_t port, std::uint32_t size, std::uint32_t format,
                                   const void* buffer) noexcept {
    Ui* self = Ui::from(handle);
    if (!self) return;
    try {
      self->port_event(port, size, format, buffer);
    } catch (...) {
    }
  };
  entry.descriptor.extension_data = [](const char* uri) noexcept -> const void* {
    if (!uri) return nullptr;
    if (std::strcmp(uri, LV2_UI__idleInterface) == 0) return &IDLE_INTERFACE;
    return nullptr;
  };
}

}  // namespace quillframe::lv2
