// The one symbol the plug-in library exports.

#include "clap/adapter.h"
#include "quenbury/plugin.h"

extern "C" {
__attribute__((visibility("default"))) extern const clap_plugin_entry_t clap_entry =
    quillframe::Clap<quenbury::QuenburyPlugin>::ENTRY;
}
