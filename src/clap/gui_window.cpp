/*
 * Keeps the host's event loop tied to the connection of the one editor window. watched_fd is set
 * only while a host registration stands, so both installing and closing go through unwatch, which
 * does nothing when there is none to withdraw.
 */
#include "clap/gui_window.h"

#include <exception>

#include "clap/context_menu.h"

namespace quillframe {
namespace {

void unwatch(Instance& self) {
  MainThread& main = *self.main();
  if (!main.watched_fd) return;
  self.services().unwatch_fd(*main.watched_fd);
  main.watched_fd.reset();
}

void on_fd(const clap_plugin_t* plugin, int, clap_abi::PosixFdFlags) noexcept {
  auto* self = Instance::main_side(plugin, "posix_fd.on_fd");
  if (!self) return;
  try {
    // The window is looked up afresh before each use, so one that closed during the previous step
    // is not touched.
    if (self->main()->window) self->main()->window->on_descriptor();
    if (serve_control_menus(*self) && self->main()->window) self->main()->window->tick();
  } catch (const std::exception& error) {
    self->reporter().refuse("posix_fd.on_fd", error.what());
  }
}

constexpr clap_abi::PluginPosixFdSupport POSIX_FD_EXTENSION = {on_fd};

}  // namespace

void install_window(Instance& self, std::unique_ptr<EmbeddedWindow> window) {
  MainThread& main = *self.main();
  unwatch(self);
  main.window = std::move(window);  // a window already open closes here
  const int fd = main.window->descriptor();
  // A negative descriptor or a refused registration leaves watched_fd empty, and unwatch then has
  // nothing to withdraw.
  if (fd >= 0 && self.services().watch_fd(fd)) main.watched_fd = fd;
}

void close_window(Instance& self) {
  MainThread& main = *self.main();
  if (main.timer) {
    const auto* timer = self.services().timer;
    if (timer && timer->unregister_timer) timer->unregister_timer(self.services().host, main.timer->id);
    main.timer.reset();
  }
  unwatch(self);
  main.window.reset();
}

const clap_abi::PluginPosixFdSupport* posix_fd_extension() { return &POSIX_FD_EXTENSION; }

}  // namespace quillframe
