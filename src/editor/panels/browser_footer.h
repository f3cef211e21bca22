#pragma once
// The preset browser's footer: its actions left to right (Export, Import and Share when the
// window has the services for them, then Random, Init, Save and Save As…), where each button
// lies, which one the pointer is over, and the status line beside them.

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

#include "editor/panels/browser_geometry.h"
#include "ui/lettering.h"
#include "ui/pixmap.h"
#include "ui/pointer.h"
#include "ui/transform.h"

namespace quillframe {

class PresetIo;

enum class BrowserAction { Export, Import, Share, Random, Init, Save, SaveAs };

std::string_view label_of(BrowserAction action);

class BrowserFooter {
 public:
  BrowserFooter(const BrowserGeometry& geometry, const PresetIo* io, const Lettering& lettering);

  const std::vector<BrowserAction>& actions() const { return actions_; }
  // Where a button lies; an empty rect for an index beyond the buttons.
  Rect button(std::size_t index) const;
  // The button under a point.
  std::optional<std::size_t> at(Point p) const;
  // Follows the pointer: the buttons whose look changed.
  std::vector<Rect> track(Point p) { return hot_.track(buttons_, p); }

  // The buttons, and the status text (when there is one) left of them.
  void draw(Pixmap& target, const Transform& transform, const std::optional<std::string>& status) const;

 private:
  BrowserGeometry geometry_;
  const Lettering* lettering_;
  std::vector<BrowserAction> actions_;
  std::vector<Rect> buttons_;
  HotItem hot_;
};

}  // namespace quillframe
