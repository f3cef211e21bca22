// The drawing helpers panels share: the close cross's geometry, centring over an owner inside
// the bounds, and what the outline, dots, labels and buttons leave in the pixels.

#include "editor/panels/dialog_drawing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "editor/canvas_fixture.h"
#include "editor/panels/theme.h"
#include "base/utf8.h"
#include "ui/lettering.h"

namespace quillframe {
namespace {

using test::Canvas;
using test::CLEAR;
using test::opaque;
using test::vivid_theme;

TEST(DrawClose, TheArmIsAFifthOfTheShorterSideAndAtLeast2_5) {
  struct Case {
    Rect rect;
    float arm;
  };
  const std::vector<Case> cases{
      {{0, 0, 20, 20}, 4}, {{0, 0, 10, 10}, 2.5f}, {{0, 0, 40, 15}, 3}, {{0, 0, 0, 0}, 2.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.rect.width << " x " << c.rect.height);
    EXPECT_FLOAT_EQ(theme::close_arm(c.rect), c.arm);
  }
}

TEST(DrawClose, TheCrossRunsCornerToCornerAroundTheCentre) {
  const Path cross = theme::close_cross({10, 20, 20, 20});
  using K = PathOp::Kind;
  const std::vector<PathOp> expected{
      {K::Move, {16, 26}}, {K::Line, {24, 34}}, {K::Move, {24, 26}}, {K::Line, {16, 34}}};
  EXPECT_EQ(std::vector<PathOp>(cross.ops().begin(), cross.ops().end()), expected);
}

TEST(DrawClose, HotFillsTheHoverBoxAndStrokesInTextElseMuted) {
  const Theme vivid = vivid_theme();
  theme::with(vivid, [&] {
    for (const bool hot : {false, true}) {
      SCOPED_TRACE(hot ? "hot" : "idle");
      Canvas canvas({20, 20}, 4);
      theme::draw_close(canvas.pixmap, {0, 0, 20, 20}, hot, canvas.transform());
      EXPECT_EQ(canvas.at(10, 10), opaque(vivid[hot ? Theme::TEXT : Theme::MUTED]));
      // Away from the cross: the hover fill, or nothing.
      EXPECT_EQ(canvas.at(10, 2), hot ? opaque(vivid[Theme::HOVER]) : CLEAR);
      // Past the arm's end nothing of the cross is drawn.
      EXPECT_EQ(canvas.at(4.5f, 4.5f), hot ? opaque(vivid[Theme::HOVER]) : CLEAR);
    }
  });
}

TEST(CentredOver, CentresOnWholePixelsKeepingTwoPixelsFromTheEdges) {
  struct Case {
    const char* what;
    Rect owner;
    Size size;
    Size bounds;
    Rect expected;
  };
  const std::vector<Case> cases{
      {"in the open", {100, 40, 50, 20}, {80, 30}, {1290, 150}, {85, 35, 80, 30}},
      {"halves away from zero", {100, 40, 51, 21}, {80, 30}, {1290, 150}, {86, 36, 80, 30}},
      {"near the right edge", {1250, 10, 30, 20}, {300, 100}, {1290, 150}, {988, 2, 300, 100}},
      {"near the left and top edges", {0, 0, 10, 10}, {100, 60}, {1290, 150}, {2, 2, 100, 60}},
      {"near the bottom edge", {10, 140, 10, 10}, {20, 40}, {1290, 150}, {5, 108, 20, 40}},
      {"an area narrower than the size plus 4", {50, 10, 10, 10}, {300, 20}, {302, 150}, {2, 5, 300, 20}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dialog::centred_over(c.owner, c.size, c.bounds), c.expected);
  }
}

TEST(OutlineIn, TheLineLiesJustInsideTheRect) {
  const Colour magenta = Colour::from_bytes(255, 0, 255);
  for (const float scale : {1.0f, 2.0f}) {
    SCOPED_TRACE(::testing::Message() << "scale " << scale);
    Canvas canvas({40, 40}, scale);
    dialog::outline_in(canvas.pixmap, {10, 10, 20, 20}, magenta, canvas.transform(), 1 / scale);
    const float pixel = 1 / scale;
    // The first physical row and column inside the rect carry the whole line.
    EXPECT_EQ(canvas.at(20, 10), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(canvas.at(10, 20), (Pixel{255, 0, 255, 255}));
    EXPECT_EQ(canvas.at(30 - pixel, 20), (Pixel{255, 0, 255, 255}));
    // Outside and further in, nothing.
    EXPECT_EQ(canvas.at(20, 10 - pixel), CLEAR);
    EXPECT_EQ(canvas.at(30, 20), CLEAR);
    EXPECT_EQ(canvas.at(20, 10 + pixel), CLEAR);
  }
}

TEST(Dots, ThreeDiscsFourPixelsApart) {
  Canvas canvas({30, 10}, 4);
  dialog::dots(canvas.pixmap, Colour{1, 1, 1, 1}, canvas.transform(), {15, 5});
  for (const float x : {11.0f, 15.0f, 19.0f}) EXPECT_EQ(canvas.at(x, 5).a, 255) << x;
  for (const float x : {13.0f, 17.0f, 9.5f, 20.5f}) EXPECT_EQ(canvas.at(x, 5), CLEAR) << x;
  EXPECT_EQ(canvas.at(15, 6.5f), CLEAR);
}

// The columns of a pixmap where the pixel has any green (the vivid theme's text colour).
struct Ink {
  int left = -1;
  int right = -1;
};

Ink green_ink(const Pixmap& pixmap) {
  Ink ink;
  PixelAccess pixels(pixmap);
  for (int y = 0; y < pixels.height(); ++y) {
    for (int x = 0; x < pixels.width(); ++x) {
      if (pixels.get(x, y).g == 0) continue;
      if (ink.left < 0 || x < ink.left) ink.left = x;
      ink.right = std::max(ink.right, x);
    }
  }
  return ink;
}

TEST(Label, DrawsFromXClippedToTheRectAndGivesThePenAfterIt) {
  const Lettering& lettering = quillframe::lettering();
  const float width = lettering.text()->width(lettering.face(), "Folder", dialog::LABEL_SIZE, 1);
  Canvas canvas({200, 40}, 1);
  const Rect rect{10, 10, 100, 20};
  const float pen = dialog::label(lettering, canvas.pixmap, "Folder", rect, 20, Colour{0, 1, 0, 1}, canvas.transform());
  EXPECT_FLOAT_EQ(pen, 20 + width);
  const Ink ink = green_ink(canvas.pixmap);
  EXPECT_GE(ink.left, 20);
  EXPECT_LE(ink.right, static_cast<int>(20 + width) + 1);

  // A rect that ends inside the text cuts it there, but the pen still goes to its end.
  Canvas clipped({200, 40}, 1);
  const float clipped_pen =
      dialog::label(lettering, clipped.pixmap, "Folder", {10, 10, 20, 20}, 20, Colour{0, 1, 0, 1}, clipped.transform());
  EXPECT_FLOAT_EQ(clipped_pen, 20 + width);
  EXPECT_LT(green_ink(clipped.pixmap).right, 30);
}

TEST(Label, IsCentredVerticallyByTheLineMetrics) {
  const Lettering& lettering = quillframe::lettering();
  const LineMetrics m = lettering.face().line_metrics(11);
  EXPECT_FLOAT_EQ(dialog::centred_baseline(lettering, {0, 10, 50, 20}, 11), 20 + (m.ascent + m.descent) / 2);
}

TEST(Button, DefaultAndHotFillsUnderAOnePixelOutlineAndACentredCaption) {
  Theme vivid = vivid_theme();
  vivid[Theme::HOVER] = {0, 0, 255, 128};  // translucent, so that hot over default shows both
  theme::with(vivid, [&] {
    const Rect rect{20, 10, 72, 22};
    struct Case {
      bool hot, is_default;
      Pixel fill;
    };
    const std::vector<Case> cases{
        {false, false, CLEAR},
        {false, true, {255, 0, 0, 255}},
        {true, false, {0, 0, 128, 128}},
        {true, true, {127, 0, 128, 255}},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "hot " << c.hot << ", default " << c.is_default);
      Canvas canvas({120, 40}, 2);
      dialog::button(quillframe::lettering(), canvas.pixmap, "Save", rect, c.hot, c.is_default, canvas.transform());
      const Pixel inside = canvas.at(24, 12);
      EXPECT_NEAR(inside.r, c.fill.r, 1);
      EXPECT_NEAR(inside.b, c.fill.b, 1);
      EXPECT_NEAR(inside.a, c.fill.a, 1);
      // The outline: one physical pixel on the rect's top edge, nothing above it.
      EXPECT_EQ(canvas.at(56, 10), (Pixel{255, 0, 255, 255}));
      EXPECT_EQ(canvas.at(56, 9.5f), CLEAR);
    }
    Canvas canvas({120, 40}, 2);
    dialog::button(quillframe::lettering(), canvas.pixmap, "Save", rect, false, false, canvas.transform());
    // The ink of the caption sits in the middle: its margins differ by no more than a glyph's
    // side bearings (a pixel or two at scale 2).
    const Ink ink = green_ink(canvas.pixmap);
    const int left_margin = ink.left - 40;
    const int right_margin = (92 * 2 - 1) - ink.right;
    EXPECT_NEAR(left_margin, right_margin, 3);
  });
}

float label_width(std::string_view text) {
  return lettering().text()->width(lettering().face(), text, dialog::LABEL_SIZE, 1);
}

TEST(Wrap, BreaksAtSpacesKeepsEveryWordAndEndsInAnEllipsisOnlyWhenCut) {
  const std::string text = "\"a:b and a rather long name\" can't be a preset name (no / \\ : or leading dot)";
  const std::vector<std::string> lines = dialog::wrap(lettering(), text, 120, 6);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (const std::string& line : lines) {
    EXPECT_LE(label_width(line), 120) << line;
    joined += (joined.empty() ? "" : " ") + line;
  }
  EXPECT_EQ(joined, text) << "the whole text, nothing cut";
  const std::vector<std::string> two = dialog::wrap(lettering(), text, 120, 2);
  ASSERT_EQ(two.size(), 2u);
  EXPECT_TRUE(two.back().ends_with("\u2026")) << two.back();
  EXPECT_LE(label_width(two.back()), 120);
  EXPECT_EQ(dialog::wrap(lettering(), "short", 120, 2), std::vector<std::string>{"short"});
  // A word wider than a line is broken between characters, never inside one.
  const std::vector<std::string> long_word = dialog::wrap(lettering(), std::string(40, 'W') + "\u00e9", 60, 10);
  for (const std::string& line : long_word) EXPECT_TRUE(is_valid_utf8(line)) << line;
}

TEST(Fit, KeepsWhatFitsAndEndsTheRestInAnEllipsis) {
  EXPECT_EQ(dialog::fit(lettering(), "Pad", 100), "Pad");
  const std::string cut = dialog::fit(lettering(), "A folder with a rather long name", 60);
  EXPECT_TRUE(cut.ends_with("\u2026")) << cut;
  EXPECT_LE(label_width(cut), 60);
  EXPECT_TRUE(std::string("A folder with a rather long name").starts_with(cut.substr(0, cut.size() - 3)));
}

}  // namespace
}  // namespace quillframe
