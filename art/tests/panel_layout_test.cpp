// The painter keeps its own copy of the control rectangles (it runs before the product library
// exists): every hole it paints around is a control of the editor's layout, of the same kind.
#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
