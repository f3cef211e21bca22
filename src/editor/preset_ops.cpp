// The editor state's operations on the current preset: setting up the store, loading (by
// value or by place), the initial preset, stepping through factory and user presets, capturing
// and saving. The view, the browser and the save-as dialog all come here, so each operation's
// checks and its "Saved “X”" flash are written once.

#include <utility>
#include <vector>

#include "bridge/engine_link.h"
#include "bridge/message.h"
#include "editor/editor_state.h"
#include "presets/names.h"
#include "presets/preset_store.h"
#include "presets/shared_store.h"

namespace quillframe {
namespace {

constexpr std::string_view INIT_NAME = "Init";
constexpr std::string_view NO_PRESETS_YET = "No presets yet";

// One preset the arrows step through.
struct Step {
  Place place;
  std::string name;
};

// Lists the presets in the order the arrows follow: the factory presets as given, then the store's
// folders in tree order. With 2 factory presets and one folder of 3, indices 0 and 1 are factory
// and 2 to 4 are user presets. It dereferences the store, so the caller must have checked that
// there is one. The list is built afresh for each step, so an index means nothing after the call.
std::vector<Step> stepping_list(const PresetSession& session) {
  std::vector<Step> steps;
  for (const FactoryPreset& preset : session.factory) {
    steps.push_back({Place::factory(std::string(preset.group)), std::string(preset.name)});
  }
  for (const Folder& folder : session.store->tree()) {
    for (const std::string& name : folder.presets) steps.push_back({Place::user(folder.name), name});
  }
  return steps;
}

// Place and name must both match, since the same name may occur in several places. Gives nullopt
// when the preset is no longer in the list.
std::optional<std::size_t> position_of(const std::vector<Step>& steps, const Place& place, const std::string& name) {
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (steps[i].place == place && steps[i].name == name) return i;
  }
  return std::nullopt;
}

}  // namespace

// The factory span does not own its presets, so the array behind it must outlive the session's use
// of it.
void EditorState::set_presets(std::unique_ptr<PresetStore> store, std::span<const FactoryPreset> factory) {
  presets_.store = std::make_shared<SharedStore>(std::move(store));
  presets_.factory = factory;
}

void EditorState::set_preset_io(std::shared_ptr<PresetIo> service) { presets_.io = std::move(service); }

void EditorState::set_text_prompt(std::shared_ptr<TextPrompt> service) { presets_.prompt = std::move(service); }

std::optional<std::pair<std::shared_ptr<SharedStore>, std::span<const FactoryPreset>>> EditorState::preset_setup()
    const {
  if (!presets_.store) return std::nullopt;
  return std::pair{presets_.store, presets_.factory};
}

// Imports, the initial preset, random presets and loads by place all end here. It leaves the place
// as it was, so each caller must set or reset it afterwards; otherwise the new values would keep
// the previous preset's place and a save in place could write over that file.
void EditorState::load_preset(const Preset& preset) {
  presets_.folder_hint.reset();
  presets_.failed_step.reset();
  presets_.comment = preset.comment;
  const std::vector<float> values = preset.values_for(model_.specs());
  flush_engine();
  // The engine is told of the load before the new values go out.
  link_->send(Message::preset_loaded());
  changed_ = true;
  presets_.applying = true;
  // Keep this as one statement: holding the result of edit() in a variable would delay the sending
  // until after applying is cleared.
  edit()->group(values);  // sent to the engine at the end of the statement, while still applying
  presets_.applying = false;
  presets_.name = preset.name;
  presets_.modified = false;
}

void EditorState::init_preset() {
  Preset init;
  init.name = INIT_NAME;
  load_preset(init);
  // load_preset has just set the name to "Init". An absent name and place mark the initial preset,
  // so save_preset_in_place answers NoUserPreset and current_preset_text falls back to INIT_NAME.
  presets_.name.reset();
  presets_.place.reset();
}

