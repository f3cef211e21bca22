/*
 * Turns a failed borrow of a shared panel into a program stop, so callers need no check.
 */
#include "editor/panels/drawn_panel.h"

#include "base/diagnostic.h"

namespace quillframe {

SharedPanel::Borrow use_panel(const SharedPanel& panel) {
  std::optional<SharedPanel::Borrow> held = panel.try_borrow();
  if (!held) stop("a panel is used while it is in use");
  return std::move(*held);
}

}  // namespace quillframe
