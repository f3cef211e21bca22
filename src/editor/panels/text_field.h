#pragma once
// TextField: the editor's one-line text entry (the browser's search box, the rename fields, the
// save-as name). It keeps a caret and a selection counted in characters, scrolls its text
// sideways, pastes from the clipboard, and hands the editing to the window's text prompt when
// there is one. A panel of its own, or embedded in another panel that calls it.

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/panels/panel.h"
#include "editor/panels/prompt.h"
#include "ui/lettering.h"

namespace quillframe {

class TextField final : public Panel {
 public:
  using Commit = std::function<Reply(const std::string& text, EditorState& state)>;

  static constexpr std::size_t MAX_CHARS = 64;
  static constexpr float TEXT_SIZE = 11;
  static constexpr float INSET = 6;  // from the box's left edge to the text

  // The initial text is kept whole and starts selected, so the first character typed replaces it.
  TextField(Rect rect, std::string_view initial, Commit on_commit);

  // Called when the view dismisses the field (Escape, a press outside) without a commit.
  void set_on_dismiss(std::function<void(EditorState&)> on_dismiss) { on_dismiss_ = std::move(on_dismiss); }
  // The message the text prompt shows ("Name" unless set).
  void set_hint(std::string hint) { hint_ = std::move(hint); }
  const std::string& hint() const { return hint_; }

  std::string text() const;
  std::size_t len() const { return chars_.size(); }
  std::size_t caret() const { return caret_; }
  std::size_t anchor() const { return anchor_; }
  float scroll() const { return scroll_; }
  bool native() const { return native_; }
  bool prompting() const { return prompt_.has_value(); }

  // Width of the first i characters (all of them when i is past the end) at the field's scale.
  float x_of(std::size_t i) const;
  // The first 64 characters of the text, all selected.
  void set_text(std::string_view text);
  bool delete_selection();
  // Types one character: control characters are ignored, and so is a character past the limit.
  void insert(char32_t c);
  // Inserts a pasted text, trimmed, its control characters made spaces, cut at the limit.
  void paste(std::string_view text);
  // Hands the editing to the window's text prompt when there is one (and opens it when none is
  // outstanding); false without a prompt service.
  bool ask(EditorState& state);
  // The outstanding prompt's answer, handed over once (the prompt is then forgotten); pending
  // while there is none.
  PromptAnswer take_answer();

  Rect rect() const override { return rect_; }
  void draw(Pixmap& target, const Transform& transform) override;
  CursorShape cursor(Point) const override { return CursorShape::TextBeam; }
  Reply input(const RawInput& input, EditorState& state) override;
  bool takes_text() const override { return !native_; }
  void dismissed(EditorState& state) override {
    if (on_dismiss_) on_dismiss_(state);
  }
  Reply poll(EditorState& state) override;

 private:
  struct Selection {
    std::size_t start = 0;
    std::size_t end = 0;
  };
  Selection selection() const;
  void keep_caret_visible();
  std::size_t nearest_caret(float x) const;
  Reply key(const RawKey& key, EditorState& state);
  // Gives whether the key changed the field (false for the keys it ignores).
  bool edit_key(const RawKey& key, EditorState& state);
  void erase(std::size_t start, std::size_t end);

  Rect rect_;
  std::u32string chars_;
  std::string hint_ = "Name";
  Commit on_commit_;
  std::function<void(EditorState&)> on_dismiss_;
  const Lettering* lettering_;
  std::size_t caret_ = 0;
  std::size_t anchor_ = 0;
  std::optional<Prompt> prompt_;
  float scroll_ = 0;
  float scale_ = 1;
  bool dragging_ = false;
  bool native_ = false;
};

}  // namespace quillframe
