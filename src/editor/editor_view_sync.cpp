// The editor view's synchronisation with the state: after input, ticks and before drawing it
// damages the controls whose values, pages, highlight or marks changed, lets the panels and
// widgets catch up, and keeps the tooltip and the flash label in step with what they show.

#include "editor/editor_view.h"

#include <algorithm>
#include <utility>
#include <variant>

#include "base/diagnostic.h"
#include "editor/tip.h"

namespace quillframe {

// Brings the compositor up to date in a fixed order: flash and theme first, then parameter events,
// pages, highlight, marks, widgets and panels. The tooltip comes last because it depends on
// whether events arrived and which widgets changed.
void EditorView::sync(EditorState& state) {
  sync_flash(state);
  if (state.theme() != theme_) {
    theme_ = state.theme();
    // Each panel's overlay is told at construction whether the theme's background is opaque, so a
    // new theme needs new overlays.
    show_panels();
    compositor_.damage_all();
  }

  const LogRuns events = state.read_view_events();
  // Reduced to a flag here because sync_tip needs the answer after the log has been compacted.
  const bool saw_events = events.size() > 0;
  for (std::size_t i = 0; i < events.size(); ++i) {
    for (const ControlId control : state.param_controls(events[i].index)) compositor_.damage_control(control);
  }
  state.compact_log();

  // Pages go before the highlight, so that sync_highlight reads the gestures after they have been
  // told which pages are shown.
  if (state.take_pages_changed()) sync_pages(state);
  sync_highlight();
  sync_indications(state);

  const std::vector<ControlId> changed = update_editor_widgets(state, editor_widgets_);
  for (const ControlId control : changed) compositor_.damage_control(control);

  const float scale = compositor_.scale();
  for (const SharedPanel& panel : panels_) {
    const auto held = use_panel(panel);
    // Only Redraw and Damage replies have an effect here. The others are dropped, so the stack
    // does not change while this loop walks it.
    Reply reply = (*held)->update(state, scale);
    if (std::holds_alternative<Reply::Redraw>(reply.kind)) {
      damage_logical((*held)->rect());
    } else if (const auto* damage = std::get_if<Reply::Damage>(&reply.kind)) {
      for (const Rect& r : damage->rects) damage_logical(r);
    }
  }

  sync_tip(state, saw_events, changed);
  synced_ = true;
}

// Damages the controls of each parameter whose mark differs from the one last recorded. A
// parameter past the end of the recorded list counts as changed: with two marks recorded and three
// now, the controls of parameter 2 are damaged even if the first two match.
void EditorView::sync_indications(const EditorState& state) {
  const std::span<const ControlMark> now = state.indications();
  if (std::ranges::equal(now, drawn_indications_)) return;
  for (std::uint32_t param = 0; param < now.size(); ++param) {
    if (param < drawn_indications_.size() && now[param] == drawn_indications_[param]) continue;
    for (const ControlId control : state.param_controls(param)) compositor_.damage_control(control);
  }
  drawn_indications_.assign(now.begin(), now.end());
}

// Works in two stages: flash_ follows the state's text and holds its expiry time, then
// flash_label_ follows flash_ and is what show_panels draws.
void EditorView::sync_flash(const EditorState& state) {
  const std::optional<std::string>& text = state.presets().flash;
  if (!text) {
    flash_.reset();
  } else if (!flash_ || flash_->text != *text) {
    // The expiry is set only when the text is new or different, so repeated syncs with the same
    // message do not prolong it.
    flash_ = FlashRecord{*text, now_ + FLASH_MS};
  }
  // With a preset field no separate label is made, though flash_ is still kept up to date.
  if (has_preset_field_) return;
  const float scale = compositor_.scale();
  const bool current = flash_ ? flash_label_ && flash_label_->text == flash_->text && flash_label_->scale == scale
                              : !flash_label_;
  if (current) return;
  flash_label_.reset();
  // The control id 0 is a filler: show_panels reads only the text and the scale of this record.
  if (flash_) flash_label_ = TipRecord{flash_->text, 0, scale};
  show_panels();
}

void EditorView::sync_highlight() {
  const Highlight now{gestures_.hovered(), gestures_.pressed(), gestures_.focused()};
  // Both the control that lost a role and the one that gained it are damaged. When the hover moves
  // from control 3 to control 5, both are redrawn; when it leaves all controls, only the old one
  // is.
  const auto redraw = [&](std::optional<ControlId> was, std::optional<ControlId> is) {
    if (was == is) return;
    if (was) compositor_.damage_control(*was);
    if (is) compositor_.damage_control(*is);
  };
  redraw(drawn_highlight_.hovered, now.hovered);
  redraw(drawn_highlight_.pressed, now.pressed);
  redraw(drawn_highlight_.focused, now.focused);
  drawn_highlight_ = now;
}

// Chooses the control to describe: none while a panel is open, else the dragged one, else the
// dwelt-on one if it is still hovered. The tooltip is then rebuilt only if its control, scale or
// text changed.
void EditorView::sync_tip(const EditorState& state, bool saw_events, std::span<const ControlId> changed_widgets) {
  std::optional<ControlId> described;
  if (panels_.empty()) {
    if (drag_) {
      described = drag_;
    } else if (dwell_ && gestures_.hovered() == dwell_) {
      described = dwell_;
    }
  }
  if (!described) {
    if (tip_) {
      tip_.reset();
      show_tip(state.layout());
    }
    return;
  }
  const float scale = compositor_.scale();
  const bool widget_changed = std::ranges::find(changed_widgets, *described) != changed_widgets.end();
  // Skips building the description when nothing seen in this sync could have altered it.
  if (tip_ && tip_->control == *described && tip_->scale == scale && !saw_events && !widget_changed) return;
  std::optional<std::string> text = state.describe(*described);
  if (!text) {
    if (tip_) {
      tip_.reset();
      show_tip(state.layout());
    }
    return;
  }
  // An event may concern another parameter, so an unchanged text keeps the present tooltip.
  if (tip_ && tip_->control == *described && tip_->scale == scale && tip_->text == *text) return;
  tip_ = TipRecord{std::move(*text), *described, scale};
  show_tip(state.layout());
}

// Makes the compositor's top layer match tip_. The tip's control id is used as an index into the
// layout's controls, so it must come from this layout.
void EditorView::show_tip(const Layout& layout) {
  if (!tip_) {
    if (compositor_.has_top()) compositor_.set_top(nullptr);
    return;
  }
  const Rect& anchor = layout.controls[tip_->control].rect;
  compositor_.set_top(std::make_unique<Tip>(tip_->text, anchor, *lettering_, layout.size, tip_->scale));
}

void EditorView::sync_pages(const EditorState& state) {
  const Layout& layout = state.layout();
  const std::span<const std::uint16_t> pages = state.pages();
  // Group numbers are cast to 16 bits below. 65536 groups still fit, as they are numbered 0 to
  // 65535.
  if (layout.page_groups.size() > std::size_t{UINT16_MAX} + 1) stop("page groups fit u16");
  for (std::size_t g = 0; g < layout.page_groups.size() && g < pages.size(); ++g) {
    const auto group = static_cast<std::uint16_t>(g);
    if (compositor_.shown_pages()[g] == pages[g]) continue;
    compositor_.show_page(group, pages[g]);
    // The tabs are damaged as well, since which of them is selected has changed with the page.
    for (const Control* tab : layout.tabs(group)) compositor_.damage_control(tab->id);
  }
  gestures_.set_shown_pages(layout, compositor_.shown_pages());
}

// Tests for the changes sync would pick up without consuming any of them, so asking repeatedly is
// harmless. The flash test mirrors sync_flash: a text appeared, changed or went away.
bool EditorView::needs_sync(const EditorState& state) const {
  const std::optional<std::string>& flash = state.presets().flash;
  const bool flash_differs = flash ? !flash_ || flash_->text != *flash : flash_.has_value();
  return !synced_ || state.view_events_pending() || state.pages_changed() || state.theme() != theme_ ||
         flash_differs || !std::ranges::equal(state.indications(), drawn_indications_);
}

}  // namespace quillframe
