// Compositor: damage bookkeeping, what a render rebuilds and what it leaves alone, the drawing
// order within a rect, dimming, overlays, the badge and page regions.
#include "ui/compositor.h"

#include <gtest/gtest.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "pixmap_fixture.h"
#include "png_fixture.h"
#include "ui/asset_store.h"
#include "ui/badge.h"
#include "ui/knob.h"
#include "ui/pixel_copy.h"
#include "ui/raster.h"

using namespace quillframe;
using test::inside;
using test::solid_pixmap;

namespace {

constexpr Pixel BLACK{0, 0, 0, 255};
constexpr Pixel WHITE{255, 255, 255, 255};
constexpr Pixel RED{255, 0, 0, 255};
constexpr Pixel GREEN{0, 255, 0, 255};
constexpr Pixel BLUE{0, 0, 255, 255};
// Each channel is at most the alpha of 40, so the value also holds as a premultiplied pixel. No
// widget, overlay or faceplate here paints it, so a pixel that still equals it was not written by
// a render.
constexpr Pixel SENTINEL{10, 20, 30, 40};

// A faceplate whose pixel (x, y) is (x, y, 100, 255) at every scale, so a copied pixel tells
// where it came from; or a solid colour.
class TestFaceplate final : public RasterSource {
 public:
  explicit TestFaceplate(Size size, std::optional<Pixel> solid = std::nullopt) : size_(size), solid_(solid) {}
  Size size() const override { return size_; }
  // A new map entry is a default Pixmap of width 0, which marks a scale that has not been built
  // yet; later calls return the stored one. Map nodes do not move, so a returned reference stays
  // good while other scales are added.
  const Pixmap& faceplate(float scale) override {
    const PixelSize pixels = target_size(size_, scale);
    auto& pixmap = cache_[scale];
    if (pixmap.width() == 0) {
      pixmap = solid_pixmap(static_cast<int>(pixels.width), static_cast<int>(pixels.height), BLACK);
      PixelAccess access(pixmap);
      for (int y = 0; y < access.height(); ++y) {
        for (int x = 0; x < access.width(); ++x) {
          // The casts wrap at 256, so a coordinate identifies its pixel only on targets up to 256
          // pixels a side. The largest one rendered from this faceplate is 120 x 60.
          access.set(x, y, solid_ ? *solid_ : Pixel{static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 100, 255});
        }
      }
    }
    return pixmap;
  }
  static Pixel at(int x, int y) { return {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 100, 255}; }

 private:
  Size size_;
  std::optional<Pixel> solid_;
  std::map<float, Pixmap> cache_;
};

// The rect is in the space that the transform maps to target pixels, so callers pass logical
// units. With antialiasing off a pixel takes the full colour or stays as it was, which lets the
// tests compare pixels exactly. Cairo takes straight alpha here; the colours passed in are opaque,
// so straight and premultiplied values agree.
void fill_rect(Pixmap& target, const Transform& transform, Rect r, Pixel colour) {
  cairo_t* cr = cairo_create(target.surface());
  cairo_set_matrix(cr, &transform);
  cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
  cairo_set_source_rgba(cr, colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, colour.a / 255.0);
  cairo_rectangle(cr, r.x, r.y, r.width, r.height);
  cairo_fill(cr);
  cairo_destroy(cr);
}

// Records its draws; fills its rect grown by `spill` on every side (a stand-in for
// anti-aliased edges, or for a careless widget) with its colour.
struct Draws {
  // Counts draw calls, not renders: one render calls a widget again for each separate damage rect
  // that reaches it. Tests therefore compare the count before and after a step.
  int count = 0;
  Transform last{};
  ControlState state{};
};

class FillWidget final : public Widget {
 public:
  // The widget borrows the Draws pointer, which may be null when a test does not care; when it is
  // set, the record must outlive the widget.
  FillWidget(Pixel colour, Draws* draws, float spill = 0, bool own_dim = false)
      : colour_(colour), draws_(draws), spill_(spill), own_dim_(own_dim) {}
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override {
    // The whole record is replaced, with the new count computed from the old one before the
    // assignment, so the transform and state are those of the latest call.
    if (draws_) *draws_ = {draws_->count + 1, transform, state};
    // The spill is in logical units and goes through the transform with the rect: a spill of 1
    // covers two pixels at scale 2.
    fill_rect(target, transform, {rect.x - spill_, rect.y - spill_, rect.width + 2 * spill_, rect.height + 2 * spill_},
              colour_);
  }
  // True tells the compositor that the widget handles the dimmed state itself, so its pixels are
  // kept as drawn instead of being blended with the background.
  bool draws_dimmed() const override { return own_dim_; }

 private:
  Pixel colour_;
  Draws* draws_;
  float spill_;
  bool own_dim_;
};

class FillOverlay final : public Overlay {
 public:
  // Filling the rect with an opaque colour does not by itself count as cover: the overlay hides
  // controls only through the rect given as opaque, and by default it claims none.
  FillOverlay(Rect rect, Pixel colour, std::optional<Rect> opaque = std::nullopt, int* draws = nullptr)
      : rect_(rect), colour_(colour), opaque_(opaque), draws_(draws) {}
  Rect rect() const override { return rect_; }
  void draw(Pixmap& target, const Transform& transform) override {
    if (draws_) ++*draws_;
    fill_rect(target, transform, rect_, colour_);
  }
  std::optional<Rect> opaque() const override { return opaque_; }

 private:
  Rect rect_;
  Pixel colour_;
  std::optional<Rect> opaque_;
  int* draws_;
};

// A 40 x 20 faceplate with three controls in a row.
constexpr std::array<Control, 3> ROW{{
    {{0, 0, 10, 10}, "left", nullptr, ControlKind::knob(), 0},
    {{10, 0, 10, 10}, "middle", nullptr, ControlKind::knob(), 1},
    {{20, 0, 10, 10}, "right", nullptr, ControlKind::knob(), 2},
}};
// Both this layout and ROW have static storage, so whatever refers to the control array stays
// valid for the compositors built from it.
constexpr Layout ROW_LAYOUT{ROW, {}, {40, 20}};

struct Row {
  // Must stay ahead of the compositor: members are initialised in order, and make() hands the
  // widgets pointers into this array. For the same reason a Row must not be copied or moved, or
  // the widgets would keep writing to the old object.
  std::array<Draws, 3> draws;
  Compositor compositor = make();
  TestFaceplate faceplate{ROW_LAYOUT.size};
  std::vector<ControlState> states = std::vector<ControlState>(3);

