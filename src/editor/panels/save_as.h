#pragma once
// SaveAs: the dialog that asks for a preset's name and folder. The name is a text field (or the
// window's text prompt), the folder a box that opens a list of "Uncategorised" and the folders;
// the save callback does the work, and a failure it reports stays shown in the dialog.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"
#include "editor/panels/confirm.h"
#include "editor/panels/dialog_drawing.h"
#include "editor/panels/text_field.h"
#include "ui/lettering.h"

namespace quillframe {

// The folder chosen in a save-as dialog (none: the top level), shared with its folder list.
using FolderCell = std::shared_ptr<std::optional<std::string>>;

class SaveAs final : public Panel {
 public:
  using OnSave = std::function<Result<Reply>(const std::string& name, const std::optional<std::string>& folder,
                                             EditorState& state)>;

  static constexpr Size SIZE{280, 130};
  static constexpr std::size_t MAX_FOLDER_ROWS = 8;

  SaveAs(Rect rect, std::string_view name, std::vector<std::string> folders, FolderCell folder, Size bounds,
         OnSave on_save);

  // Shown from the start, as after a failed save: whole, wrapped below the folder box, the
  // dialog growing downwards when it needs more than the two lines there are room for.
  void set_error(std::string error);
  const std::optional<std::string>& error() const { return error_; }
  const TextField& name() const { return name_; }
  const std::optional<std::string>& folder() const { return *folder_; }
  const std::vector<std::string>& folders() const { return folders_; }

  Rect name_rect() const;
  Rect folder_rect() const;

  Reply save(EditorState& state);
  Reply folder_list(EditorState& state);

  Rect rect() const override { return rect_; }
  void draw(Pixmap& target, const Transform& transform) override;
  CursorShape cursor(Point point) const override;
  Reply input(const RawInput& input, EditorState& state) override;
  std::optional<Rect> opaque() const override { return dialog::inside_corners(rect_); }
  bool takes_text() const override { return name_.takes_text(); }
  Reply poll(EditorState& state) override;

 private:
  // Where the error's lines go: below the folder box, above the buttons.
  Rect error_rect() const;

  Rect rect_;
  float base_height_;
  TextField name_;
  bool asked_ = false;
  std::optional<std::string> error_;
  std::vector<std::string> folders_;
  FolderCell folder_;
  OnSave on_save_;
  Size bounds_;
  const Lettering* lettering_;
  HotItem hot_;
};

}  // namespace quillframe
