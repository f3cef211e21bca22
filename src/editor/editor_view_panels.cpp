// The editor view's panel stack: panels open bottom to top, each drawn as an overlay of the
// compositor above the flash label; the top one takes the input and its replies open, replace
// or close panels and damage what they changed.

#include "editor/editor_view.h"

#include <utility>
#include <variant>

#include "base/diagnostic.h"
#include "base/overloaded.h"
#include "editor/tip.h"

namespace quillframe {

// A null panel is ignored here, while push_panel stops the program on one.
void EditorView::open(EditorState& state, std::unique_ptr<Panel> panel) {
  if (panel) open_panel(state, std::move(panel));
}

// Only the first panel takes the pointer away from the controls. A gesture in progress is
// cancelled, the recogniser is told that the pointer left, and what both steps queued is
// dispatched before the panel goes on the stack. Later panels skip this because the controls have
// already been released. push_panel clears tip_, so the show_tip call at the end removes a tooltip
// still on screen.
void EditorView::open_panel(EditorState& state, std::unique_ptr<Panel> panel) {
  if (panels_.empty()) {
    gestures_.cancel(queue_);
    gestures_.handle(state.layout(), RawInput{RawLeave{}, now_}, queue_);
    dispatch(state);
    dwell_.reset();
    drag_.reset();
  }
  push_panel(std::move(panel));
  show_tip(state.layout());
}

// Keeps panels_ and the compositor's overlays in step: one overlay per panel, in the same order,
// both sharing the panel. Clearing synced_ makes needs_sync report true until the next sync.
void EditorView::push_panel(std::unique_ptr<Panel> panel) {
  if (!panel) stop("an editor panel is null");
  synced_ = false;
  SharedPanel shared = share_panel(std::move(panel));
  compositor_.push_overlay(std::make_unique<panel::Drawn>(shared, theme_[Theme::BACKGROUND].a == 255));
  panels_.push_back(std::move(shared));
  tip_.reset();
}

void EditorView::close_top_panel() {
  // Without this guard, pop_overlay could take away the flash label, which lies below the panels
  // in the same overlay list.
  if (panels_.empty()) return;
  panels_.pop_back();
  synced_ = false;
  tip_.reset();
  compositor_.pop_overlay();
  compositor_.set_top(nullptr);
}

void EditorView::dismiss_top_panel(EditorState& state) {
  if (panels_.empty()) return;
  // This copy shares the panel, so it stays alive through its dismissed call and until the
  // function returns, even after the stack lets go of it.
  SharedPanel top = panels_.back();
  (*use_panel(top))->dismissed(state);
  close_top_panel();
}

// Rebuilds the whole overlay list from flash_label_ and panels_. The label goes first, so every
// panel covers it and the last overlay is still the top panel's, as close_top_panel expects.
void EditorView::show_panels() {
  OverlayList overlays;
  if (flash_label_) {
    overlays.push_back(std::make_unique<Tip>(
        Tip::flash(flash_label_->text, *lettering_, layout_->size, flash_label_->scale)));
  }
  for (const SharedPanel& panel : panels_) {
    overlays.push_back(std::make_unique<panel::Drawn>(panel, theme_[Theme::BACKGROUND].a == 255));
  }
  compositor_.set_overlays(std::move(overlays));
}

void EditorView::damage_logical(const Rect& rect) { compositor_.damage(rect.to_physical(compositor_.scale())); }

void EditorView::apply_reply(EditorState& state, const Rect& rect, Reply reply) {
  std::visit(Overloaded{
                 [](Reply::None&) {},
                 [&](Reply::Redraw&) {
                   damage_logical(rect);
                   // The top panel's present rect is damaged besides the rect passed in, which
                   // covers a panel that lies elsewhere than that rect.
                   if (!panels_.empty()) damage_logical((*use_panel(panels_.back()))->rect());
                 },
                 [&](Reply::Damage& d) {
                   for (const Rect& r : d.rects) damage_logical(r);
                 },
                 [&](Reply::Close&) { close_top_panel(); },
                 [&](Reply::Open& o) {
                   damage_logical(rect);
                   push_panel(std::move(o.panel));
                   show_tip(state.layout());
                 },
                 [&](Reply::Replace& r) {
                   // The old panel has to go before the new one is pushed, or the close would
                   // remove the new one. The depth of the stack stays the same, and dismissed is
                   // not called on the replaced panel.
                   close_top_panel();
                   push_panel(std::move(r.panel));
                   show_tip(state.layout());
                 },
             },
             reply.kind);
}

const Panel* EditorView::top_panel() const { return panels_.empty() ? nullptr : use_panel(panels_.back())->get(); }

bool EditorView::takes_text() const { return !panels_.empty() && (*use_panel(panels_.back()))->takes_text(); }

}  // namespace quillframe
