/*
 * Lets code reach each extension's table of C callbacks without seeing the callbacks. Every getter
 * returns a pointer to const, typed by the SDK or by clap_abi. Tables such as the GUI's hold no
 * instance state; their callbacks find the instance from the plugin argument.
 */
#pragma once
// The extension tables an instance offers, each defined beside its trampolines.

#include "clap/clap_api.h"
#include "clap/clap_api_controls.h"
#include "clap/clap_api_presets.h"
#include "clap/clap_api_state.h"

namespace quillframe {

const clap_plugin_params_t* params_extension();
const clap_plugin_state_t* state_extension();
const clap_plugin_gui_t* gui_extension();
const clap_plugin_timer_support_t* timer_extension();
const clap_plugin_audio_ports_t* audio_ports_extension();
const clap_plugin_note_ports_t* note_ports_extension();
const clap_plugin_latency_t* latency_extension();
const clap_abi::PluginTail* tail_extension();
const clap_abi::PluginStateContext* state_context_extension();
const clap_abi::PluginRemoteControls* remote_controls_extension();
const clap_abi::PluginPresetLoad* preset_load_extension();
const clap_abi::PluginParamIndication* param_indication_extension();
const clap_abi::PluginContextMenu* context_menu_extension();

}  // namespace quillframe
