/*
 * Loads a CLAP library in stages: file checks, dlopen, the clap_entry symbol, its init, then the
 * factory and its first descriptor. The PluginLibrary object takes over the handle right after
 * dlopen, so each later failure unwinds through its destructor. The entry, factory and descriptor
 * pointers all point into the loaded library, so they must not be used once the object is gone.
 */
#include "plugin_library.h"

#include <dlfcn.h>

#include <filesystem>

#include "in_quotes.h"

namespace quenbury::render {
namespace {

using quillframe::fail;


std::string version_text(const clap_version_t& version) {
  return std::to_string(version.major) + "." + std::to_string(version.minor) + "." +
         std::to_string(version.revision);
}

}  // namespace

std::string default_plugin_path() {
  namespace fs = std::filesystem;
  std::error_code error;
  const auto executable = fs::read_symlink("/proc/self/exe", error);
  // Without the executable's location, the bare file name is left, which is taken from the working
  // folder.
  if (error) return DEFAULT_PLUGIN_FILE;
  const fs::path beside = executable.parent_path() / DEFAULT_PLUGIN_FILE;
  // Installed, the programs are in <prefix>/bin and the plug-in in <prefix>/lib/clap.
  const fs::path installed = executable.parent_path().parent_path() / "lib" / "clap" / DEFAULT_PLUGIN_FILE;
  // The copy beside the executable wins when both exist. It is also the answer when neither does,
  // so a later load error names that path.
  if (!fs::exists(beside, error) && fs::exists(installed, error)) return installed.string();
  return beside.string();
}

PluginLibrary::PluginLibrary(std::string path, void* handle)
    : path_(std::move(path)), handle_(handle) {}

PluginLibrary::~PluginLibrary() {
  // The entry's code lives in the library, so deinit has to run before dlclose. A null entry_
  // means init never succeeded, and then deinit must not be called.
  if (entry_) entry_->deinit();
  if (handle_) dlclose(handle_);
}

quillframe::Result<std::unique_ptr<PluginLibrary>> PluginLibrary::open(const std::string& path) {
  std::error_code error;
  const auto type = std::filesystem::status(path, error).type();
  // status may report a missing file through both its type and the error code, so the type is
  // tested first to give the plainer message.
  if (type == std::filesystem::file_type::not_found) {
    return fail("cannot load plug-in " + in_quotes(path) + ": no such file");
  }
  if (error) return fail("cannot load plug-in " + in_quotes(path) + ": " + error.message());
  if (type == std::filesystem::file_type::directory) {
    return fail("cannot load plug-in " + in_quotes(path) + ": it is a folder, not a plug-in file");
  }
  if (type != std::filesystem::file_type::regular) {
    return fail("cannot load plug-in " + in_quotes(path) + ": it is not a regular file");
  }
  // dlopen searches the system's library folders for a name without a slash; an absolute path
  // makes it load the very file named.
  const std::string absolute = std::filesystem::absolute(path, error).string();
  // RTLD_NOW makes an unresolved symbol fail here instead of at a later call, and RTLD_LOCAL keeps
  // the plug-in's symbols from serving libraries loaded afterwards.
  void* handle = dlopen(absolute.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* reason = dlerror();
    return fail("cannot load plug-in " + in_quotes(path) + ": " + (reason ? reason : "dlopen failed"));
  }
  std::unique_ptr<PluginLibrary> library(new PluginLibrary(absolute, handle));
  const auto* entry = static_cast<const clap_plugin_entry_t*>(dlsym(handle, "clap_entry"));
  if (!entry || !entry->init || !entry->deinit || !entry->get_factory) {
    return fail("cannot load plug-in " + in_quotes(path) + ": it has no CLAP entry");
  }
  if (!clap_version_is_compatible(entry->clap_version)) {
    return fail("cannot load plug-in " + in_quotes(path) + ": it speaks CLAP " +
                version_text(entry->clap_version) + ", which this host does not");
  }
  if (!entry->init(absolute.c_str())) {
    return fail("cannot load plug-in " + in_quotes(path) + ": its entry failed to initialise");
  }
  // Set before the factory checks, so that a failure in them still deinitialises the entry.
  library->entry_ = entry;
  const auto* factory =
      static_cast<const clap_plugin_factory_t*>(entry->get_factory(CLAP_PLUGIN_FACTORY_ID));
  if (!factory || !factory->get_plugin_count || !factory->get_plugin_descriptor ||
      !factory->create_plugin) {
    return fail("cannot load plug-in " + in_quotes(path) + ": it offers no plug-in factory");
  }
  // The count is asked first, so index 0 is not requested from an empty factory.
  const clap_plugin_descriptor_t* descriptor =
      factory->get_plugin_count(factory) > 0 ? factory->get_plugin_descriptor(factory, 0) : nullptr;
  if (!descriptor || !descriptor->id) {
    return fail("cannot load plug-in " + in_quotes(path) + ": its factory describes no plug-in");
  }
  library->factory_ = factory;
  library->descriptor_ = descriptor;
  return library;
}

}  // namespace quenbury::render
