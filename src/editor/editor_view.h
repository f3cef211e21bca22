#pragma once
// EditorView: the per-window half of the editor, and the one path by which input, timer ticks
// and drawing reach it. It owns the compositor and its widgets, the gesture recogniser, the
// stack of open panels, the tooltip, the flash text's copy and the highlight as last drawn;
// the EditorState it works on outlives it and is passed to every call. Its input routing, timer
// and drawing are in editor_view.cpp, the panel stack in editor_view_panels.cpp, the sync of
// damage, tooltip and flash in editor_view_sync.cpp; requests are carried out in requests.h.

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/control_states.h"
#include "editor/editor_state.h"
#include "editor/panels/drawn_panel.h"
#include "editor/panels/panel.h"
#include "editor/panels/theme.h"
#include "editor/view_widgets.h"
#include "ui/compositor.h"
#include "ui/control_event.h"
#include "ui/cursor_shape.h"
#include "ui/gesture.h"
#include "ui/input.h"
#include "ui/lettering.h"
#include "ui/raster_source.h"

namespace quillframe {

// The pointer shape of a control kind when its binding has no preference.
CursorShape default_cursor(KindCode kind);

class EditorView {
 public:
  static constexpr double FLASH_MS = 1500;

  // Builds the window's widgets over the state (a canvas control without a widget factory
  // stops the program) and starts reading the state's event log from its end.
  EditorView(EditorState& state, std::unique_ptr<RasterSource> faceplate);
  EditorView(const EditorView&) = delete;
  EditorView& operator=(const EditorView&) = delete;

  // One raw input event from the window. True only for a drop the editor took (a preset it
  // loaded, presets it imported): the window tells the drag's source.
  bool handle(EditorState& state, const RawInput& input);
  // The window's timer: dwell and long-press timers, the preset service's results, the top
  // panel's poll, the flash text's expiry, the host's changes and the telemetry.
  void tick(EditorState& state, double now);
  // Draws what changed into the window's frame (of `frame_size()`); gives the physical rects
  // drawn, empty when nothing changed.
  std::span<const PixelRect> render(EditorState& state, Pixmap& target);

  CursorShape cursor(const EditorState& state) const;
  // True when the top panel wants typed text; the window then routes key text to it.
  bool takes_text() const;
  void set_scale(float scale);
  void set_badge(std::optional<std::string> text) { compositor_.set_badge(std::move(text)); }
  // Ends any gesture in progress, as when the window closes.
  void cancel(EditorState& state);

  // Opens a panel over the faceplate: the first one ends hover and any drag cleanly.
  void open_panel(EditorState& state, std::unique_ptr<Panel> panel);

  PixelSize frame_size() const { return compositor_.frame_size(); }
  float scale() const { return compositor_.scale(); }
  std::size_t open_panels() const { return panels_.size(); }
  // The panel on top of the stack, for tools and tests to look at; null when none is open.
  const Panel* top_panel() const;
  // The tooltip's text, when one is shown.
  std::optional<std::string> tip_text() const;
  const Compositor& compositor() const { return compositor_; }

 private:
  EditorView(EditorState& state, std::unique_ptr<RasterSource> faceplate, ViewWidgets widgets);

  struct TipRecord {
    std::string text;
    ControlId control = 0;
    float scale = 1;
  };
  struct FlashRecord {
    std::string text;
    double expires = 0;
  };

  void dispatch(EditorState& state);
  // Opens the panel, when there is one.
  void open(EditorState& state, std::unique_ptr<Panel> panel);
  void route_to_panel(EditorState& state, const RawInput& input);
  void push_panel(std::unique_ptr<Panel> panel);
  void close_top_panel();
  // Closes it on the user's Escape or press outside, telling the panel first.
  void dismiss_top_panel(EditorState& state);
  void show_panels();
  void apply_reply(EditorState& state, const Rect& rect, Reply reply);
  void damage_logical(const Rect& rect);
  void show_tip(const Layout& layout);
  void sync(EditorState& state);
  void sync_flash(const EditorState& state);
  void sync_highlight();
  // A right press on a control asks for its menu; the menu opens once it is complete.
  void want_control_menu(EditorState& state, ControlId control, Point at);
  void open_ready_menu(EditorState& state);
  // Damages the controls of every parameter whose host indication changed since the last draw.
  void sync_indications(const EditorState& state);
  void sync_tip(const EditorState& state, bool saw_events, std::span<const ControlId> changed_widgets);
  void sync_pages(const EditorState& state);
  void read_io(EditorState& state);
  bool flash_overlay_due() const;
  bool needs_sync(const EditorState& state) const;

  const Layout* layout_;
  GestureRecognizer gestures_;
  EventQueue queue_;
  EditorWidgets editor_widgets_;
  Compositor compositor_;
  std::vector<ControlState> control_states_;
  std::vector<SharedPanel> panels_;
  std::optional<TipRecord> tip_;
  std::optional<FlashRecord> flash_;
  // The flash text drawn as a label of its own on a faceplate without a preset field, and the
  // scale it was measured at.
  std::optional<TipRecord> flash_label_;
  bool has_preset_field_ = false;
  std::unique_ptr<RasterSource> faceplate_;
  const Lettering* lettering_;
  Theme theme_;
  std::vector<ControlMark> drawn_indications_;  // the state's indications as last drawn
  double now_ = 0;
  bool seeded_ = false;
  Highlight drawn_highlight_;
  std::optional<ControlId> dwell_;
  std::optional<ControlId> drag_;
  bool needs_sync_ = false;
  bool synced_ = false;
  ViewHold view_hold_;
};

}  // namespace quillframe
