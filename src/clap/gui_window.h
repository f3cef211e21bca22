#pragma once
// The editor window's ties to the host beyond "clap.gui": the host timer that drives it, and
// the connection's descriptor the host watches through "clap.posix-fd-support".

#include <memory>

#include "clap/instance.h"

namespace quillframe {

// Makes the new window the instance's one window: the host stops watching the old connection
// before it closes and starts watching the new one.
void install_window(Instance& self, std::unique_ptr<EmbeddedWindow> window);
// Closes the window (if any) after the host has stopped watching its connection, and gives the
// timer back.
void close_window(Instance& self);

// "clap.posix-fd-support": the editor's connection has events waiting.
const clap_abi::PluginPosixFdSupport* posix_fd_extension();

}  // namespace quillframe
