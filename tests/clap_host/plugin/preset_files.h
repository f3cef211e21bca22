/*
 * Puts good and broken preset files on disk and walks the plug-in's discovery interface in a
 * host's order, for the discovery and the load tests alike. Text from preset_text is written by a
 * PresetFolder, which owns the folder, and broken_preset_files pairs each bad path with part of
 * its expected error. Crawl gets the factory, creates the provider from descriptor 0 and
 * initialises it, after which its user folder can serve as a PresetFolder's root. Tests check
 * `initialised` before asking for metadata, because metadata() uses the provider without a null
 * test.
 */
#pragma once
// Preset files for the tests of a host's preset browser: a folder of them removed afterwards,
// the text of a preset, and files of every broken kind with the error each must give.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "clap/clap_api_presets.h"
#include "clap_host/plugin.h"
#include "clap_host/preset_indexer.h"

namespace quillframe::test {

// Bit Depth (id 4) set to `bits`; Mix (id 7) at 40.
inline std::string preset_text(const std::string& name, const std::optional<std::string>& comment,
                               const std::string& bits, const std::string& version,
                               const std::string& product = "Quenbury") {
  std::string text = "# quillframe preset\nformat = 1\nproduct = " + product + "\nversion = " + version +
                     "\nname = " + name + "\n";
  // Without a comment the whole line is left out, which is different from a line with an empty
  // value.
  if (comment) text += "comment = " + *comment + "\n";
  return text + "p4 = " + bits + "\np7 = 40\n";
}

// Files written under a folder that is removed, with everything in it, at the end.
class PresetFolder {
 public:
  explicit PresetFolder(std::filesystem::path root) : root_(std::move(root)) {
    std::filesystem::create_directories(root_);
  }
  // The error_code overload reports failure without throwing, which a destructor must not do.
  // Parent folders that the constructor had to create above the root stay behind.
  ~PresetFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(root_, ignored);
  }
  // Two copies would own the same folder, and the first one destroyed would delete the files under
  // the other.
  PresetFolder(const PresetFolder&) = delete;
  PresetFolder& operator=(const PresetFolder&) = delete;

  const std::filesystem::path& root() const { return root_; }
  std::filesystem::path write(const std::string& relative, const std::string& bytes) const {
    const std::filesystem::path path = root_ / relative;
    std::filesystem::create_directories(path.parent_path());
    // The temporary stream is closed at the end of this statement, so the file is complete on disk
    // before its path is returned. Binary mode keeps the bytes exactly as given.
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

 private:
  std::filesystem::path root_;
};

struct BrokenFile {
  const char* what;
  std::filesystem::path path;
  std::string message;  // part of the error it gives
};

// The paths are good only while `folder` lives. Two entries are not files written here: "Bass" is
// a real directory, created first, and "Gone.preset" is deliberately never made.
inline std::vector<BrokenFile> broken_preset_files(const PresetFolder& folder) {
  std::filesystem::create_directories(folder.root() / "Bass");
  // The truncated text keeps 62 bytes. The first three lines take 20 + 11 + 19 = 50, "version = "
  // brings it to 60, so it ends at "version = 0." and the name line is lost. The huge file is 12 +
  // 1048576 + 16 = 1048604 bytes, 28 over the limit.
  std::vector<BrokenFile> files = {
      {"another product's", folder.write("Theirs.preset", preset_text("Theirs", std::nullopt, "4", "0.3.1", "Other")),
       "\u201cTheirs\u201d: it is a Other preset, not Quenbury"},
      {"another minor version's", folder.write("Old.preset", preset_text("Old", std::nullopt, "4", "0.2.4")),
       "\u201cOld\u201d: it was made by Quenbury 0.2.4; this is 0.3.1, which reads 0.3.x"},
      {"not preset text", folder.write("Garbage.preset", "this is not a preset\n"), "\u201cGarbage\u201d: line 1"},
      {"truncated", folder.write("Cut.preset", preset_text("Cut", std::nullopt, "4", "0.3.1").substr(0, 62)),
       "\u201cCut\u201d: no `name = ...` line"},
      {"not UTF-8", folder.write("Latin.preset", "name = Caf\xe9\np4 = 3\n"), "\u201cLatin\u201d: not UTF-8 text"},
      {"huge", folder.write("Huge.preset", "name = Huge\n" + std::string((1u << 20) + 16, '#')),
       "\u201cHuge\u201d: larger than 1 MiB"},
      {"a folder", folder.root() / "Bass", "\u201cBass\u201d: not a regular file"},
      {"missing", folder.root() / "Gone.preset", "\u201cGone\u201d has gone"},
  };
  const std::filesystem::path fifo = folder.root() / "Pipe.preset";
  // Opening a FIFO for reading normally waits for a writer, so a reader that skipped the file type
  // check could hang here. Where the file system cannot make one, the case is left out.
  if (::mkfifo(fifo.c_str(), 0600) == 0) files.push_back({"a FIFO", fifo, "\u201cPipe\u201d: not a regular file"});
  return files;
}

// The entry returns an untyped pointer, so the cast holds only for discovery ids. An unknown id's
// null stays null.
inline const clap_abi::PresetDiscoveryFactory* discovery_factory(const EntryScope& entry, const char* id) {
  return static_cast<const clap_abi::PresetDiscoveryFactory*>(entry.entry().get_factory(id));
}

// A provider made by the host's indexer and initialised, destroyed with the crawl.
struct Crawl {
  // Each step depends on the one before, and a failure leaves `initialised` false for the test to
  // check. The provider gets a pointer to this object's indexer.
  explicit Crawl(const EntryScope& entry) {
    factory = discovery_factory(entry, clap_abi::PRESET_DISCOVERY_FACTORY_ID);
    if (!factory) return;
    const clap_abi::PresetProviderDescriptor* descriptor = factory->get_descriptor(factory, 0);
    if (descriptor) provider = factory->create(factory, indexer.clap(), descriptor->id);
    initialised = provider && provider->init(provider);
  }
  ~Crawl() {
    // Runs before the members are destroyed, so the indexer still exists while the provider shuts
    // down. A provider whose init failed is destroyed too.
    if (provider) provider->destroy(provider);
  }
  bool metadata(std::uint32_t kind, const char* location, MetadataReceiver& receiver) const {
    return provider->get_metadata(provider, kind, location, receiver.clap());
  }
  // The declared user folder.
  std::filesystem::path user_folder() const {
    for (const DeclaredLocation& location : indexer.locations) {
      if (location.kind == clap_abi::LOCATION_FILE && location.location) return *location.location;
    }
    // An empty path means no file location was declared; callers that write files must check for
    // it or for `initialised` first.
    return {};
  }

  PresetIndexer indexer;
  const clap_abi::PresetDiscoveryFactory* factory = nullptr;
  const clap_abi::PresetProvider* provider = nullptr;
  bool initialised = false;
};

}  // namespace quillframe::test
