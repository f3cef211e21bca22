#pragma once
// A CLAP plug-in loaded from its file, as a DAW loads it: dlopen and the exported `clap_entry`.

#include <memory>
#include <string>

#include "base/result.h"
#include "clap/clap_api.h"

namespace quillframe::test {

class PluginLibrary {
 public:
  static Result<std::unique_ptr<PluginLibrary>> open(const std::string& path);
  ~PluginLibrary();
  PluginLibrary(const PluginLibrary&) = delete;
  PluginLibrary& operator=(const PluginLibrary&) = delete;

  const clap_plugin_entry_t* entry() const { return entry_; }
  const std::string& path() const { return path_; }

 private:
  PluginLibrary(void* handle, const clap_plugin_entry_t* entry, std::string path)
      : handle_(handle), entry_(entry), path_(std::move(path)) {}

  void* handle_;
  const clap_plugin_entry_t* entry_;
  std::string path_;
};

}  // namespace quillframe::test
