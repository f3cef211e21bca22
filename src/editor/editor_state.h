#pragma once
// EditorState: the editor's hub on the main thread. It outlives every window: the value model
// with its undo history and event log, one binding per control, the pages shown, the preset
// session, the live telemetry values, the factories of custom widgets and panels, the theme,
// the editor end of the bridge and the flags the plug-in shell and the view read.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"
#include "editor/edit_scope.h"
#include "editor/editor_request.h"
#include "editor/live.h"
#include "editor/control_menus.h"
#include "editor/panels/theme.h"
#include "ui/control_mark.h"
#include "editor/preset_session.h"
#include "editor/ui_pairs.h"
#include "model/binding.h"
#include "model/controller.h"
#include "model/model.h"
#include "presets/preset.h"
#include "presets/preset_path.h"
#include "ui/control.h"
#include "ui/geom.h"
#include "ui/input.h"
#include "ui/layout.h"

namespace quillframe {

class Clipboard;  // the window's clipboard service (editor/clipboard.h)
class PresetStore;
class EditorState;
class EditorWidget;
class EngineLink;
class Panel;
struct ParamSpec;

using Bindings = std::vector<std::unique_ptr<Binding>>;
// Kept by an open editor view: see EditorState::hold_view.
using ViewHold = std::shared_ptr<const void>;
// Factories the view calls with the state when it builds a window's widgets or opens a panel.
using WidgetFactory = std::function<std::unique_ptr<EditorWidget>(const EditorState&)>;
using PanelFactory = std::function<std::unique_ptr<Panel>(const EditorState&)>;

// The textual identity of a control in messages: "knob.gain", "radio.{group}.{value}".
std::string svg_id(const Control& control);

// What became of dropped files: none was a preset file (the drop goes on to the control under
// it), every preset file was refused (each flashed why), or at least one loaded or imported.
enum class DropOutcome { NotPresets, Refused, Taken };

class EditorState {
 public:
  // One binding per control of the layout, in layout order. A definition that does not fit
  // (see check_definition) stops the program: the product's constant data is wrong.
  EditorState(const Layout& layout, std::span<const ParamSpec> params, Bindings bindings,
              std::unique_ptr<EngineLink> link);
  EditorState(EditorState&&) noexcept;
  EditorState& operator=(EditorState&&) noexcept;
  ~EditorState();

  // The checks construction makes, attaching every binding to its control: the binding count,
  // every listed parameter index, each binding's own attach and the number of page groups.
  // The error is the message construction stops with.
  static Status check_definition(const Layout& layout, std::span<const ParamSpec> params, const Bindings& bindings);

  // Takes the host's parameter changes from the bridge into the model; returns how many.
  std::size_t pump();
  // Applies one host update, then forwards the editor's own events. A whole-state update also
  // posts every value to the engine at once and sets `changed`.
  void handle_host(const HostUpdate& update);
  // An edit of the editor's own that reaches the engine when it ends: give it control events
  // (`control_event`) or edit through it directly.
  [[nodiscard]] EditScope edit() { return EditScope(*this); }
  // Sends the model's new events of the editor's own to the engine; host events are not echoed.
  void flush_engine();
  // What the controls asked for since the view last took the queue.
  RequestQueue& requests() { return requests_; }
  // Refused (false) mid-gesture or with nothing to undo or redo.
  bool undo();
  bool redo();

  // Reads and clears the flag saying the editor sent edits of its own since the last look.
  bool take_changed();
  bool changed() const { return changed_; }
  void mark_changed() { changed_ = true; }
  // How many events of the editor's own have gone to the engine; host events never count.
  std::uint64_t own_events() const { return own_events_; }

  // The tooltip text of a control: its binding's own, the preset comment for a preset
  // control, else the first parameter's name, two spaces and its formatted value.
  std::optional<std::string> describe(ControlId control) const;

  // Shows a page of a page group. A bad group or page stops the program.
  void show_page(std::uint16_t group, std::uint16_t page);
  std::span<const std::uint16_t> pages() const { return pages_; }
  // Reads and clears the flag set when a page changed.
  bool take_pages_changed() { return std::exchange(pages_changed_, false); }
  bool pages_changed() const { return pages_changed_; }

  // The editor's texts for the host state (pages and the current preset), and their
  // restoration. Restoring never fails: what does not fit is ignored.
  UiPairs ui_state() const;
  void restore_ui_state(const UiPairs& pairs);

  // Sets a gain-like parameter so that the level in a level slot would meet the target level;
  // false for a bad slot or parameter, or a slot with no level to match.
  bool match_level(std::size_t slot, std::uint32_t param, float target_db);

  // The widget factory of a control, replacing any earlier one.
  void set_widget(ControlId control, WidgetFactory factory);
  std::span<const std::pair<ControlId, WidgetFactory>> widgets() const { return widgets_; }
  // The panel a control opens, replacing any earlier one.
  void set_panel(ControlId control, PanelFactory factory);
  std::span<const std::pair<ControlId, PanelFactory>> panels() const { return panels_; }

  // The product identity that presets are stamped with and checked against.
  void set_product(std::string_view name, std::string_view version);
  std::string_view product_name() const { return presets_.app ? std::string_view(presets_.app->product) : ""; }
  std::string_view product_version() const { return presets_.app ? std::string_view(presets_.app->version) : ""; }

  // Preset operations (editor/preset_ops.cpp, editor/preset_import.cpp, editor/random_preset.cpp).

