#pragma once
// "clap.state-context" and "clap.tail": the state saved for a purpose, and the length of the
// sound that follows the last input. Declared from the published 1.2.2 ABI.

#include "clap/clap_api.h"

namespace quillframe::clap_abi {

inline constexpr char EXT_STATE_CONTEXT[] = "clap.state-context/2";
inline constexpr char EXT_TAIL[] = "clap.tail";

using StateContext = uint32_t;
enum : StateContext {
  STATE_CONTEXT_FOR_PRESET = 1,
  STATE_CONTEXT_FOR_DUPLICATE = 2,
  STATE_CONTEXT_FOR_PROJECT = 3,
};

extern "C" {
struct PluginStateContext {
  bool(CLAP_ABI* save)(const clap_plugin_t* plugin, const clap_ostream_t* stream, StateContext context);
  bool(CLAP_ABI* load)(const clap_plugin_t* plugin, const clap_istream_t* stream, StateContext context);
};

// Samples of sound after the input stops; INT32_MAX or more means it never ends.
struct PluginTail {
  uint32_t(CLAP_ABI* get)(const clap_plugin_t* plugin);
};
}

}  // namespace quillframe::clap_abi
