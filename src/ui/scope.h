#pragma once
// Scope: an oscilloscope trace of the samples its owner shares with it, spread over the width,
// with ±range filling the height, and an optional centre line over the trace.

#include <vector>

#include "base/shared_cell.h"
#include "ui/scope_style.h"
#include "ui/widget.h"

namespace quillframe {

using SharedSamples = SharedCell<std::vector<float>>;

class Scope final : public Widget {
 public:
  // A negative or NaN range in the style stops the program when the scope draws samples.
  explicit Scope(const ScopeStyle& style = {}, SharedSamples samples = SharedSamples::make());

  // The samples drawn; whoever feeds the scope writes them here.
  const SharedSamples& samples() const { return samples_; }
  const ScopeStyle& style() const { return style_; }

  // Draws the trace (a flat line without samples, nothing for a single one) and the centre
  // line; the control state is not used.
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override;

 private:
  SharedSamples samples_;
  ScopeStyle style_;
};

}  // namespace quillframe
