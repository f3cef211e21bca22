#pragma once
// LiveScope: a scope control's drawing in the editor. On each update it copies the editor's
// current scope window into its scope, when a new one was shown.

#include <cstdint>
#include <optional>

#include "editor/editor_widget.h"
#include "ui/scope.h"

namespace quillframe {

class LiveScope final : public EditorWidget {
 public:
  // The scope draws in the editor's scope style.
  explicit LiveScope(const EditorState& state);

  bool update(const EditorState& state) override;
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;

  const Scope& scope() const { return scope_; }

 private:
  std::optional<std::uint64_t> copied_;  // the scope counter last copied
  Scope scope_;
};

}  // namespace quillframe
