#pragma once
// panel::Drawn: the overlay through which the compositor draws an open panel. The view's panel
// stack holds another reference to the same panel; each call holds it in use, so a panel that
// reaches itself through its overlay stops the program instead of corrupting itself.

#include <memory>
#include <optional>

#include "base/shared_cell.h"
#include "editor/panels/panel.h"
#include "ui/overlay.h"

namespace quillframe {

using SharedPanel = SharedCell<std::unique_ptr<Panel>>;

inline SharedPanel share_panel(std::unique_ptr<Panel> panel) { return SharedPanel::make(std::move(panel)); }

// Holds a shared panel in use for one call; stops when it is already in use.
SharedPanel::Borrow use_panel(const SharedPanel& panel);

namespace panel {

class Drawn final : public Overlay {
 public:
  // With `use_opaque` clear the panel's opaque rect is never reported (its pixels are not
  // known to be opaque in the current theme).
  Drawn(SharedPanel panel, bool use_opaque) : panel_(std::move(panel)), use_opaque_(use_opaque) {}

  Rect rect() const override { return (*use_panel(panel_))->rect(); }
  void draw(Pixmap& target, const Transform& transform) override { (*use_panel(panel_))->draw(target, transform); }
  std::optional<Rect> opaque() const override {
    if (!use_opaque_) return std::nullopt;
    return (*use_panel(panel_))->opaque();
  }

 private:
  SharedPanel panel_;
  bool use_opaque_;
};

}  // namespace panel
}  // namespace quillframe