// Loads the neighbour of the current preset, wrapping at both ends. Gives nullopt on success,
// otherwise a message for the caller to flash.
std::optional<std::string> EditorState::step_preset(bool forward) {
  if (!presets_.store) return std::string(NO_PRESETS_YET);
  const std::vector<Step> steps = stepping_list(presets_);
  if (steps.empty()) return std::string(NO_PRESETS_YET);

  std::optional<std::size_t> current;
  // A preset that failed last time counts as the current position. If it has left the list since,
  // the search falls back to the loaded preset.
  if (presets_.failed_step) current = position_of(steps, presets_.failed_step->first, presets_.failed_step->second);
  if (!current && presets_.place && presets_.name) current = position_of(steps, *presets_.place, *presets_.name);
  const std::size_t n = steps.size();
  // With no known position, stepping forward starts at the first preset and stepping back at the
  // last.
  std::size_t target = forward ? 0 : n - 1;
  // Adding n before taking 1 keeps the unsigned arithmetic from going below zero: with 5 presets,
  // back from 0 gives (0 + 5 - 1) % 5 = 4, and forward from 4 gives 0.
  if (current) target = forward ? (*current + 1) % n : (*current + n - 1) % n;
  const Step& step = steps[target];
  if (const Status loaded = load_preset_at(step.place, step.name); !loaded) {
    // The failed load left name and place on the old preset. If that is at 2 and 3 cannot be
    // loaded, this lets the next forward step try 4 instead of 3 again.
    presets_.failed_step = std::pair{step.place, step.name};
    return loaded.error();
  }
  return std::nullopt;
}

// Reads and parses before touching the session, so on failure the current preset and its values
// stay as they were. A user place without a store gives the same PRESET_GONE error as a factory
// preset that is not found.
Status EditorState::load_preset_at(const Place& place, const std::string& name) {
  // The text, or why not, worded to follow the preset's quoted name.
  Result<std::string> text = fail(std::string(PRESET_GONE));
  if (const auto* factory = std::get_if<Place::Factory>(&place.where)) {
    for (const FactoryPreset& preset : presets_.factory) {
      if (preset.group == factory->group && preset.name == name) {
        text = std::string(preset.text);
        break;
      }
    }
  } else if (presets_.store) {
    text = presets_.store->read_text(PresetPath::make(std::get<Place::User>(place.where).folder, name));
  }
  if (!text) return fail(quoted_name(name) + " " + text.error());
  auto preset = Preset::parse(*text);
  if (!preset) return fail(quoted_name(name) + ": " + preset.error());
  preset->name = name;  // the file name wins over the name inside the file
  load_preset(*preset);
  presets_.place = place;
  return {};
}

// Takes the values from the model, so edits not yet saved are included. Product and version are
// filled in only when the session has an app.
Preset EditorState::capture_preset(std::string name) const {
  Preset preset = Preset::capture(std::move(name), model_.specs(), model_.values());
  if (presets_.app) {
    preset.product = presets_.app->product;
    preset.version = presets_.app->version;
  }
  preset.comment = presets_.comment;
  return preset;
}

// For names that have not been checked yet; save_preset_as takes a path its caller has already
// checked and skips valid_path.
Status EditorState::write_user_preset(std::string name, std::optional<std::string> folder) {
  if (!presets_.store) return fail("no presets");
  // The names the store keeps, trimmed, so that stepping finds this preset again.
  auto path = valid_path(PresetPath{std::move(name), std::move(folder)});
  if (!path) return fail(path.error());
  return write_checked(*path);
}

Status EditorState::save_preset_as(const PresetPath& checked) {
  if (!presets_.store) return fail("no presets");
  if (Status written = write_checked(checked); !written) return written;
  flash_saved();
  return {};
}

// Only a named preset with a user place can be overwritten; factory, initial, random and imported
// presets give NoUserPreset. A failure is returned for the caller to show, while success is
// flashed here.
SaveInPlace EditorState::save_preset_in_place() {
  const auto* user = presets_.place ? std::get_if<Place::User>(&presets_.place->where) : nullptr;
  if (!user || !presets_.name) return {SaveInPlace::Kind::NoUserPreset, {}};
  const Status written = write_user_preset(*presets_.name, user->folder);
  if (!written) return {SaveInPlace::Kind::Failed, written.error()};
  flash_saved();
  return {SaveInPlace::Kind::Saved, {}};
}

// Needs a store, which both callers check first. Name, place and modified change only once the
// write has succeeded, so a failed write leaves the session still marked as it was.
Status EditorState::write_checked(const PresetPath& path) {
  const std::string text = capture_preset(path.name).to_text(model_.specs());
  if (Status written = presets_.store->write(path, text); !written) return written;
  presets_.name = path.name;
  presets_.place = Place::user(path.folder);
  presets_.modified = false;
  return {};
}

void EditorState::flash_saved() { flash_preset("Saved " + quoted_name(presets_.name.value_or(""))); }

std::pair<std::string, std::string> EditorState::current_preset_text() const {
  std::string name = presets_.name.value_or(std::string(INIT_NAME));
  std::string text = capture_preset(name).to_text(model_.specs());
  return {std::move(name), std::move(text)};
}

}  // namespace quillframe
