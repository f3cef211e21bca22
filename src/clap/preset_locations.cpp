/*
 * Turns a host's load key or file path into a parsed preset, or into a message saying why there is
 * none. The two public lookups differ in where the text comes from: one walks the product's
 * factory table, the other reads a file. Both then pass through checked(), which parses the text,
 * tests product and version and sets the name. A failure leaves found empty, and os_error is
 * non-zero just for a file that has gone.
 */
#include "clap/preset_locations.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>

#include "base/utf8.h"
#include "presets/app_version.h"
#include "presets/names.h"
#include "presets/outside_file.h"

namespace quillframe {
namespace {

PresetLookup failed(std::string error, int os_error = 0) { return {std::nullopt, std::move(error), os_error}; }

// Parses and checks a preset's text as the browser does, naming errors by the preset's name.
PresetLookup checked(const ProductRecord& record, std::string_view text, const std::string& name,
                     std::optional<Place> place, std::int64_t modified) {
  Result<Preset> preset = Preset::parse(text);
  if (!preset) return failed(quoted_name(name) + ": " + preset.error());
  const AppVersion app{std::string(record.name), std::string(record.version)};
  if (const Status accepted = app.accepts(preset->product, preset->version); !accepted) {
    return failed(quoted_name(name) + ": " + accepted.error());
  }
  // Set after the product and version test, so the messages above use the same name the loaded
  // preset would carry.
  preset->name = name;  // the file name wins over the name inside the file
  return {LocatedPreset{std::move(*preset), std::move(place), modified}, {}, 0};
}

// The preset's place when the file lies in the user's folder or one of its folders by a name the
// browser lists.
std::optional<Place> user_place(const std::filesystem::path& file, const std::string& name,
                                const std::optional<std::filesystem::path>& user_root) {
  const Result<std::string> listed = valid_name(name);
  // A name that valid_name would alter is not one the browser lists, so such a file gets no place
  // though it still loads.
  if (!user_root || !listed || *listed != name || file.extension() != ".preset") return std::nullopt;
  std::error_code error;
  const std::filesystem::path root = std::filesystem::canonical(*user_root, error);
  if (error) return std::nullopt;
  // Both paths are resolved first, so links and differing spellings compare equal. A link is
  // judged by its target's folder, while the name tested above is the link's own.
  const std::filesystem::path folder = std::filesystem::canonical(file, error).parent_path();
  if (error) return std::nullopt;
  if (folder == root) return Place::user();
  const std::string folder_name = folder.filename().string();
  const Result<std::string> folder_listed = valid_folder_name(folder_name);
  // One level deep at most: with root /p, /p/Bass/A.preset is placed in "Bass", but
  // /p/Bass/Old/A.preset has no place.
  if (folder.parent_path() == root && is_valid_utf8(folder_name) && folder_listed && *folder_listed == folder_name) {
    return Place::user(folder_name);
  }
  return std::nullopt;
}

}  // namespace

std::string factory_load_key(const FactoryPreset& preset) {
  return std::string(preset.group) + "/" + std::string(preset.name);
}

PresetLookup factory_preset_by_key(const ProductRecord& record, const char* load_key) {
  if (!load_key) return failed("no load key given");
  for (const FactoryPreset& preset : record.factory_presets) {
    // The key is built as factory_load_key builds it and compared whole; the first match wins.
    if (factory_load_key(preset) == load_key) {
      return checked(record, preset.text, std::string(preset.name), Place::factory(std::string(preset.group)), 0);
    }
  }
  return failed("no factory preset is called " + quoted_name(utf8_lenient(load_key)));
}

PresetLookup preset_file(const ProductRecord& record, const char* path,
                         const std::optional<std::filesystem::path>& user_root) {
  if (!path || !*path) return failed("no file given");
  const std::filesystem::path file(path);
  const std::string name = utf8_lenient(file.stem().string());
  struct stat status {};
  // lstat does not follow links, so a link whose target is missing is not reported as gone here
  // but goes on to the reader.
  if (::lstat(path, &status) != 0 && errno == ENOENT) return failed(quoted_name(name) + " has gone", ENOENT);
  Result<std::string> text = read_outside_file(path, PRESET_FILE_LIMIT);
  if (!text) return failed(quoted_name(name) + ": " + text.error());
  // stat follows links, so this is the time of the file that was read; if it fails the preset
  // still loads, with time 0.
  const std::int64_t modified = ::stat(path, &status) == 0 ? static_cast<std::int64_t>(status.st_mtime) : 0;
  return checked(record, *text, name, user_place(file, name, user_root), modified);
}

}  // namespace quillframe
