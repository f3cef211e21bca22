#pragma once
// List: the editor's one scrolling list of one-line rows in a rounded box (drop-down menus,
// context menus, folder lists). It highlights the row under the pointer, keeps an active row
// that the keyboard moves, scrolls by wheel, paging and a draggable bar, and hands a clicked
// row or Enter to its owner's choose action.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "editor/panels/list_geometry.h"
#include "editor/panels/panel.h"
#include "ui/colour.h"
#include "ui/lettering.h"
#include "ui/pointer.h"

namespace quillframe {

class List final : public Panel {
 public:
  using Choose = std::function<Reply(std::size_t row, EditorState& state)>;
  // Draws a row's icon into its box, in the theme colour the row's mark names.
  using Icon = std::function<void(Pixmap&, const Rect& box, std::size_t row, Colour colour, const Transform&)>;

  // No active, hovered or pressed row, no marks, no icons, scrolled to the top. The text
  // context is this thread's.
  List(Rect rect, std::vector<std::string> items, Choose choose);

  // A row beyond the items counts as none.
  void set_active(std::optional<std::size_t> row);
  // Held to 0 .. the overflow; NaN gives 0.
  void set_scroll(float scroll);
  // One mark per row, possibly fewer (a missing mark is 0); a mark is a theme slot, and one
  // that names no slot stops the program.
  void set_marks(std::vector<std::uint8_t> marks);
  void set_icon(Icon icon);

  std::optional<std::size_t> active() const { return active_; }
  std::optional<std::size_t> hovered() const { return hover_.hot(); }
  std::optional<std::size_t> pressed() const { return pressed_; }
  float scroll() const { return scroll_; }
  std::span<const std::string> items() const { return items_; }
  ListGeometry geometry() const { return ListGeometry::of(rect_, items_.size(), scroll_); }

  // Fills the plain (square-cornered) rect.
  static void fill(Pixmap& target, const Rect& rect, Colour colour, const Transform& transform);

  Rect rect() const override { return rect_; }
  void draw(Pixmap& target, const Transform& transform) override;
  CursorShape cursor(Point point) const override;
  Reply input(const RawInput& input, EditorState& state) override;
  std::optional<Rect> opaque() const override;

 private:
  struct Drag {
    float start_y = 0;
    float start_scroll = 0;
  };

  std::uint8_t mark(std::size_t row) const;
  void draw_row(Pixmap& target, const Transform& transform, const ListGeometry& g, std::size_t row);

  Reply press(Point p);
  Reply release(Point p, EditorState& state);
  Reply move(Point p);
  Reply wheel(float lines);
  Reply key(const RawKey& key, EditorState& state);
  // The active row a navigation key moves to; nothing for any other key.
  std::optional<std::size_t> navigate(Key key) const;
  Reply choose(std::size_t row, EditorState& state);

  Rect rect_;
  std::vector<std::string> items_;
  Choose choose_;
  const Lettering* lettering_;
  std::optional<std::size_t> active_;
  HotItem hover_;
  std::optional<std::size_t> pressed_;
  std::vector<std::uint8_t> marks_;
  Icon icon_;
  float scroll_ = 0;
  std::optional<Drag> drag_;
};

}  // namespace quillframe
