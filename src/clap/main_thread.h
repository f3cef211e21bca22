#pragma once
// MainThread: the side of an instance that belongs to the host's main thread: the editor
// state, the window, the zoom, the timer, and the link while the instance is inactive.

#include <memory>
#include <optional>

#include "base/shared_cell.h"
#include "clap/clap_api.h"
#include "clap/link.h"
#include "editor/editor_state.h"
#include "host/embedded_window.h"

namespace quillframe {

struct Shared;

struct TimerRegistration {
  clap_id id;
};

struct MainThread {
  std::unique_ptr<EmbeddedWindow> window;
  std::optional<Link> link;
  const Shared& shared;
  SharedCell<EditorState> editor;
  std::optional<TimerRegistration> timer;
  float zoom = 1.0f;
  // The host's display scale: X11 sizes are physical pixels, base x zoom x scale.
  double scale = 1.0;
};

}  // namespace quillframe
