#pragma once
// PresetField: the widget of a preset control: the current preset's name (or a flash message)
// between two step arrows, with "*" when the values were changed since it was loaded or saved.
// It only draws; stepping and browsing reach the session through the editor's requests.

#include <optional>
#include <string>

#include "editor/editor_widget.h"
#include "ui/colour.h"
#include "ui/lettering.h"

namespace quillframe {

// What the field shows of the session: its name and flash text.
struct FieldText {
  std::optional<std::string> name;
  std::optional<std::string> flash;
  friend bool operator==(const FieldText&, const FieldText&) = default;
};

class PresetField final : public EditorWidget {
 public:
  static constexpr float TEXT_SIZE = 11;

  explicit PresetField(const Lettering& lettering) : lettering_(&lettering) {}

  // Copies the session's name, flash and modified flag; true when any of them changed.
  bool update(const EditorState& state) override;
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;

  const FieldText& text() const { return text_; }
  bool modified() const { return modified_; }
  // The words drawn: the flash text, else the name, else "Init".
  std::string shown() const;

 private:
  const Lettering* lettering_;
  FieldText text_;
  bool modified_ = false;
};

// A step arrow: a chevron stroked 1.2 wide pointing right (direction 1) or left (-1).
void preset_arrow(Pixmap& target, const Transform& transform, Colour colour, Point centre, float direction);

}  // namespace quillframe
