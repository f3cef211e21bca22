// The painter keeps its own copy of the control rectangles (it runs before the product library
// exists): every hole it paints around is a control of the editor's layout, of the same kind.
#include <gtest/gtest.h>

#include <algorithm>

#include "painter/faceplate.h"
#include "painter/panel_layout.h"
#include "quenbury/layout.h"

namespace {

using quenbury::art::Part;
using quillframe::KindCode;

KindCode kind_of(Part part) {
  switch (part) {
    case Part::Knob: return KindCode::Knob;
    case Part::Button: return KindCode::Button;
    case Part::Lever: return KindCode::Toggle;
    case Part::Window: return KindCode::Canvas;
  }
  return KindCode::Canvas;
}

TEST(PanelLayout, PaintsAroundTheEditorsControls) {
  EXPECT_EQ(quenbury::art::FACEPLATE_WIDTH, quenbury::LAYOUT.size.width);
  EXPECT_EQ(quenbury::art::FACEPLATE_HEIGHT, quenbury::LAYOUT.size.height);
  ASSERT_EQ(quenbury::art::CONTROLS.size(), quenbury::CONTROLS.size());
  for (const quenbury::art::PanelControl& painted : quenbury::art::CONTROLS) {
    const auto found = std::find_if(quenbury::CONTROLS.begin(), quenbury::CONTROLS.end(), [&](const auto& c) {
      return c.rect.x == painted.box.x && c.rect.y == painted.box.y && c.rect.width == painted.box.w &&
             c.rect.height == painted.box.h;
    });
    ASSERT_NE(found, quenbury::CONTROLS.end()) << "no control where " << painted.label << " is painted";
    EXPECT_EQ(found->kind.code, kind_of(painted.part)) << found->name;
    // A lever with a printed middle position is a three-way switch.
    if (painted.part == Part::Lever) {
      EXPECT_EQ(found->skin == &quenbury::TOGGLE3, !painted.middle.empty()) << found->name;
    }
  }
}

// A three-way lever's middle legend reads as the lever's own: the word is at least twice as far
// from the next control's printed scale as from its lever's washer, and touches neither.
TEST(PanelLayout, AMiddleLegendSitsByItsOwnLever) {
  using namespace quenbury::art;
  const Lettering lettering;
  int checked = 0;
  for (std::size_t i = 0; i + 1 < CONTROLS.size(); ++i) {
    const PanelControl& lever = CONTROLS[i];
    if (lever.part != Part::Lever || lever.middle.empty()) continue;
    const PanelControl& next = CONTROLS[i + 1];
    const double left = middle_legend_left(lever);
    const double right = left + lettering.width(lever.middle, LEGEND_STYLE);
    const double from_washer = left - (lever.box.cx() + LEVER_WASHER_RADIUS);
    const double next_edge = next.part == Part::Knob ? next.box.cx() - KNOB_SCALE_REACH : next.box.x;
    const double to_next = next_edge - right;
    EXPECT_GT(from_washer, 0) << lever.label;
    EXPECT_GE(to_next, 2 * from_washer) << lever.label << ": " << from_washer << " from its washer, " << to_next
                                        << " from " << next.label;
    ++checked;
  }
  EXPECT_EQ(checked, 1) << "the stereo lever is the one three-way switch";
}

}  // namespace
