// Importing a preset library whose presets all share one name ("Pad", "Pad 2", … "Pad N"), into
// a store held in memory (the import's own work: names, clashes, folders) and into a preset
// folder on disk (with every write's temporary file, flush and rename). Both should grow in step
// with the number of presets; the import runs on the editor's main thread, so a library at the
// section limit must finish in a moment.

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "presets/dir_store.h"
#include "presets/library.h"
#include "presets/preset_store.h"

namespace {

using namespace quillframe;
namespace fs = std::filesystem;

const AppVersion APP{"Quenbury", "0.3.1"};

Library clashing_library(std::size_t presets) {
  std::string text = "# quillframe preset library\nlibrary = 1\n";
  for (std::size_t i = 0; i < presets; ++i) text += "[Pad]\nversion = 0.3.1\nname = Pad\np1 = 3\n";
  return std::move(parse_library(text).value());
}

// Presets as texts in a map: what the import costs without the file system.
class MemoryStore final : public PresetStore {
 public:
  std::vector<Folder> tree() const override {
    Folder top;
    for (const auto& [name, text] : presets_) top.presets.push_back(name);
    return {top};
  }
  std::optional<std::string> read(const PresetPath& path) const override {
    const auto found = presets_.find(path.name);
    if (found == presets_.end()) return std::nullopt;
    return found->second;
  }
  Status write(const PresetPath& path, std::string_view text) override {
    presets_[path.name] = std::string(text);
    return {};
  }
  Status remove(const PresetPath&) override { return {}; }
  Status add_folder(std::string_view) override { return {}; }
  Status rename_folder(std::string_view, std::string_view) override { return {}; }
  Status remove_folder(std::string_view) override { return {}; }
  Status rename(const PresetPath&, std::string_view) override { return {}; }
  Status move_to(const PresetPath&, const std::optional<std::string>&) override { return {}; }

 private:
  std::map<std::string, std::string> presets_;
};

void BM_ImportClashingNamesInMemory(benchmark::State& state) {
  const Library library = clashing_library(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    MemoryStore store;
    benchmark::DoNotOptimize(import_library(store, library, APP).imported);
  }
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ImportClashingNamesInMemory)->Arg(1000)->Arg(2000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

void BM_ImportClashingNamesIntoAFolder(benchmark::State& state) {
  const Library library = clashing_library(static_cast<std::size_t>(state.range(0)));
  std::string pattern = (fs::temp_directory_path() / "quenbury-bench-XXXXXX").string();
  if (::mkdtemp(pattern.data()) == nullptr) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const fs::path folder = pattern;
  // A new folder each time, all removed at the end: files deleted just before would make the
  // file system's choice of new inodes slower than a user's folder ever sees.
  int round = 0;
  for (auto _ : state) {
    DirStore store(folder / std::to_string(++round));
    benchmark::DoNotOptimize(import_library(store, library, APP).imported);
  }
  fs::remove_all(folder);
}
BENCHMARK(BM_ImportClashingNamesIntoAFolder)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
