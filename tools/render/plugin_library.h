#pragma once
// A CLAP plug-in library opened with dlopen: its entry initialised and its plug-in factory found.
// Closing deinitialises the entry and unloads the library.

#include <memory>
#include <string>

#include "base/result.h"
#include "clap/clap_api.h"

namespace quenbury::render {

inline constexpr char DEFAULT_PLUGIN_FILE[] = "Quenbury.clap";

// Quenbury.clap in the folder of the running executable (the build folder), or where an
// installation beside it keeps it (<prefix>/lib/clap for <prefix>/bin).
std::string default_plugin_path();

class PluginLibrary {
 public:
  static quillframe::Result<std::unique_ptr<PluginLibrary>> open(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const std::string& path() const { return path_; }
  const clap_plugin_factory_t& factory() const { return *factory_; }
  // The first plug-in the factory describes.
  const clap_plugin_descriptor_t& descriptor() const { return *descriptor_; }

 private:
  PluginLibrary(std::string path, void* handle);

  std::string path_;
  void* handle_ = nullptr;
  const clap_plugin_entry_t* entry_ = nullptr;  // set once init succeeded
  const clap_plugin_factory_t* factory_ = nullptr;
  const clap_plugin_descriptor_t* descriptor_ = nullptr;
};

}  // namespace quenbury::render
