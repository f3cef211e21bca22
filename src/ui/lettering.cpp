/*
 * Gives each thread one lazily built text context, a font face plus a glyph cache that is lent to
 * one user at a time.
 */
#include "ui/lettering.h"

#include "assets/fonts.h"
#include "base/diagnostic.h"

namespace quillframe {

Lettering::Lettering()
    : face_(std::make_shared<const Face>(JOST_MEDIUM, 0)), text_(SharedCell<Text>::make()) {}

SharedCell<Text>::Borrow Lettering::text() const {
  std::optional<SharedCell<Text>::Borrow> held = text_.try_borrow();
  if (!held) stop("the glyph cache is used from inside another use of it");
  return std::move(*held);
}

const Lettering& lettering() {
  thread_local const Lettering context;
  return context;
}

}  // namespace quillframe
