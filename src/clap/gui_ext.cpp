// "clap.gui" and "clap.timer-support": the editor embeds as an X11 child window, sizes snap to
// zoom steps in physical pixels, and a 16 ms host timer ticks the window and keeps the editor
// and the host in step.

#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>

#include "base/diagnostic.h"
#include "clap/context_menu.h"
#include "clap/extensions.h"
#include "clap/gui_size.h"
#include "clap/gui_window.h"
#include "clap/instance.h"
#include "host/desktop_scale.h"
#include "ui/faceplate_source.h"

namespace quillframe {
namespace {

// 16 ms gives about 62 ticks a second.
constexpr std::uint32_t TIMER_PERIOD_MS = 16;

bool supported(const char* api, bool floating) {
  return api && !floating && std::strcmp(api, CLAP_WINDOW_API_X11) == 0;
}

// Reads the unscaled size under a short borrow that ends on return, so callers may call the host
// afterwards. An empty result has already been reported, and callers just fail.
std::optional<Size> base_size(Instance& self, const char* call) {
  auto editor = self.borrow_editor();
  if (!editor) {
    self.reporter().refuse(call, "editor state is busy");
    return std::nullopt;
  }
  return (*editor)->base_size();
}

bool is_api_supported(const clap_plugin_t* plugin, const char* api, bool floating) noexcept {
  return Instance::main_side(plugin, "gui.is_api_supported") && supported(api, floating);
}

// Both outputs are checked before either is written, so a failed call leaves them untouched.
bool get_preferred_api(const clap_plugin_t* plugin, const char** api, bool* floating) noexcept {
  auto* self = Instance::main_side(plugin, "gui.get_preferred_api");
  if (!self) return false;
  if (!api || !floating) {
    self->reporter().misuse("gui.get_preferred_api", "null argument");
    return false;
  }
  *api = CLAP_WINDOW_API_X11;
  *floating = false;
  return true;
}

// Only validates the request. There is no parent handle yet to embed into, so nothing is allocated
// that a later failure would have to undo.
bool create(const clap_plugin_t* plugin, const char* api, bool floating) noexcept {
  auto* self = Instance::main_side(plugin, "gui.create");
  if (!self) return false;
  if (!supported(api, floating)) {
    self->reporter().refuse("gui.create", "only embedded x11 editors are offered");
    return false;
  }
  return true;  // the window itself comes with set_parent
}

void destroy(const clap_plugin_t* plugin) noexcept {
  auto* self = Instance::main_side(plugin, "gui.destroy");
  if (!self) return;
  // The window closes first, so that whatever closing it changes in the editor is still flushed
  // and counted by the two calls below.
  close_window(*self);
  self->flush_if_editor_changed();
  self->mark_dirty_if_changed();
}

bool set_scale(const clap_plugin_t* plugin, double scale) noexcept {
  auto* self = Instance::main_side(plugin, "gui.set_scale");
  if (!self) return false;
  if (!acceptable_scale(scale)) {
    self->reporter().refuse("gui.set_scale", "the scale must be a number from 0.5 to 4");
    return false;
  }
  MainThread& main = *self->main();
  // Compared before the new value is stored: a host that repeats the same scale sets off no resize
  // request. Without a window the scale is only remembered.
  const bool changed = main.scale != scale;
  main.scale = scale;
  if (!main.window || !changed) return true;
  main.window->set_scale(scale);
  // The host learns the new size after the editor is released: it may call straight back.
  if (auto base = base_size(*self, "gui.set_scale")) {
    // The zoom stays as it was; only the scale differs, so the physical size changes while the
    // user's zoom step is kept.
    const PhysicalSize size = editor_size(*base, main.zoom, scale);
    self->services().request_resize(size.width, size.height);
  }
  return true;
}

bool get_size(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height) noexcept {
  auto* self = Instance::main_side(plugin, "gui.get_size");
  if (!self) return false;
  if (!width || !height) {
    self->reporter().misuse("gui.get_size", "null argument");
    return false;
  }
  auto base = base_size(*self, "gui.get_size");
  if (!base) return false;
  // Worked out from the base size, zoom and scale alone, so the host can ask before set_parent has
  // opened a window.
  const PhysicalSize size = editor_size(*base, self->main()->zoom, self->main()->display_scale());
  *width = size.width;
  *height = size.height;
  return true;
}

bool can_resize(const clap_plugin_t* plugin) noexcept {
  return Instance::main_side(plugin, "gui.can_resize") != nullptr;
}

bool get_resize_hints(const clap_plugin_t* plugin, clap_gui_resize_hints_t* hints) noexcept {
  auto* self = Instance::main_side(plugin, "gui.get_resize_hints");
  if (!self) return false;
  if (!hints) {
    self->reporter().misuse("gui.get_resize_hints", "null hints");
    return false;
  }
  auto base = base_size(*self, "gui.get_resize_hints");
  if (!base) return false;
  // Zoom 1 and scale 1 give the plain proportions, which the host uses as an aspect ratio and not
  // as a size. The three flags below allow horizontal and vertical resizing and ask for the ratio
  // to be kept.
  const PhysicalSize ratio = editor_size(*base, 1.0f, 1.0);
  *hints = {true, true, true, ratio.width, ratio.height};
  return true;
}

// The proposal's zoom step, or nothing when the call must fail.
std::optional<float> snap(Instance& self, const char* call, std::uint32_t width,
                          std::uint32_t height, Size& base) {
  auto size = base_size(self, call);
  if (!size) return std::nullopt;
  // Written only on success; callers must not use base when the result is empty.
  base = *size;
  return zoom_for_proposal(base, self.main()->display_scale(), width, height);
}

bool adjust_size(const clap_plugin_t* plugin, std::uint32_t* width, std::uint32_t* height) noexcept {
  auto* self = Instance::main_side(plugin, "gui.adjust_size");
  if (!self) return false;
  if (!width || !height) {
    self->reporter().misuse("gui.adjust_size", "null argument");
    return false;
  }
  Size base;
  // width and height carry the host's proposal in and the snapped size out, so they are read here
  // before being overwritten below.
  auto zoom = snap(*self, "gui.adjust_size", *width, *height, base);
  if (!zoom) return false;
  const PhysicalSize size = editor_size(base, *zoom, self->main()->display_scale());
  *width = size.width;
  *height = size.height;
  return true;
}

bool set_size(const clap_plugin_t* plugin, std::uint32_t width, std::uint32_t height) noexcept {
  auto* self = Instance::main_side(plugin, "gui.set_size");
  if (!self) return false;
  Size base;
  auto zoom = snap(*self, "gui.set_size", width, height, base);
  if (!zoom) return false;
  MainThread& main = *self->main();
  // Kept even without a window, since set_parent opens the next one at this zoom. The host is not
  // asked to resize, as it is the one setting the size.
  main.zoom = *zoom;
  if (main.window) main.window->set_zoom(*zoom);
  return true;
}

// The user's preset folder when it exists, for the file dialogs to start in; empty otherwise.
std::string dialog_folder(const ProductRecord& record) {
  // The record's folder function is optional, and it may itself find no folder.
  const std::optional<std::filesystem::path> folder = record.preset_folder ? record.preset_folder() : std::nullopt;
  std::error_code error;
  // The error_code overload keeps is_directory from throwing; a folder that can't be examined
  // counts as absent.
  return folder && std::filesystem::is_directory(*folder, error) ? folder->string() : std::string();
}

bool set_parent(const clap_plugin_t* plugin, const clap_window_t* window) noexcept {
  auto* self = Instance::main_side(plugin, "gui.set_parent");
  if (!self) return false;
  // The handle is a union member in CLAP, so the api name must be confirmed as X11 before x11 is
  // read. Zero is no window.
  if (!window || !window->api || std::strcmp(window->api, CLAP_WINDOW_API_X11) != 0 ||
      window->x11 == 0) {
    self->reporter().refuse("gui.set_parent", "host window has no usable handle");
    return false;
  }
  try {
    auto base = base_size(*self, "gui.set_parent");
    if (!base) return false;
    MainThread& main = *self->main();
    // Puts the detailed reason in the diagnostic and gives the reporter a fixed text. It returns
    // false so that each failing step can return it directly.
    const auto cannot_open = [&](const std::string& why) {
      write_diagnostic(self->record().id, "could not open the editor: " + why);
      self->reporter().refuse("gui.set_parent", "could not open the editor window");
      return false;
    };
    // Both timer functions are required up front, so that a timer that is registered can also be
    // taken back. When main.timer is already set, the check is skipped and that timer is reused.
    const auto* timer = self->services().timer;
    // An X11 window has no clock of its own: the host's timer is what ticks and draws it.
    if (!main.timer && (!timer || !timer->register_timer || !timer->unregister_timer)) {
      return cannot_open("the host offers no timer (clap.timer-support) to drive the editor");
    }
    if (!self->record().faceplate) return cannot_open("the product has no faceplate");
    OpenOptions options{std::string(self->record().name), base->width, base->height, main.zoom,
                        main.display_scale(), dialog_folder(self->record())};
    // The new window stays in a local until install_window takes it, so a refused timer returns
    // without having replaced main.window.
    auto opened = open_embedded(window->x11, options, main.editor, faceplate_source(*self->record().faceplate));
    if (!opened) return cannot_open(opened.error());
    if (!main.timer) {
      clap_id id = CLAP_INVALID_ID;
      if (!timer->register_timer(self->services().host, TIMER_PERIOD_MS, &id)) {
        return cannot_open("the host refused a timer of " + std::to_string(TIMER_PERIOD_MS) + " ms");
      }
      // Stored only after the host has accepted, so main.timer being set means that a registration
      // exists.
      main.timer = {id};
    }
    opened.value()->set_badge(std::string(self->record().badge));
    install_window(*self, std::move(opened.value()));
    return true;
  } catch (const std::exception& error) {
    self->reporter().refuse("gui.set_parent", error.what());
    return false;
  }
}

// Transient parents concern floating windows, which are not offered. The call succeeds without
// doing anything.
bool set_transient(const clap_plugin_t* plugin, const clap_window_t*) noexcept {
  return Instance::main_side(plugin, "gui.set_transient") != nullptr;
}

void suggest_title(const clap_plugin_t*, const char*) noexcept {}

// Succeeds without a window too: there is simply nothing to show.
bool show(const clap_plugin_t* plugin) noexcept {
  auto* self = Instance::main_side(plugin, "gui.show");
  if (!self) return false;
  if (self->main()->window) self->main()->window->show();
  return true;
}

bool hide(const clap_plugin_t* plugin) noexcept {
  auto* self = Instance::main_side(plugin, "gui.hide");
  if (!self) return false;
  if (self->main()->window) self->main()->window->hide();
  return true;
}

// The order matters: pump_editor runs before the window ticks, and the flush and the dirty check
// come last so that edits made during this tick reach the host in the same tick. The timer id is
// ignored, as only one timer is registered here. Exceptions stop here, because the caller is C
// code.
void on_timer(const clap_plugin_t* plugin, clap_id) noexcept {
  auto* self = Instance::main_side(plugin, "timer.on_timer");
  if (!self) return;
  try {
    self->pump_editor();
    // The window is looked up afresh for the second tick below, since serving the menus calls the
    // host, which may call back in between.
    if (self->main()->window) self->main()->window->tick();
    // A control's menu that waited for the host's entries opens on a second tick.
    if (serve_control_menus(*self) && self->main()->window) self->main()->window->tick();
    self->flush_if_editor_changed();
    self->mark_dirty_if_changed();
  } catch (const std::exception& error) {
    self->reporter().refuse("timer.on_timer", error.what());
  }
}

// Filled by position, so the entries must keep the order of clap_plugin_gui_t. Swapping two of the
// same signature, such as show and hide, would still compile.
constexpr clap_plugin_gui_t GUI_EXTENSION = {
    is_api_supported, get_preferred_api, create,      destroy,       set_scale,
    get_size,         can_resize,        get_resize_hints, adjust_size, set_size,
    set_parent,       set_transient,     suggest_title, show,          hide,
};
constexpr clap_plugin_timer_support_t TIMER_EXTENSION = {on_timer};

}  // namespace

// The table has static storage, so the pointer stays valid however long a host keeps it.
const clap_plugin_gui_t* gui_extension() { return &GUI_EXTENSION; }
const clap_plugin_timer_support_t* timer_extension() { return &TIMER_EXTENSION; }

}  // namespace quillframe
