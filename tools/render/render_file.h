#pragma once
// Streams an audio file through the plug-in block by block. The blocks run on a thread of
// their own, the host's audio thread, while the calling thread stays the main thread.

#include <cstdint>

#include "audio_file.h"
#include "base/result.h"
#include "plugin_session.h"
#include "render_host.h"
#include "summary.h"

namespace quenbury::render {

struct RenderSettings {
  uint32_t block = 512;        // frames per process call
  bool show_progress = false;  // a progress line on standard error for long files
};

// Activates the session at the file's rate, feeds it the first one or two channels (a mono file
// as one channel), copies any further channels unchanged, and deactivates it again.
quillframe::Result<RenderFacts> render_file(AudioReader& in, AudioWriter& out,
                                            PluginSession& session, RenderHost& host,
                                            const RenderSettings& settings);

}  // namespace quenbury::render
