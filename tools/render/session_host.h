#pragma once
// What a PluginSession needs of the host it runs in: the host record the plug-in sees, and the
// requests the plug-in made since they were last served.

#include "clap/clap_api.h"

namespace quenbury::render {

class SessionHost {
 public:
  virtual ~SessionHost() = default;
  virtual const clap_host_t* clap() const = 0;
  // Whether the plug-in asked for a parameter flush or a main-thread callback since last asked.
  virtual bool take_flush_request() = 0;
  virtual bool take_callback_request() = 0;
};

}  // namespace quenbury::render
