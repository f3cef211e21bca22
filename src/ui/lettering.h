#pragma once
// Lettering: this thread's text context, the face over the compiled-in Jost Medium font (id 0)
// and one glyph cache shared by every panel, list, menu and tooltip that draws or measures text.

#include <memory>

#include "base/shared_cell.h"
#include "ui/face.h"
#include "ui/text.h"

namespace quillframe {

class Lettering {
 public:
  Lettering();

  const Face& face() const { return *face_; }
  std::shared_ptr<const Face> shared_face() const { return face_; }

  // The glyph cache for one use. Using it again before that use ends (from inside a draw that
  // holds it) is a programming error that stops the program.
  SharedCell<Text>::Borrow text() const;

 private:
  std::shared_ptr<const Face> face_;
  SharedCell<Text> text_;
};

// This thread's lettering, made on first use and kept for the thread's life.
const Lettering& lettering();

}  // namespace quillframe
