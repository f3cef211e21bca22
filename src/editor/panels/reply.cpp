/*
 * Ranks two replies to fold them into one, keeping exact rects only when both are damages.
 */
#include "editor/panels/reply.h"

#include <utility>

#include "editor/panels/panel.h"

namespace quillframe {

bool Reply::changes_stack() const {
  return std::holds_alternative<Close>(kind) || std::holds_alternative<Open>(kind) ||
         std::holds_alternative<Replace>(kind);
}

Reply Reply::combine(Reply first, Reply second) {
  if (first.changes_stack()) return first;
  // An empty first reply yields to the second whatever it is, so two empty ones stay empty.
  if (std::holds_alternative<None>(first.kind) || second.changes_stack()) return second;
  if (std::holds_alternative<None>(second.kind)) return first;
  auto* a = std::get_if<Damage>(&first.kind);
  auto* b = std::get_if<Damage>(&second.kind);
  if (a && b) {
    // Rects are appended without merging: two and one give three.
    a->rects.insert(a->rects.end(), b->rects.begin(), b->rects.end());
    return first;
  }
  return redraw();
}

}  // namespace quillframe
