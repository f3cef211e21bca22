// Replies combine as the panel stack needs; the theme's defaults and the current theme.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "editor/panels/panel.h"
#include "editor/panels/reply.h"
#include "editor/panels/theme.h"

namespace quillframe {
namespace {

// Checks how two Reply values merge, what a Panel answers by default, and the theme's colours,
// scope and legibility. This panel overrides just what it needs to be built, so its remaining
// answers come from the base class; the reply test also opens one and follows it by address. The
// last part blends translucent text colours over the panel background before it measures their
// contrast.
class Plain final : public Panel {
 public:
  Rect rect() const override { return {1, 2, 3, 4}; }
  void draw(Pixmap&, const Transform&) override {}
  CursorShape cursor(Point) const override { return CursorShape::Arrow; }
  Reply input(const RawInput&, EditorState&) override { return Reply::none(); }
};

// Null unless the reply is damage. The pointer leads into r, so it may be used on a temporary only
// within the same expression, as the checks below do.
const std::vector<Rect>* rects(const Reply& r) {
  const auto* damage = std::get_if<Reply::Damage>(&r.kind);
  return damage ? &damage->rects : nullptr;
}

TEST(Reply, CombinesStackChangesFirstAndAddsDamage) {
  const Rect a{1, 1, 1, 1}, b{2, 2, 2, 2};
  EXPECT_EQ(*rects(Reply::combine(Reply::none(), Reply::damage({a}))), std::vector<Rect>{a});
  // Both lists are kept, the first reply's rectangles in front.
  EXPECT_EQ(*rects(Reply::combine(Reply::damage({a}), Reply::damage({b}))), (std::vector<Rect>{a, b}));
  EXPECT_EQ(*rects(Reply::combine(Reply::damage({a}), Reply::none())), std::vector<Rect>{a});
  // A full redraw covers any rectangle, so it swallows the damage on either side.
  EXPECT_TRUE(std::holds_alternative<Reply::Redraw>(Reply::combine(Reply::redraw(), Reply::damage({a})).kind));
  EXPECT_TRUE(std::holds_alternative<Reply::Redraw>(Reply::combine(Reply::damage({a}), Reply::redraw()).kind));
  EXPECT_TRUE(std::holds_alternative<Reply::Close>(Reply::combine(Reply::damage({a}), Reply::close()).kind));
  auto panel = std::make_unique<Plain>();
  // Noted before the move, to show that the very same panel comes out again.
  const Panel* opened = panel.get();
  // Both replies change the stack, so the first one wins and the close is dropped.
  const Reply kept = Reply::combine(Reply::open(std::move(panel)), Reply::close());
  ASSERT_TRUE(std::holds_alternative<Reply::Open>(kept.kind));
  EXPECT_EQ(std::get<Reply::Open>(kept.kind).panel.get(), opened);
}

TEST(Panel, TheDefaultedOperationsDoNothing) {
  Plain panel;
  EXPECT_EQ(panel.opaque(), std::nullopt);
  EXPECT_FALSE(panel.takes_text());
}

TEST(Theme, DefaultsAndTheCurrentThemeOutsideARender) {
  const Theme defaults;
  EXPECT_EQ(defaults[Theme::BACKGROUND], (ThemeColour{24, 24, 27, 255}));
  EXPECT_EQ(defaults[Theme::ACCENT], (ThemeColour{226, 38, 46, 150}));
  EXPECT_EQ(defaults[Theme::THUMB], (ThemeColour{255, 255, 255, 70}));
  EXPECT_EQ(theme::current(), defaults);
  Theme red = defaults;
  red[Theme::TEXT] = {255, 0, 0, 255};
  // Without this flag, a theme::with that never ran its callback would pass, since the check
  // inside would not run either.
  bool ran = false;
  theme::with(red, [&] {
    ran = true;
    EXPECT_EQ(theme::current()[Theme::TEXT], (ThemeColour{255, 0, 0, 255}));
  });
  EXPECT_TRUE(ran);
  EXPECT_EQ(theme::current(), defaults);
}

// The contrast ratio of a colour drawn with its alpha over an opaque background, by the
// relative luminance of sRGB colours.
double contrast_over(const ThemeColour& fore, const ThemeColour& back) {
  // The sRGB curve, straight near black and a power above; it expects 0 to 1, hence the division
  // by 255 in luminance.
  const auto linear = [](double c) { return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
  const auto luminance = [&](double r, double g, double b) {
    return 0.2126 * linear(r / 255) + 0.7152 * linear(g / 255) + 0.0722 * linear(b / 255);
  };
  const double a = fore.a / 255.0;
  // Blends the stored values before they are made linear. For 226 at alpha 150 over 24 that gives
  // 226 * 0.588 + 24 * 0.412, about 143.
  const auto over = [&](double f, double b) { return f * a + b * (1 - a); };
  const double l1 = luminance(over(fore.r, back.r), over(fore.g, back.g), over(fore.b, back.b));
  const double l2 = luminance(back.r, back.g, back.b);
  // The lighter of the two goes on top, so the ratio is at least 1 whichever way round the colours
  // are.
  return (std::max(l1, l2) + 0.05) / (std::min(l1, l2) + 0.05);
}

TEST(Theme, EveryTextColourReadsAtFourAndAHalfToOneOnThePanels) {
  const Theme theme;
  for (const Theme::Slot slot : {Theme::TEXT, Theme::DIM_TEXT, Theme::MUTED, Theme::ERROR}) {
    EXPECT_GE(contrast_over(theme[slot], theme[Theme::BACKGROUND]), 4.5) << slot;
  }
}

}  // namespace
}  // namespace quillframe