  // Can be called again to swap in a compositor with other colours or spill. The new widgets
  // report to the same Draws, so the counts carry on from before.
  Compositor make(std::array<Pixel, 3> colours = {RED, GREEN, BLUE}, float spill = 0) {
    WidgetList widgets;
    for (int i = 0; i < 3; ++i) widgets.push_back(std::make_unique<FillWidget>(colours[i], &draws[i], spill));
    return Compositor::with_widgets(ROW_LAYOUT, std::move(widgets));
  }
  // Sized for the current scale. After set_scale() a test needs a new target, because render()
  // stops on one whose size differs from frame_size().
  Pixmap target() const {
    const PixelSize size = compositor.frame_size();
    return solid_pixmap(static_cast<int>(size.width), static_cast<int>(size.height), SENTINEL);
  }
  std::vector<PixelRect> render(Pixmap& target) {
    // The span is copied out so that the result can still be compared after later calls change the
    // compositor's own list.
    const std::span<const PixelRect> drawn = compositor.render(target, faceplate, states);
    return {drawn.begin(), drawn.end()};
  }
};

// Takes a snapshot, since the compositor's list changes with the next damage or render.
std::vector<PixelRect> pending(const Compositor& c) { return {c.pending().begin(), c.pending().end()}; }

TEST(Damage, ClipsNestsAndKeepsOverlaps) {
  struct Case {
    const char* what;
    std::vector<PixelRect> added;
    std::vector<PixelRect> pending;
  };
  // The frame spans 0..40 by 0..20 with the far edges exclusive. (-5, -5, 10, 10) ends at 5, 5, so
  // (0, 0, 5, 5) is left of it; (40, 0, 5, 5) starts on the edge itself and leaves nothing. A rect
  // that replaces others goes to the end of the list, so survivors come first.
  const std::vector<Case> cases{
      {"partly outside is clipped", {{-5, -5, 10, 10}}, {{0, 0, 5, 5}}},
      {"past the far edges is clipped", {{35, 15, 10, 10}}, {{35, 15, 5, 5}}},
      {"entirely outside is ignored", {{40, 0, 5, 5}, {-5, 0, 5, 5}, {0, 20, 1, 1}}, {}},
      {"empty is ignored", {{3, 3, 0, 4}}, {}},
      {"inside a pending rect changes nothing", {{0, 0, 10, 10}, {2, 2, 3, 3}}, {{0, 0, 10, 10}}},
      {"equal to a pending rect changes nothing", {{1, 1, 4, 4}, {1, 1, 4, 4}}, {{1, 1, 4, 4}}},
      {"containing two replaces both", {{1, 1, 2, 2}, {6, 6, 2, 2}, {20, 0, 2, 2}, {0, 0, 10, 10}},
       {{20, 0, 2, 2}, {0, 0, 10, 10}}},
      {"overlapping rects are both kept", {{0, 0, 10, 10}, {5, 5, 10, 10}}, {{0, 0, 10, 10}, {5, 5, 10, 10}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A Damage starts empty, unlike a new Compositor, so the result comes from the added rects
    // alone.
    Damage damage({40, 20});
    for (const PixelRect& r : c.added) damage.add(r);
    EXPECT_EQ(std::vector<PixelRect>(damage.rects().begin(), damage.rects().end()), c.pending);
  }
}

TEST(Damage, ContainingRectReplacesExactlyTheRectsItHolds) {
  Damage damage({40, 20});
  damage.add({1, 1, 2, 2});
  damage.add({6, 6, 2, 2});
  // Ends at 5, 5: it holds (1, 1, 2, 2), which ends at 3, 3, but not (6, 6, 2, 2), which keeps its
  // place ahead of the new rect.
  damage.add({0, 0, 5, 5});
  EXPECT_EQ(std::vector<PixelRect>(damage.rects().begin(), damage.rects().end()),
            (std::vector<PixelRect>{{6, 6, 2, 2}, {0, 0, 5, 5}}));
}

TEST(Compositor, DamageAllLeavesTheWholeFrame) {
  Row row;
  Pixmap target = row.target();
  // The first render clears the whole-frame damage a compositor starts with. Without it the small
  // rects below would be nested in that damage and ignored, and damage_all() would have nothing to
  // replace.
  row.render(target);
  for (int i = 0; i < 5; ++i) row.compositor.damage({i * 3, i, 2, 2});
  row.compositor.damage_all();
  EXPECT_EQ(pending(row.compositor), (std::vector<PixelRect>{{0, 0, 40, 20}}));
}

TEST(Compositor, DamageMarkFingerprintsThePendingRects) {
  Row row;
  Pixmap target = row.target();
  row.render(target);
  EXPECT_EQ(row.compositor.damage_mark(), (DamageMark{0, 0}));
  row.compositor.damage({1, 2, 3, 4});
  // One rect packs into 64 bits as x, y, width and height, 16 bits apart. Each further rect is
  // folded in as old value times 31 plus its packed form, so both the contents and the order of
  // the list count. The arithmetic is unsigned and wraps.
  const std::uint64_t first = 1 ^ (2ull << 16) ^ (3ull << 32) ^ (4ull << 48);
  EXPECT_EQ(row.compositor.damage_mark(), (DamageMark{1, first}));
  row.compositor.damage({30, 10, 5, 6});
  const std::uint64_t second = first * 31 + (30 ^ (10ull << 16) ^ (5ull << 32) ^ (6ull << 48));
  EXPECT_EQ(row.compositor.damage_mark(), (DamageMark{2, second}));
  // Nested damage adds nothing, so the mark stays.
  row.compositor.damage({31, 11, 1, 1});
  EXPECT_EQ(row.compositor.damage_mark(), (DamageMark{2, second}));
  // Same count, different rects: the fingerprint tells them apart.
  Row other;
  Pixmap other_target = other.target();
  other.render(other_target);
  other.compositor.damage({1, 2, 3, 4});
  // Width and height are swapped against the rect above, so the count is equal and the fingerprint
  // has to show the difference.
  other.compositor.damage({30, 10, 6, 5});
  EXPECT_EQ(other.compositor.damage_mark().count, 2u);
  EXPECT_NE(other.compositor.damage_mark().fingerprint, second);
}

TEST(Compositor, StartsAtScaleOneWithTheWholeFrameDamaged) {
  Row row;
  EXPECT_EQ(row.compositor.scale(), 1.0f);
  EXPECT_EQ(row.compositor.frame_size(), (PixelSize{40, 20}));
  EXPECT_EQ(pending(row.compositor), (std::vector<PixelRect>{{0, 0, 40, 20}}));
}

TEST(Compositor, ScaleChangesTheFrameAndDamagesAllOfIt) {
  static constexpr Layout PRODUCT_SIZED{{}, {}, {1290, 150}};
  // No controls need no widgets: the two lists must match in length, and both are empty.
  Compositor compositor = Compositor::with_widgets(PRODUCT_SIZED, {});
  EXPECT_EQ(compositor.frame_size(), (PixelSize{1290, 150}));
  compositor.damage({0, 0, 1, 1});
  // The pending rects were in the pixels of the old scale, so they are dropped for one rect
  // covering the new frame: 1290 x 2 by 150 x 2.
  compositor.set_scale(2);
  EXPECT_EQ(compositor.frame_size(), (PixelSize{2580, 300}));
  EXPECT_EQ(pending(compositor), (std::vector<PixelRect>{{0, 0, 2580, 300}}));
  compositor.set_scale(1.25f);
  // The width goes up as well: 1290 x 1.25 is 1612.5.
  EXPECT_EQ(compositor.frame_size(), (PixelSize{1613, 188}));  // 187.5 rounds up
}

TEST(Compositor, FirstRenderDrawsEverythingThenNothingUntilDamaged) {
  Row row;
  Pixmap target = row.target();
  EXPECT_EQ(row.render(target), (std::vector<PixelRect>{{0, 0, 40, 20}}));
  EXPECT_EQ(pixel_at(target, 5, 5), RED);
  EXPECT_EQ(pixel_at(target, 15, 5), GREEN);
  EXPECT_EQ(pixel_at(target, 25, 5), BLUE);
  EXPECT_EQ(pixel_at(target, 35, 15), TestFaceplate::at(35, 15));
  EXPECT_TRUE(row.compositor.pending().empty());

  const int draws = row.draws[0].count;
  EXPECT_TRUE(row.render(target).empty());
  // drawn() describes the latest render alone, so a render without damage empties it rather than
  // leaving the earlier rects in place.
  EXPECT_TRUE(row.compositor.drawn().empty());
  EXPECT_EQ(row.draws[0].count, draws);
}

TEST(Compositor, RenderWritesOnlyInsideTheDamage) {
  // Every widget paints far beyond its rect; the target still changes only inside the damage.
  Row row;
  // With a spill of 30 the middle widget fills x from -20 to 50, beyond both sides of the frame,
  // so it is the compositor that has to confine the result.
  row.compositor = row.make({RED, GREEN, BLUE}, 30);
  Pixmap target = row.target();
  row.render(target);
  {
    // Overwrites the target without telling the compositor, so that each pixel the next render
    // writes stands out. The block ends the pixel access before that render draws to the same
    // pixmap.
    PixelAccess pixels(target);
    for (int y = 0; y < 20; ++y) {
      for (int x = 0; x < 40; ++x) pixels.set(x, y, SENTINEL);
    }
  }
  row.compositor.damage_control(1);
  const PixelRect knob{10, 0, 10, 10};
  ASSERT_EQ(row.render(target), std::vector<PixelRect>{knob});
  PixelAccess pixels(target);
  for (int y = 0; y < 20; ++y) {
    for (int x = 0; x < 40; ++x) {
      SCOPED_TRACE(testing::Message() << "pixel " << x << ", " << y);
      if (inside(knob, x, y)) {
        // The two branches check both halves of the contract: the damaged rect is rebuilt in full,
        // and nothing around it is touched, even by widgets that paint there.
        EXPECT_NE(pixels.get(x, y), SENTINEL);
      } else {
        EXPECT_EQ(pixels.get(x, y), SENTINEL);
      }
    }
  }
}

TEST(Compositor, KnobRedrawAtAFractionalScaleChangesNothingOutsideItsDamage) {
  // Real knobs side by side at scale 1.5, their anti-aliased edges on fractional pixels.
  static constexpr std::array<Control, 3> KNOBS{{
      {{2.3f, 2.3f, 20, 20}, "a", nullptr, ControlKind::knob(), 0},
      {{22.3f, 2.3f, 20, 20}, "b", nullptr, ControlKind::knob(), 1},
      {{42.3f, 2.3f, 20, 20}, "c", nullptr, ControlKind::knob(), 2},
  }};
  static constexpr Layout LAYOUT{KNOBS, {}, {65, 25}};
  WidgetList widgets;
  for (int i = 0; i < 3; ++i) widgets.push_back(std::make_unique<Knob>());
  Compositor compositor = Compositor::with_widgets(LAYOUT, std::move(widgets));
  // Knob a ends and knob b starts at 22.3 x 1.5 = 33.45, so both have edge pixels in column 33.
  // Redrawing b alone there would lose a's part of the edge.
  compositor.set_scale(1.5f);
  TestFaceplate faceplate(LAYOUT.size);
  const PixelSize size = compositor.frame_size();
  Pixmap target = solid_pixmap(static_cast<int>(size.width), static_cast<int>(size.height), SENTINEL);
  std::vector<ControlState> states(3, ControlState{0.2f});
  compositor.render(target, faceplate, states);
  // The next render changes the target in place, so the comparison needs its own copy of the
  // pixels.
  Pixmap before = solid_pixmap(target.width(), target.height(), SENTINEL);
  copy_pixels(target, {0, 0, target.width(), target.height()}, before, 0, 0);

  states[1].value = 0.9f;
  states[1].pressed = true;
  // Changing a state damages nothing by itself; whoever changes it must also name the control, or
  // the next render leaves the old look on the target.
  compositor.damage_control(1);
  compositor.render(target, faceplate, states);
  const std::vector<PixelRect> drawn(compositor.drawn().begin(), compositor.drawn().end());
  // The physical rect rounds outwards: 33.45 to 63.45 across becomes 33 to 64, and 3.45 to 33.45
  // down becomes 3 to 34, which gives (33, 3, 31, 31).
  ASSERT_EQ(drawn, std::vector<PixelRect>{(Rect{22.3f, 2.3f, 20, 20}.to_physical(1.5f))});
  int changed = 0;
  PixelAccess now(target);
  PixelAccess then(before);
  for (int y = 0; y < now.height(); ++y) {
    for (int x = 0; x < now.width(); ++x) {
      if (now.get(x, y) == then.get(x, y)) continue;
      ++changed;
      EXPECT_TRUE(inside(drawn[0], x, y)) << "pixel " << x << ", " << y << " changed";
    }
  }
  // Keeps the test from passing on a render that changed nothing at all.
  EXPECT_GT(changed, 100);
}

TEST(Compositor, RebuildsEachRectWithAOnePixelMargin) {
  // The left control spills one pixel past its rect; damage starting right of it still shows
  // that spill, because the neighbour is drawn into the margin around the damage.
  Row row;
  row.compositor = row.make({RED, GREEN, BLUE}, 1);
  Pixmap target = row.target();
  row.render(target);
  row.compositor.set_scale(2);
  // The frame is now 80 x 40, so the old 40 x 20 target would be refused. The render after it
  // clears the damage from the scale change, so the next one handles a single small rect.
  target = row.target();
  row.render(target);
  const int left_draws = row.draws[0].count;

  row.compositor.damage({20, 4, 10, 5});  // the middle control's physical rect starts at 20
  row.render(target);
  // The damage starts at column 20 and the margin adds column 19, the last one of the left
  // control's physical rect 0..20.
  EXPECT_EQ(row.draws[0].count, left_draws + 1);  // its rect ends at 20, inside the margin
  // The working rect is (19, 3, 12, 7): the transform scales by 2 and moves its corner to 0, 0.
  const Transform t = row.draws[0].last;
  EXPECT_EQ(t.xx, 2);
  EXPECT_EQ(t.yy, 2);
  EXPECT_EQ(t.xy, 0);
  EXPECT_EQ(t.yx, 0);
  EXPECT_EQ(t.x0, -19);
  EXPECT_EQ(t.y0, -3);
  // The left control's spill of one logical unit is two pixels at this scale and reaches to 22, so
  // this pixel is painted red first and then covered, as controls draw in layout order.
  EXPECT_EQ(pixel_at(target, 20, 4), GREEN);  // the middle control, drawn over the spill
}

TEST(Compositor, MarginDrawsNeighboursThatEndAtTheDamage) {
  // A control whose rect ends where the damage begins is drawn, so that its spill lands in the
  // damage; one that ends a pixel earlier is not.
  static constexpr std::array<Control, 1> ONE{{{{0, 0, 10, 10}, "spill", nullptr, ControlKind::knob(), 0}}};
  static constexpr Layout LAYOUT{ONE, {}, {40, 20}};
  Draws draws;
  WidgetList widgets;
  // At scale 1 the fill runs to x = 11, one pixel past the rect: column 10 is spill and column 11
  // is faceplate.
  widgets.push_back(std::make_unique<FillWidget>(RED, &draws, 1));
  Compositor compositor = Compositor::with_widgets(LAYOUT, std::move(widgets));
  TestFaceplate faceplate(LAYOUT.size);
  Pixmap target = solid_pixmap(40, 20, SENTINEL);
  std::vector<ControlState> states(1);
  compositor.render(target, faceplate, states);
  {
    PixelAccess pixels(target);
    // Spoils one spill pixel, so that finding it red afterwards proves the control was drawn
    // again.
    pixels.set(10, 2, SENTINEL);
  }
  compositor.damage({10, 0, 5, 5});
  // will_draw() looks at the damage itself, without the margin. It can therefore answer false for
  // a control that the render still draws for the sake of its spill, as happens here.
  EXPECT_FALSE(compositor.will_draw(0));
  compositor.render(target, faceplate, states);
  EXPECT_EQ(draws.count, 2);
  EXPECT_EQ(pixel_at(target, 10, 2), RED);
  EXPECT_EQ(pixel_at(target, 11, 2), TestFaceplate::at(11, 2));
  // The margin now starts at column 10, and the rect ends before it, since 10 is exclusive. The
  // control is not drawn and the count stays at 2.
  compositor.damage({11, 0, 5, 5});
  compositor.render(target, faceplate, states);
  EXPECT_EQ(draws.count, 2);
}

TEST(Compositor, UsesPhysicalRectsOfControls) {
  static constexpr std::array<Control, 1> ONE{{{{10.2f, 5.5f, 20, 10}, "odd", nullptr, ControlKind::knob(), 0}}};
  static constexpr Layout LAYOUT{ONE, {}, {40, 20}};
  WidgetList widgets;
  widgets.push_back(std::make_unique<FillWidget>(RED, nullptr));
  Compositor compositor = Compositor::with_widgets(LAYOUT, std::move(widgets));
  compositor.set_scale(1.5f);
  TestFaceplate faceplate(LAYOUT.size);
  Pixmap target = solid_pixmap(60, 30, SENTINEL);
  std::vector<ControlState> states(1);
  compositor.render(target, faceplate, states);
  compositor.damage_control(0);
  // Edges round outwards: x from 15.3 to 45.3 becomes 15 to 46, y from 8.25 to 23.25 becomes 8 to
  // 24. Rounding to nearest would cut off partly covered pixels on the right and bottom.
  EXPECT_EQ(pending(compositor), (std::vector<PixelRect>{{15, 8, 31, 16}}));
  EXPECT_TRUE(compositor.will_draw(0));
}

TEST(Compositor, WillDrawOnlyShownControlsUnderPendingDamage) {
  Row row;
  Pixmap target = row.target();
  EXPECT_TRUE(row.compositor.will_draw(2));
  // The frame starts out fully damaged, so each shown control would be drawn until this render
  // clears it.
  row.render(target);
  EXPECT_FALSE(row.compositor.will_draw(0));
  // Column 19 and row 9 are the last inside the middle rect; the right control starts at 20, so
  // touching edges do not count as overlap.
  row.compositor.damage({19, 9, 1, 1});  // the middle control's last pixel only
  EXPECT_FALSE(row.compositor.will_draw(0));
  EXPECT_TRUE(row.compositor.will_draw(1));
  EXPECT_FALSE(row.compositor.will_draw(2));
}

// The dimmed control is mixed with what lies under it in weights of 102 and 154 out of 256, which
// add up to a whole, so opaque stays opaque. 0.4 x 256 is 102.4, hence 102; the 128 rounds to
// nearest.
TEST(Compositor, DimmedControlShowsAtFortyPercentOverItsBackground) {
  static constexpr std::array<Control, 2> TWO{{
      {{0, 0, 10, 10}, "plain", nullptr, ControlKind::knob(), 0},
      {{10, 0, 10, 10}, "own", nullptr, ControlKind::knob(), 1},
  }};
  static constexpr Layout LAYOUT{TWO, {}, {20, 10}};
  WidgetList widgets;
  widgets.push_back(std::make_unique<FillWidget>(WHITE, nullptr));
  widgets.push_back(std::make_unique<FillWidget>(WHITE, nullptr, 0, true));
  Compositor compositor = Compositor::with_widgets(LAYOUT, std::move(widgets));
  // A black background adds nothing to the colour channels, which leaves the control's own share
  // visible by itself.
  TestFaceplate faceplate(LAYOUT.size, BLACK);
  Pixmap target = solid_pixmap(20, 10, SENTINEL);
  std::vector<ControlState> states(2);
  states[0].dimmed = true;
  states[1].dimmed = true;
  compositor.render(target, faceplate, states);
  // (154 x 0 + 102 x 255 + 128) / 256 = 102; alpha (154 x 255 + 102 x 255 + 128) / 256 = 255.
  EXPECT_EQ(pixel_at(target, 5, 5), (Pixel{102, 102, 102, 255}));
  // A widget that draws its own dimmed look is left as drawn.
  EXPECT_EQ(pixel_at(target, 15, 5), WHITE);

  states[0].dimmed = false;
  compositor.damage_control(0);
  compositor.render(target, faceplate, states);
  EXPECT_EQ(pixel_at(target, 5, 5), WHITE);
}

TEST(Compositor, DimBlendIsPerChannelOverAnyBackground) {
  static constexpr std::array<Control, 1> ONE{{{{0, 0, 4, 4}, "dim", nullptr, ControlKind::knob(), 0}}};
  static constexpr Layout LAYOUT{ONE, {}, {4, 4}};
  WidgetList widgets;
  widgets.push_back(std::make_unique<FillWidget>(Pixel{0, 200, 100, 255}, nullptr));
  Compositor compositor = Compositor::with_widgets(LAYOUT, std::move(widgets));
  TestFaceplate faceplate(LAYOUT.size, Pixel{250, 0, 50, 255});
  Pixmap target = solid_pixmap(4, 4, SENTINEL);
  std::vector<ControlState> states(1);
  states[0].dimmed = true;
  compositor.render(target, faceplate, states);
  // Works out to (150, 80, 70, 255). Integer division drops the fraction after the 128 is added:
  // 38628 / 256 is 150.9 and gives 150.
  EXPECT_EQ(pixel_at(target, 1, 1), (Pixel{(154 * 250 + 128) / 256, (102 * 200 + 128) / 256,
                                            (154 * 50 + 102 * 100 + 128) / 256, 255}));
}

TEST(Compositor, DamageControlSkipsControlsUnderOpaqueOverlays) {
  struct Case {
    const char* what;
    std::optional<Rect> opaque;
    bool on_top;
    bool damaged;
  };
  // The middle control is (10, 0, 10, 10).
  const std::vector<Case> cases{
      {"one pixel larger on every side hides it", Rect{9, -1, 12, 12}, false, false},
      {"as the top overlay too", Rect{9, -1, 12, 12}, true, false},
      {"exactly its size does not", Rect{10, 0, 10, 10}, false, true},
      {"larger on three sides only does not", Rect{9, -1, 11, 12}, false, true},
      {"no opaque rect does not", std::nullopt, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Row row;
    Pixmap target = row.target();
    // Without an opaque rect the overlay still paints the same area, so that case differs from the
    // first in the claim alone, not in the pixels.
    auto overlay = std::make_unique<FillOverlay>(c.opaque.value_or(Rect{9, -1, 12, 12}), WHITE, c.opaque);
    if (c.on_top) {
      row.compositor.set_top(std::move(overlay));
    } else {
      row.compositor.push_overlay(std::move(overlay));
    }
    // Clears the damage from starting up and from adding the overlay, so that what is pending
    // afterwards comes from damage_control() alone.
    row.render(target);
    row.compositor.damage_control(1);
    // Skipping loses no update: taking the overlay away damages its rect, and that redraws the
    // control beneath in its current state.
    EXPECT_EQ(row.compositor.pending().size(), c.damaged ? 1u : 0u);
  }
}

TEST(Compositor, NarrowOpaqueRectHidesNothingEvenOverATinyControl) {
  static constexpr std::array<Control, 1> ONE{{{{5, 5, 0.5f, 0.5f}, "dot", nullptr, ControlKind::knob(), 0}}};
  static constexpr Layout LAYOUT{ONE, {}, {20, 20}};
  WidgetList widgets;
  widgets.push_back(std::make_unique<FillWidget>(RED, nullptr));
  Compositor compositor = Compositor::with_widgets(LAYOUT, std::move(widgets));
  TestFaceplate faceplate(LAYOUT.size);
  Pixmap target = solid_pixmap(20, 20, SENTINEL);
  std::vector<ControlState> states(1);
  // Two pixels wide, this rect has nothing left once one pixel is taken off each side, so it
  // cannot hide even a control of half a unit. The 4 x 4 rect below keeps 4..6 both ways, which
  // holds the control's pixel at 5, 5.
  compositor.push_overlay(std::make_unique<FillOverlay>(Rect{4, 0, 2, 20}, WHITE, Rect{4, 0, 2, 20}));
  compositor.render(target, faceplate, states);
  compositor.damage_control(0);
  EXPECT_EQ(pending(compositor), (std::vector<PixelRect>{{5, 5, 1, 1}}));
  compositor.push_overlay(std::make_unique<FillOverlay>(Rect{3, 3, 4, 4}, WHITE, Rect{3, 3, 4, 4}));
  compositor.render(target, faceplate, states);
  compositor.damage_control(0);
  EXPECT_TRUE(compositor.pending().empty());
}

TEST(Compositor, OverlaysDrawInListOrderThenTheTopOverlay) {
  Row row;
  Pixmap target = row.target();
  // Across, the white overlay spans 0..30, the black one 5..25 and the red one 8..12, so each
  // sampled x has a different topmost layer. At x = 27 the black one has already ended.
  row.compositor.push_overlay(std::make_unique<FillOverlay>(Rect{0, 0, 30, 10}, WHITE));
  row.compositor.push_overlay(std::make_unique<FillOverlay>(Rect{5, 0, 20, 10}, BLACK));
  row.compositor.set_top(std::make_unique<FillOverlay>(Rect{8, 0, 4, 10}, RED));
  row.render(target);
  EXPECT_EQ(pixel_at(target, 2, 2), WHITE);   // over the left widget
  EXPECT_EQ(pixel_at(target, 6, 2), BLACK);   // the second overlay over the first
  EXPECT_EQ(pixel_at(target, 9, 2), RED);     // the top overlay over both
  EXPECT_EQ(pixel_at(target, 27, 2), WHITE);
  EXPECT_EQ(pixel_at(target, 35, 2), TestFaceplate::at(35, 2));
}

TEST(Compositor, OverlayChangesDamageTheirRects) {
  Row row;
  Pixmap target = row.target();
  row.render(target);

  row.compositor.push_overlay(std::make_unique<FillOverlay>(Rect{1, 1, 3, 3}, WHITE));
  EXPECT_EQ(pending(row.compositor), (std::vector<PixelRect>{{1, 1, 3, 3}}));
  row.render(target);
  EXPECT_EQ(pixel_at(target, 2, 2), WHITE);

  // The rect of a removed overlay is damaged so that the widgets and faceplate beneath it come
  // back.
  row.compositor.pop_overlay();
  EXPECT_EQ(pending(row.compositor), (std::vector<PixelRect>{{1, 1, 3, 3}}));
  row.render(target);
  EXPECT_EQ(pixel_at(target, 2, 2), RED);
  EXPECT_EQ(row.compositor.overlay_count(), 0u);
  row.compositor.pop_overlay();  // none left: nothing happens
  EXPECT_TRUE(row.compositor.pending().empty());

  row.compositor.push_overlay(std::make_unique<FillOverlay>(Rect{1, 1, 3, 3}, WHITE));
  row.render(target);
  OverlayList replacement;
  replacement.push_back(std::make_unique<FillOverlay>(Rect{30, 10, 2, 2}, WHITE));
  replacement.push_back(std::make_unique<FillOverlay>(Rect{35, 10, 2.5f, 2}, WHITE));
  // Replacing the list damages the rects of the old overlays and then those of the new ones;
  // leaving out the old would keep their pixels on the target. The last rect ends at 37.5, which
  // rounds out to 38 and makes it 3 wide.
  row.compositor.set_overlays(std::move(replacement));
  EXPECT_EQ(pending(row.compositor),
            (std::vector<PixelRect>{{1, 1, 3, 3}, {30, 10, 2, 2}, {35, 10, 3, 2}}));
  row.render(target);

  row.compositor.set_top(std::make_unique<FillOverlay>(Rect{5, 12, 4, 4}, WHITE));
  EXPECT_EQ(pending(row.compositor), (std::vector<PixelRect>{{5, 12, 4, 4}}));
  row.render(target);
  // Moving the top overlay damages the place it leaves before the place it takes, so no trail of
  // the old one remains.
  row.compositor.set_top(std::make_unique<FillOverlay>(Rect{20, 12, 4, 4}, WHITE));
  EXPECT_EQ(pending(row.compositor), (std::vector<PixelRect>{{5, 12, 4, 4}, {20, 12, 4, 4}}));
  row.render(target);
  EXPECT_EQ(pixel_at(target, 6, 13), TestFaceplate::at(6, 13));
  // Null removes the top overlay, and just the rect it occupied needs repair.
  row.compositor.set_top(nullptr);
  EXPECT_FALSE(row.compositor.has_top());
  EXPECT_EQ(pending(row.compositor), (std::vector<PixelRect>{{20, 12, 4, 4}}));
}

TEST(Compositor, PrepareMergesDamageUnderAnOverlayIntoOneRect) {
  Row row;
  Pixmap target = row.target();
  int overlay_draws = 0;
  row.compositor.set_top(std::make_unique<FillOverlay>(Rect{4, 4, 20, 4}, WHITE, std::nullopt, &overlay_draws));
  row.render(target);
  // The first render drew the overlay once already; the count is to cover the merged damage alone.
  overlay_draws = 0;
  row.compositor.damage({2, 2, 4, 4});
  row.compositor.damage({20, 6, 6, 6});
  row.compositor.damage({34, 0, 2, 2});  // away from the tooltip: stays separate
  row.compositor.prepare();
  // The overlay spans 4..24 by 4..8 and meets the damage at 2..6 by 2..6 and at 20..26 by 6..12.
  // Their bounding box is 2..26 by 2..12, and it goes after the rect that stayed out. One box
  // means the overlay is drawn once instead of once per rect.
  EXPECT_EQ(pending(row.compositor), (std::vector<PixelRect>{{34, 0, 2, 2}, {2, 2, 24, 10}}));
  row.compositor.prepare();  // safe to repeat
  EXPECT_EQ(pending(row.compositor), (std::vector<PixelRect>{{34, 0, 2, 2}, {2, 2, 24, 10}}));
  row.render(target);
  EXPECT_EQ(overlay_draws, 1);
}

TEST(Compositor, MergingRepeatsWhileABoxReachesAnotherOverlay) {
  Row row;
  Pixmap target = row.target();
  // The first pass merges only under the second overlay; the box then reaches the first
  // overlay and the damage under it, which the second pass merges.
  row.compositor.push_overlay(std::make_unique<FillOverlay>(Rect{20, 15, 2, 1}, WHITE));
  row.compositor.push_overlay(std::make_unique<FillOverlay>(Rect{0, 0, 40, 1}, WHITE));
  row.render(target);
  row.compositor.damage({20, 14, 2, 6});  // under the first overlay, alone
  row.compositor.damage({10, 0, 2, 16});  // under the second, beside the first
  row.compositor.damage({30, 0, 2, 2});   // under the second
  row.compositor.prepare();
  // The second overlay joins the last two rects into 10..32 by 0..16. That box now meets the first
  // overlay at 20..22 by 15..16, so it takes in the rect at 20..22 by 14..20 and ends as 10..32 by
  // 0..20.
  EXPECT_EQ(pending(row.compositor), (std::vector<PixelRect>{{10, 0, 22, 20}}));
}

TEST(Compositor, NoMergingWithoutOverlays) {
  Row row;
  Pixmap target = row.target();
  row.render(target);
  row.compositor.damage({2, 2, 4, 4});
  row.compositor.damage({4, 4, 6, 6});
  // The rects overlap, yet stay apart: merging serves to avoid repeated overlay draws, and there
  // are no overlays here.
  row.compositor.prepare();
  EXPECT_EQ(row.compositor.pending().size(), 2u);
}

TEST(Badge, SitsInTheBottomLeftCornerAndGrowsWithTheText) {
  struct Case {
    std::string text;
    Rect rect;
  };
  // For n characters the width is 6 + (4n - 1) x 1.5, so one gives 10.5 and twenty give 124.5.
  // Empty text is a case of its own: it gives 6, not the 4.5 of the formula. The box ends at 146,
  // 4 above the bottom of the frame. Characters are counted as scalar values, not UTF-8 bytes.
  const std::vector<Case> cases{
      {"", {4, 132.5f, 6, 13.5f}},
      {"1", {4, 132.5f, 10.5f, 13.5f}},
      {"v0.3.1 20261218a1b2c", {4, 132.5f, 6 + 79 * 1.5f, 13.5f}},  // the version and a 13-character stamp
      {"\xC3\xA9t\xC3\xA9", {4, 132.5f, 6 + 11 * 1.5f, 13.5f}},  // three scalar values, five bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(badge_rect({1290, 150}, c.text), c.rect);
  }
}

TEST(Compositor, BadgeIsDrawnAboveWidgetsAndDamagedOnlyWhenItChanges) {
  static constexpr std::array<Control, 1> UNDER{{{{0, 10, 30, 20}, "under", nullptr, ControlKind::knob(), 0}}};
  static constexpr Layout LAYOUT{UNDER, {}, {60, 30}};
  WidgetList widgets;
  widgets.push_back(std::make_unique<FillWidget>(WHITE, nullptr));
  Compositor compositor = Compositor::with_widgets(LAYOUT, std::move(widgets));
  TestFaceplate faceplate(LAYOUT.size, WHITE);
  Pixmap target = solid_pixmap(60, 30, SENTINEL);
  std::vector<ControlState> states(1);
  compositor.render(target, faceplate, states);

  // "1" is 10.5 wide at (4, 12.5): physical (4, 12) to (15, 26).
  compositor.set_badge("1");
  EXPECT_EQ(pending(compositor), (std::vector<PixelRect>{{4, 12, 11, 14}}));
  compositor.render(target, faceplate, states);
  EXPECT_EQ(pixel_at(target, 5, 20), (Pixel{55, 55, 55, 255}));   // (0, 0, 0, 200) over white
  EXPECT_EQ(pixel_at(target, 9, 16), (Pixel{230, 230, 230, 255})); // the top of the 1's stem
  EXPECT_EQ(pixel_at(target, 7, 16), (Pixel{55, 55, 55, 255}));   // left of it
  EXPECT_EQ(pixel_at(target, 3, 20), WHITE);
  EXPECT_EQ(pixel_at(target, 15, 20), WHITE);

  // Setting the same text again damages nothing, so a caller may repeat it freely without causing
  // redraws.
  compositor.set_badge("1");
  EXPECT_TRUE(compositor.pending().empty());
  compositor.set_badge("11");
  // The text now needs 16.5, so the box ends at 20.5 and rounds out to 21. As the new rect
  // contains the old one, a single rect is pending.
  EXPECT_EQ(pending(compositor), (std::vector<PixelRect>{{4, 12, 17, 14}}));  // holds the old one
  compositor.render(target, faceplate, states);
  // Null removes the badge and damages the rect it had; a second null finds nothing to remove.
  compositor.set_badge(std::nullopt);
  EXPECT_EQ(pending(compositor), (std::vector<PixelRect>{{4, 12, 17, 14}}));
  compositor.render(target, faceplate, states);
  EXPECT_EQ(pixel_at(target, 5, 20), WHITE);
  compositor.set_badge(std::nullopt);
  EXPECT_TRUE(compositor.pending().empty());

  compositor.set_scale(2);
  target = solid_pixmap(120, 60, SENTINEL);
  compositor.render(target, faceplate, states);
  compositor.set_badge("1");
  // Rounding comes after scaling: 4 to 14.5 becomes 8 to 29, and 12.5 to 26 becomes 25 to 52.
  // Doubling the rect from scale 1 would give (8, 24, 22, 28) instead.
  EXPECT_EQ(pending(compositor), (std::vector<PixelRect>{{8, 25, 21, 27}}));
}

// Page regions: a 30 x 10 faceplate whose region (10, 0, 10, 10) shows one of two page images.
struct Pages {
  // Each member points at ones before it: spans at the PNG bytes, images at the spans, rasters at
  // the images, groups at the rasters, the layout at controls and groups. The order of declaration
  // therefore matters, and the struct must stay where it was created.
  std::vector<unsigned char> red_png = test::solid_png(30, 10, {255, 0, 0, 255});
  std::vector<unsigned char> green_png = test::solid_png(30, 10, {0, 255, 0, 255});
  std::span<const unsigned char> red_bytes{red_png}, green_bytes{green_png};
  std::array<RasterImage, 1> red_images{{{1.0f, &red_bytes}}};
  std::array<RasterImage, 1> green_images{{{1.0f, &green_bytes}}};
  Raster red{RasterKind::Embedded, red_images, {30, 10}};
  Raster green{RasterKind::Embedded, green_images, {30, 10}};
  std::array<const Raster*, 2> pages{&red, &green};
  std::array<PageGroup, 1> groups{{{"tabs", pages, {10, 0, 10, 10}}}};
  std::array<Control, 2> controls{{
      {{12, 2, 2, 2}, "first", nullptr, ControlKind::knob(), 0, ControlPage{0, 0}},
      {{16, 2, 2, 2}, "second", nullptr, ControlKind::knob(), 1, ControlPage{0, 1}},
  }};
  // The layout refers to the arrays rather than copying them, so a test can change a group's
  // region in place and then call make() again to get a compositor that uses it.
  Layout layout{controls, groups, {30, 10}};
  std::array<Draws, 2> draws;
  Compositor compositor = make();
  TestFaceplate faceplate{{30, 10}, BLUE};
  Pixmap target = solid_pixmap(30, 10, SENTINEL);
  std::vector<ControlState> states = std::vector<ControlState>(2);

  Compositor make() {
    WidgetList widgets;
    widgets.push_back(std::make_unique<FillWidget>(WHITE, &draws[0]));
    widgets.push_back(std::make_unique<FillWidget>(BLACK, &draws[1]));
    return Compositor::with_widgets(layout, std::move(widgets));
  }
  void render() { compositor.render(target, faceplate, states); }
};

TEST(Compositor, ShowsTheRegionOfTheShownPageOverTheFaceplate) {
  Pages p;
  p.render();
  EXPECT_EQ(pixel_at(p.target, 5, 5), BLUE);
  EXPECT_EQ(pixel_at(p.target, 10, 5), RED);
  EXPECT_EQ(pixel_at(p.target, 19, 9), RED);
  EXPECT_EQ(pixel_at(p.target, 20, 5), BLUE);
  EXPECT_EQ(pixel_at(p.target, 12, 2), WHITE);  // page 0's control
  EXPECT_EQ(pixel_at(p.target, 16, 2), RED);    // page 1's control is not shown
  // A control on a page that is not shown is skipped altogether, not drawn and then covered.
  EXPECT_EQ(p.draws[1].count, 0);
  EXPECT_FALSE(p.compositor.will_draw(1));

  p.compositor.show_page(0, 1);
  // Switching damages the group's region alone. The controls of both pages lie inside it, so the
  // old one disappears and the new one appears in the same redraw.
  EXPECT_EQ(pending(p.compositor), (std::vector<PixelRect>{{10, 0, 10, 10}}));
  EXPECT_EQ(p.compositor.shown_pages()[0], 1);
  p.render();
  EXPECT_EQ(pixel_at(p.target, 10, 5), GREEN);
  EXPECT_EQ(pixel_at(p.target, 12, 2), GREEN);
  EXPECT_EQ(pixel_at(p.target, 16, 2), BLACK);
  EXPECT_EQ(pixel_at(p.target, 20, 5), BLUE);

  p.compositor.show_page(0, 1);  // already shown
  EXPECT_TRUE(p.compositor.pending().empty());
}

TEST(Compositor, PageCropsAreCutAgainAtANewScale) {
  Pages p;
  p.render();
  p.compositor.set_scale(2);
  p.target = solid_pixmap(60, 20, SENTINEL);
  p.render();
  EXPECT_EQ(pixel_at(p.target, 19, 5), BLUE);
  // The region 10..20 becomes 20..40 at scale 2, with blue faceplate right up to both edges. A
  // crop kept from scale 1 would fill just half of that width.
  EXPECT_EQ(pixel_at(p.target, 20, 5), RED);
  EXPECT_EQ(pixel_at(p.target, 39, 19), RED);
  EXPECT_EQ(pixel_at(p.target, 40, 5), BLUE);
}

TEST(Compositor, ProvisionalPageCropIsRecutWhenTheAssetArrives) {
  // The image has a name but no bytes, so its pixels have to come from the asset store. The test
  // never takes the entry out again, so the name needs to be its own for the first half to start
  // without an image.
  const std::array<RasterImage, 1> named_images{{{1.0f, nullptr, "compositor-page/1x"}}};
  const Raster named{RasterKind::Named, named_images, {30, 10}};
  const std::array<const Raster*, 1> pages{&named};
  const std::array<PageGroup, 1> groups{{{"named", pages, {0, 0, 10, 10}}}};
  const Layout layout{{}, groups, {30, 10}};
  Compositor compositor = Compositor::with_widgets(layout, {});
  TestFaceplate faceplate({30, 10}, BLUE);
  Pixmap target = solid_pixmap(30, 10, SENTINEL);
  compositor.render(target, faceplate, {});
  EXPECT_EQ(pixel_at(target, 5, 5), (Pixel{32, 32, 36, 255}));  // the background, until the image comes
  compositor.prepare();
  // While the image is still missing prepare() adds no damage; otherwise each frame would redraw
  // the placeholder.
  EXPECT_TRUE(compositor.pending().empty());

  asset_store().insert("compositor-page/1x", test::solid_png(30, 10, {0, 255, 0, 255}));
  // Finds that the image behind the provisional crop has arrived and damages the region so that
  // the next render cuts it again. Once that is done, a further call adds nothing.
  compositor.prepare();
  EXPECT_EQ(pending(compositor), (std::vector<PixelRect>{{0, 0, 10, 10}}));
  compositor.render(target, faceplate, {});
  EXPECT_EQ(pixel_at(target, 5, 5), GREEN);
  compositor.prepare();
  EXPECT_TRUE(compositor.pending().empty());
}

TEST(Compositor, PageRegionReachingPastTheFrameIsClipped) {
  Pages p;
  p.groups[0].region = {25, 5, 10, 10};
  p.compositor = p.make();
  p.render();
  EXPECT_EQ(pixel_at(p.target, 24, 5), BLUE);
  EXPECT_EQ(pixel_at(p.target, 29, 9), RED);
  p.compositor.show_page(0, 1);
  // The region 25..35 by 5..15 is cut to the 30 x 10 frame, which leaves 5 x 5 pixels.
  EXPECT_EQ(pending(p.compositor), (std::vector<PixelRect>{{25, 5, 5, 5}}));
}

TEST(CompositorDeathTest, BrokenInvariantsStopWithTheirMessages) {
  Row row;
  WidgetList two;
  two.push_back(std::make_unique<FillWidget>(RED, nullptr));
  two.push_back(std::make_unique<FillWidget>(RED, nullptr));
  // The statement runs in a child process, so the parent's objects are unchanged and the row
  // serves the checks that follow. The message is matched as a regular expression, hence the
  // escaped parentheses further down.
  EXPECT_DEATH(Compositor::with_widgets(ROW_LAYOUT, std::move(two)), "one widget per control is required");

  Pixmap small = solid_pixmap(39, 20, SENTINEL);
  EXPECT_DEATH(row.compositor.render(small, row.faceplate, row.states),
               "render target must match Compositor::frame_size\\(\\)");
  Pixmap target = row.target();
  std::vector<ControlState> too_few(2);
  EXPECT_DEATH(row.compositor.render(target, row.faceplate, too_few), "one state per control");

  Pages p;
  EXPECT_DEATH(p.compositor.show_page(0, 2), "page group tabs has no page 2");
  // Starts exactly on the exclusive right edge, so unlike a region that reaches partly past the
  // frame it has no pixel to show.
  p.groups[0].region = {30, 0, 10, 10};
  // Building the compositor accepts this region; it is the render that stops, which is why make()
  // stays outside the death check.
  Compositor off_frame = p.make();
  EXPECT_DEATH(off_frame.render(p.target, p.faceplate, p.states), "a page group's region is on the faceplate");
}

TEST(CompositorDeathTest, PageImageSmallerThanItsRegionStops) {
  Pages p;
  std::vector<unsigned char> tiny = test::solid_png(5, 5, {255, 0, 0, 255});
  std::span<const unsigned char> bytes{tiny};
  std::array<RasterImage, 1> images{{{1.0f, &bytes}}};
  // Assigned in place because the page list holds the address of this raster. The 5 x 5 image ends
  // before the region's left edge at 10, so the crop cannot be cut from it.
  p.red = {RasterKind::Embedded, images, {5, 5}};
  Compositor compositor = p.make();
  EXPECT_DEATH(compositor.render(p.target, p.faceplate, p.states), "reaches outside");
}

}  // namespace
