#pragma once
// quenbury's run from start to end: the plug-in loaded through its ABI, its saved state and the
// preset, the JACK client, the editor's window, and the main loop that serves them all until the
// user quits (the window's close button, SIGINT, SIGTERM or SIGHUP).

#include "options.h"

namespace quenbury::standalone {

// The process's exit code.
int run(const Options& options);

}  // namespace quenbury::standalone