  // Shares the store with the session, beside the factory presets, replacing any earlier one.
  void set_presets(std::unique_ptr<PresetStore> store, std::span<const FactoryPreset> factory);
  void set_preset_io(std::shared_ptr<PresetIo> service);
  void set_text_prompt(std::shared_ptr<TextPrompt> service);
  // The store and the factory list, for the save-as dialog; nothing without a store.
  std::optional<std::pair<std::shared_ptr<SharedStore>, std::span<const FactoryPreset>>> preset_setup() const;

  // Applies the preset's values as one undo step of the editor's own and makes it current.
  void load_preset(const Preset& preset);
  // Every parameter to its default; the field shows "Init".
  void init_preset();
  // Loads the preset of that name at a place (a factory preset's text or the store's file; the
  // file name wins over the name inside) and makes it current; else why not: "“X” has gone"
  // or "“X”: " and the parse error.
  Status load_preset_at(const Place& place, const std::string& name);
  // Loads the next or previous preset of the factory list and then the store, wrapping
  // around; a text to flash when there is none or it can't be loaded.
  std::optional<std::string> step_preset(bool forward);
  // The current values as a preset of that name, stamped with the product and the comment.
  Preset capture_preset(std::string name) const;
  // Checks the name and folder once, writes the current values there and makes that preset
  // current.
  Status write_user_preset(std::string name, std::optional<std::string> folder);
  // Writes at a path valid_path gave, makes it current and flashes "Saved “X”".
  Status save_preset_as(const PresetPath& checked);
  // Saves the current user preset over its own file and flashes "Saved “X”"; a preset of no
  // user place is not saved (the caller asks for a name instead).
  SaveInPlace save_preset_in_place();
  // The current preset's name ("Init" without one) and its text.
  std::pair<std::string, std::string> current_preset_text() const;
  // Loads preset text from outside; gives the preset's name.
  Result<std::string> import_preset_text(std::string_view text);
  // Imports a preset or a library and flashes the outcome; false when it was refused.
  bool import_and_flash(std::string_view text);
  // Takes dropped ".preset" and ".presetbank" files, each flashing its outcome.
  DropOutcome import_drop(const DropPayload& payload);
  // Draws a seed from the session's generator and loads its random preset.
  void randomise_preset();
  // The random preset of that seed, always the same for the same seed.
  void randomise_preset_seeded(Seed seed);
  void flash_preset(std::string text) { presets_.flash = std::move(text); }

  // A view that redraws from the event log holds the view cursor for as long as it keeps the
  // returned hold; without one the view cursor follows the engine cursor, so the log never grows
  // while the editor is closed. The view's reading starts at the log's current end. While a
  // hold lives the link is told the editor reads the telemetry.
  [[nodiscard]] ViewHold hold_view();
  bool view_open() const { return !view_hold_.expired(); }
  // The view's reading of the log: the events since its last reading. Valid until the log is
  // next written or compacted; compact with `compact_log` once they are handled.
  LogRuns read_view_events();
  bool view_events_pending() const { return model_.log().end() != view_cursor_; }
  // Discards the log entries both readers have passed.
  void compact_log();

  void set_clipboard(std::shared_ptr<Clipboard> service) { clipboard_ = std::move(service); }
  const std::shared_ptr<Clipboard>& clipboard() const { return clipboard_; }

  const Layout& layout() const { return *layout_; }
  Size base_size() const { return layout_->size; }
  Model& model() { return model_; }
  const Model& model() const { return model_; }
  Controller& controller() { return controller_; }
  const Controller& controller() const { return controller_; }
  // For each parameter, the controls whose binding reads it, in layout order.
  std::span<const ControlId> param_controls(std::uint32_t param) const;
  PresetSession& presets() { return presets_; }
  const PresetSession& presets() const { return presets_; }
  Live& live() { return live_; }
  const Live& live() const { return live_; }
  Theme& theme() { return theme_; }
  const Theme& theme() const { return theme_; }
  // The host's mapping and automation of each parameter, by index, marked on the controls that
  // show it; never saved. An index past the table is ignored.
  std::span<const ControlMark> indications() const { return indications_; }
  // A control's menu on its way between the view and the plug-in shell.
  ControlMenus& control_menus() { return control_menus_; }
  const ControlMenus& control_menus() const { return control_menus_; }
  void set_indication(std::uint32_t param, const ControlMark& mark) {
    if (param < indications_.size()) indications_[param] = mark;
  }
  EngineLink& link() { return *link_; }
  std::uint64_t engine_cursor() const { return engine_cursor_; }
  std::uint64_t view_cursor() const { return view_cursor_; }

  double now() const { return now_; }
  void set_now(double now) { now_ = now; }
  std::optional<Point> pointer() const { return pointer_; }
  void set_pointer(std::optional<Point> point) { pointer_ = point; }

 private:
  // The current values written at a checked path of the store, made the current preset.
  Status write_checked(const PresetPath& path);
  void flash_saved();

  const Layout* layout_;
  Model model_;
  Controller controller_;
  std::vector<std::vector<ControlId>> param_controls_;
  std::vector<std::pair<ControlId, PanelFactory>> panels_;
  std::vector<std::pair<ControlId, WidgetFactory>> widgets_;
  std::vector<std::uint16_t> pages_;
  std::unique_ptr<EngineLink> link_;
  PresetSession presets_;
  RequestQueue requests_;
  Live live_;
  Theme theme_;
  std::vector<ControlMark> indications_;
  ControlMenus control_menus_;
  std::uint64_t engine_cursor_ = 0;
  std::uint64_t view_cursor_ = 0;
  std::weak_ptr<const void> view_hold_;
  double now_ = 0;
  std::shared_ptr<Clipboard> clipboard_;
  std::optional<Point> pointer_;
  bool changed_ = false;
  bool pages_changed_ = false;
  std::uint64_t own_events_ = 0;
};

}  // namespace quillframe
