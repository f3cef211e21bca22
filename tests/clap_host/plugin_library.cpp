/*
 * Loads a CLAP plugin with dlopen and looks up its clap_entry, giving back an owner that unloads
 * the library when destroyed, or an error text.
 */
#include "clap_host/plugin_library.h"

#include <dlfcn.h>

namespace quillframe::test {

Result<std::unique_ptr<PluginLibrary>> PluginLibrary::open(const std::string& path) {
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    return fail("could not load " + path + ": " + (why ? why : "unknown error"));
  }
  const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
  if (!entry) {
    // No PluginLibrary owns the handle yet, so it is closed here.
    dlclose(handle);
    return fail(path + " exports no clap_entry");
  }
  return std::unique_ptr<PluginLibrary>(new PluginLibrary(handle, entry, path));
}

PluginLibrary::~PluginLibrary() { dlclose(handle_); }

}  // namespace quillframe::test
