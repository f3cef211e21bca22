#pragma once
// MainThread: the side of an instance that belongs to the host's main thread: the editor
// state, the window, the zoom, the timer, and the link while the instance is inactive.

#include <memory>
#include <optional>

#include "base/shared_cell.h"
#include "clap/clap_api.h"
#include "clap/link.h"
#include "editor/editor_state.h"
#include "host/desktop_scale.h"
#include "host/embedded_window.h"

namespace quillframe {

struct Shared;

struct TimerRegistration {
  clap_id id;
};

// The saved state as the host last had it from us or gave it to us, as far as the editor can
// change it: how many edits of its own the editor had made, its texts and the zoom.
struct SavedStateMark {
  std::uint64_t own_events = 0;
  UiPairs ui;
  float zoom = 1.0f;
};

struct MainThread {
  std::unique_ptr<EmbeddedWindow> window;
  std::optional<Link> link;
  const Shared& shared;
  SharedCell<EditorState> editor;
  std::optional<TimerRegistration> timer;
  float zoom = 1.0f;
  SavedStateMark saved;
  // The display scale: X11 sizes are physical pixels, base x zoom x scale. The host's set_scale,
  // else the desktop's, read when first needed.
  std::optional<double> scale;
  // The window's connection as the host watches it through "clap.posix-fd-support".
  std::optional<int> watched_fd;

  double display_scale() {
    if (!scale) scale = desktop_scale();
    return *scale;
  }
};

}  // namespace quillframe
