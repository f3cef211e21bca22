/*
 * Prepares the telemetry store for a layout, with one meter state per meter control in layout
 * order and a flag set if there is any scope.
 */
#include "editor/live.h"

namespace quillframe {

Live::Live(const Layout& layout) {
  for (const Control& control : layout.controls) {
    if (control.kind.code == KindCode::Meter) meters.push_back({control.id, {}, 0});
    if (control.kind.code == KindCode::Scope) has_scope = true;
  }
}

}  // namespace quillframe
