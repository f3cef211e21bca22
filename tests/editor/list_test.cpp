// The list panel: its geometry (thumb, rows, paging, scrolling into view), the keyboard, the
// pointer (press and release on rows, hover damage, the wheel, paging and dragging the bar)
// and what it draws in the theme's colours.

#include "editor/panels/list.h"

#include <gtest/gtest.h>

#include <array>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "editor/canvas_fixture.h"
#include "editor/editor_state.h"
#include "editor/fake_link.h"
#include "model/unbound.h"

namespace quillframe {
namespace {

using test::Canvas;
using test::opaque;
using test::vivid_theme;

// A NaN pointer position, wheel step or scroll stands in for bad input. The tests using it check
// that it selects no row and cannot leave the scroll offset as NaN.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr std::array<ParamSpec, 1> TABLE = {ParamSpec::continuous("Level", 0, 1, 0).id(1)};
constexpr std::array<Control, 1> CONTROLS = {{{{0, 0, 10, 10}, "scope", nullptr, ControlKind::scope(), 0}}};
constexpr Layout LAYOUT{CONTROLS, {}, {300, 200}};

// The table has one parameter, so the state gets one binding. The list tests only pass this state
// through; the choose action in Chooser ignores it.
EditorState make_state() {
  Bindings list;
  list.push_back(std::make_unique<Unbound>());
  return EditorState(LAYOUT, TABLE, std::move(list),
                     std::make_unique<testing::FakeLink>(std::make_shared<testing::LinkRecord>()));
}

std::vector<std::string> items(std::size_t n) {
  std::vector<std::string> out;
  for (std::size_t i = 0; i < n; ++i) out.push_back("Preset " + std::to_string(i));
  return out;
}

// The list's box in most tests: 20 rows in 100 pixels, so the bar exists.
constexpr Rect BOX{10, 20, 120, 100};
// The bar's left edge, 122: eight pixels in from the box's right edge at 130. The track is five
// wide, which leaves three pixels beside it.
constexpr float BAR_X = 10 + 120 - 8;

// A list whose choose action records its rows and closes.
struct Chooser {
  std::vector<std::size_t> chosen;
  EditorState state = make_state();
  List list;

  // The action captures this, so a Chooser must stay where it was built. Copying or moving one
  // would leave its list writing to the old object's chosen rows.
  explicit Chooser(std::size_t n, Rect rect = BOX)
      : list(rect, items(n), [this](std::size_t row, EditorState&) {
          chosen.push_back(row);
          return Reply::close();
        }) {}

  Reply feed(RawKind kind) { return list.input(RawInput{std::move(kind), 0}, state); }
  Reply press(float x, float y) { return feed(RawPress{{}, {x, y}, MouseButton::left()}); }
  Reply release(float x, float y) { return feed(RawRelease{{}, {x, y}, MouseButton::left()}); }
  Reply move(float x, float y) { return feed(RawMove{{}, {x, y}}); }
  // The pointer sits at (50, 50), over the rows of BOX. Negative lines scroll towards the end of
  // the list, positive ones back to the top.
  Reply wheel(float lines) { return feed(RawWheel{{}, {50, 50}, {0, lines}}); }
  Reply key(Key::Kind k, bool pressed = true) { return feed(RawKey{Key::of(k), {}, pressed}); }
  Reply key(Key k) { return feed(RawKey{k, {}, true}); }
};

bool is_none(const Reply& r) { return std::holds_alternative<Reply::None>(r.kind); }
bool is_redraw(const Reply& r) { return std::holds_alternative<Reply::Redraw>(r.kind); }
bool is_close(const Reply& r) { return std::holds_alternative<Reply::Close>(r.kind); }
// The optional keeps a reply that is no damage at all apart from a damage reply, so comparing
// against a list of rects also checks the kind of reply.
std::optional<std::vector<Rect>> damage(const Reply& r) {
  const auto* d = std::get_if<Reply::Damage>(&r.kind);
  return d ? std::optional(d->rects) : std::nullopt;
}

// The y of the middle of a row at scroll 0 in BOX.
float row_middle(std::size_t row) { return 23 + 18 * static_cast<float>(row) + 9; }

// Rows are 18 high and the content is the box less 3 above and below. Twenty rows give 360 - 94 =
// 266 of overflow, and the thumb takes the same share of the track as the content does of the
// rows: 90 * 94 / 360 = 23.5. It is held to at least 16, then to the track's own length.
TEST(ListGeometry, ThumbAndOverflowFollowTheRowsAndTheScroll) {
  struct Case {
    const char* what;
    float height;
    std::size_t rows;
    float scroll;
    float overflow;
    float thumb_length, thumb_top, thumb_bottom;  // in BOX's frame, when there is a bar
  };
  // The thumb's top is rounded first and its bottom is measured from that. At the end of the
  // scroll the top is 25 + 66.5 = 91.5, rounded to 92, and 92 + 23.5 rounds to 116. For 100 rows
  // the share would be 4.7, so the 16-pixel minimum applies.
  const std::vector<Case> cases{
      {"rows that fit", 100, 5, 0, -4, 0, 0, 0},
      {"twenty rows at the top", 100, 20, 0, 266, 23.5f, 25, 49},
      {"twenty rows at the bottom", 100, 20, 266, 266, 23.5f, 92, 116},
      {"twenty rows halfway", 100, 20, 133, 266, 23.5f, 58, 82},
      {"a long list keeps a 16-pixel thumb", 100, 100, 0, 1706, 16, 25, 41},
      {"a slight overflow: a long thumb", 100, 6, 14, 14, 94.0f * 90 / 108, 25 + 90 - 94.0f * 90 / 108, 115},
      {"a short box: the thumb fills the track", 20, 1, 0, 4, 10, 25, 35},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ListGeometry g = ListGeometry::of({10, 20, 120, c.height}, c.rows, c.scroll);
    EXPECT_EQ(g.content, (Rect{11, 23, 118, c.height - 6}));
    EXPECT_FLOAT_EQ(g.overflow, c.overflow);
    EXPECT_EQ(g.has_bar(), c.overflow > 0);
    // Without overflow only the content, the overflow and the missing bar are checked; the zeros
    // in such a case are placeholders.
    if (!g.has_bar()) continue;
    EXPECT_EQ(g.track, (Rect{BAR_X, 25, 5, c.height - 10}));
    EXPECT_FLOAT_EQ(g.thumb_length, c.thumb_length);
    EXPECT_FLOAT_EQ(g.thumb_top, std::round(c.thumb_top));
    EXPECT_FLOAT_EQ(g.thumb_bottom, std::round(c.thumb_bottom));
  }
}

// At scroll 9 row 0 starts at 23 - 9 = 14, so only its lower 9 pixels, from 23 to 32, remain. Row
// 5 runs from 104 to 122 and is cut at the content's end, 117, which leaves 13. The bar takes 8 of
// the 118 pixels of width.
TEST(ListGeometry, RowsAreClippedToTheContentAndNarrowedByTheBar) {
  const ListGeometry scrolled = ListGeometry::of(BOX, 20, 9);
  EXPECT_EQ(scrolled.first_visible(), 0u);
  EXPECT_EQ(scrolled.row_rect(0), (Rect{11, 23, 110, 9}));
  EXPECT_EQ(scrolled.row_rect(1), (Rect{11, 32, 110, 18}));
  EXPECT_EQ(scrolled.row_rect(5), (Rect{11, 104, 110, 13}));
  // Row 7 would start at 140, below the content. Its height is held at zero rather than going
  // negative.
  EXPECT_EQ(scrolled.row_rect(7).height, 0);
  // Icons show only where their whole box is inside the content.
  EXPECT_EQ(scrolled.icon_box(0), std::nullopt);
  // The icon box sits 8 in from the content's left and 3 below the row's top. Row 0's box would
  // start at 17, above the content, and row 5's would end at 119, below it.
  EXPECT_EQ(scrolled.icon_box(1), (Rect{19, 35, 18, 12}));
  EXPECT_EQ(scrolled.icon_box(5), std::nullopt);
  EXPECT_EQ(ListGeometry::of(BOX, 20, 40).first_visible(), 2u);

  const ListGeometry fits = ListGeometry::of(BOX, 5, 0);
  EXPECT_EQ(fits.row_rect(0), (Rect{11, 23, 118, 18}));
  EXPECT_FLOAT_EQ(fits.text_x(false), 19);
  // With icons the text starts after the 18-pixel icon box and a 6-pixel gap: 19 + 18 + 6 = 43.
  EXPECT_FLOAT_EQ(fits.text_x(true), 43);
}

TEST(ListGeometry, RowsUnderThePointerLeaveOutTheBarsZoneAndMissingRows) {
  const ListGeometry g = ListGeometry::of(BOX, 20, 9);
  EXPECT_EQ(g.row_at({50, 23}), 0u);
  EXPECT_EQ(g.row_at({50, 41}), 1u);  // 41 - 23 + 9 = 27: the second row
  // 50 - 23 + 9 = 36 is exactly two rows, so a boundary belongs to the row below it.
  EXPECT_EQ(g.row_at({BAR_X - 1.5f, 50}), 2u);
  EXPECT_EQ(g.row_at({BAR_X - 1, 50}), std::nullopt);  // the zone starts a pixel left of the bar
  EXPECT_EQ(g.row_at({50, 22.9f}), std::nullopt);
  EXPECT_EQ(g.row_at({NaN, 50}), std::nullopt);
  const ListGeometry short_list = ListGeometry::of(BOX, 2, 0);
  // Two rows end 36 pixels into the content, so 36.5 is inside the box but past the last row.
  EXPECT_EQ(short_list.row_at({50, 23 + 36.5f}), std::nullopt);
  EXPECT_EQ(short_list.row_at({BAR_X + 2, 30}), 0u);  // no bar, no zone
}

TEST(List, KeysMoveTheActiveRowAndScrollItIntoView) {
  struct Case {
    const char* what;
    std::optional<std::size_t> active;
    float scroll;
    Key::Kind key;
    std::size_t expected;
    float expected_scroll;
  };
  // Scrolling moves just far enough to show the whole row. Row 5 ends at 108, so 108 - 94 = 14
  // brings it to the bottom edge; row 9 moved to from below puts its top, 162, at the upper edge.
  // A page is the five whole rows that fit in 94 pixels, and it stops at the first or last row.
  const std::vector<Case> cases{
      {"down with no active row", std::nullopt, 0, Key::Kind::ArrowDown, 0, 0},
      {"up with no active row", std::nullopt, 100, Key::Kind::ArrowUp, 0, 0},
      {"up on the first row stays and shows it", 0, 50, Key::Kind::ArrowUp, 0, 0},
      {"down on the last row stays", 19, 266, Key::Kind::ArrowDown, 19, 266},
      {"down into the bottom edge", 4, 0, Key::Kind::ArrowDown, 5, 14},
      {"up past the top edge", 10, 266, Key::Kind::ArrowUp, 9, 162},
      {"page down from the first row: five rows", 0, 0, Key::Kind::PageDown, 5, 14},
      {"page down near the end", 17, 266, Key::Kind::PageDown, 19, 266},
      {"page up", 10, 100, Key::Kind::PageUp, 5, 90},
      {"page up near the start", 3, 0, Key::Kind::PageUp, 0, 0},
      {"page down with no active row", std::nullopt, 0, Key::Kind::PageDown, 0, 0},
      {"end", std::nullopt, 0, Key::Kind::End, 19, 266},
      {"home", 12, 200, Key::Kind::Home, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Chooser f(20);
    f.list.set_active(c.active);
    f.list.set_scroll(c.scroll);
    // These keys ask for a redraw even when the active row stays where it is, since the scroll may
    // still change to show it.
    EXPECT_TRUE(is_redraw(f.key(c.key)));
    EXPECT_EQ(f.list.active(), c.expected);
    EXPECT_FLOAT_EQ(f.list.scroll(), c.expected_scroll);
  }
}

TEST(List, OtherKeysReleasesAndAnEmptyListDoNothing) {
  Chooser f(20);
  f.list.set_active(3);
  EXPECT_TRUE(is_none(f.key(Key::of_char(U'a'))));
  EXPECT_TRUE(is_none(f.key(Key::Kind::Escape)));
  // The same key does nothing when it is let go, so one stroke cannot move the active row twice.
  EXPECT_TRUE(is_none(f.key(Key::Kind::ArrowDown, false)));
  EXPECT_EQ(f.list.active(), 3u);
  Chooser empty(0);
  EXPECT_TRUE(is_none(empty.key(Key::Kind::ArrowDown)));
  EXPECT_TRUE(is_none(empty.key(Key::Kind::Enter)));
  EXPECT_EQ(empty.list.active(), std::nullopt);
}

TEST(List, EnterChoosesTheActiveRowAndNothingWithoutOne) {
  Chooser f(20);
  EXPECT_TRUE(is_none(f.key(Key::Kind::Enter)));
  EXPECT_TRUE(f.chosen.empty());
  f.list.set_active(7);
  EXPECT_TRUE(is_close(f.key(Key::Kind::Enter)));
  EXPECT_EQ(f.chosen, std::vector<std::size_t>{7});
  // A row beyond the items is no row.
  f.list.set_active(20);
  // The row set before, 7, is dropped too: an index out of range clears the active row instead of
  // leaving the old one.
  EXPECT_EQ(f.list.active(), std::nullopt);
}

// Pressing makes the row active at once, but the action waits for the release. Releasing on
// another row forgets the press and leaves the active row alone.
TEST(List, AClickChoosesOnlyWhenPressAndReleaseAreOnTheSameRow) {
  Chooser f(20);
  EXPECT_TRUE(is_redraw(f.press(50, row_middle(3))));
  EXPECT_EQ(f.list.pressed(), 3u);
  EXPECT_EQ(f.list.active(), 3u);
  EXPECT_TRUE(is_none(f.release(50, row_middle(4))));
  EXPECT_TRUE(f.chosen.empty());
  EXPECT_EQ(f.list.pressed(), std::nullopt);
  EXPECT_EQ(f.list.active(), 3u);

  EXPECT_TRUE(is_redraw(f.press(50, row_middle(3))));
  // The pointer may move between press and release as long as it stays in the row: row 3 spans 77
  // to 95, and this release is at 91.
  EXPECT_TRUE(is_close(f.release(60, row_middle(3) + 5)));
  EXPECT_EQ(f.chosen, std::vector<std::size_t>{3});

  // A release without a press, or in the bar's zone, chooses nothing.
  EXPECT_TRUE(is_none(f.release(50, row_middle(3))));
  f.press(50, row_middle(2));
  EXPECT_TRUE(is_none(f.release(BAR_X, row_middle(2))));
  EXPECT_EQ(f.chosen, std::vector<std::size_t>{3});
  // A press beside the rows presses none.
  EXPECT_TRUE(is_none(f.press(5, row_middle(2))));
  EXPECT_EQ(f.list.pressed(), std::nullopt);
}

// Damage lists the row that loses the hover first, then the one that gains it. Moving within a row
// changes nothing, and leaving the rows for the bar's zone damages only the old row.
TEST(List, HoverDamagesOnlyTheRowsThatChange) {
  Chooser f(20);
  EXPECT_EQ(damage(f.move(50, row_middle(3))), (std::vector<Rect>{{11, 77, 110, 18}}));
  EXPECT_EQ(f.list.hovered(), 3u);
  EXPECT_TRUE(is_none(f.move(80, row_middle(3) + 6)));
  EXPECT_EQ(damage(f.move(50, row_middle(4))), (std::vector<Rect>{{11, 77, 110, 18}, {11, 95, 110, 18}}));
  EXPECT_EQ(damage(f.move(BAR_X + 1, row_middle(4))), (std::vector<Rect>{{11, 95, 110, 18}}));
  EXPECT_EQ(f.list.hovered(), std::nullopt);
  EXPECT_TRUE(is_none(f.move(200, 200)));
  EXPECT_TRUE(is_none(f.move(NaN, NaN)));
}

TEST(List, TheWheelScrollsRowsWithinTheOverflow) {
  Chooser fits(5);
  EXPECT_TRUE(is_none(fits.wheel(-1)));
  // Five rows give an overflow of -4, which must not turn into a negative scroll offset.
  EXPECT_EQ(fits.list.scroll(), 0);

  Chooser f(20);
  EXPECT_TRUE(is_none(f.wheel(1)));  // already at the top
  EXPECT_TRUE(is_redraw(f.wheel(-1)));
  // One wheel line scrolls by one row, 18 pixels.
  EXPECT_FLOAT_EQ(f.list.scroll(), 18);
  EXPECT_TRUE(is_redraw(f.wheel(-100)));
  EXPECT_FLOAT_EQ(f.list.scroll(), 266);
  EXPECT_TRUE(is_none(f.wheel(-1)));
  // A NaN step is dropped and the offset kept, whereas set_scroll turns NaN into 0.
  EXPECT_TRUE(is_none(f.wheel(NaN)));
  EXPECT_FLOAT_EQ(f.list.scroll(), 266);
}

TEST(List, SetScrollIsHeldToTheOverflow) {
  Chooser f(20);
  for (const auto& [given, held] : std::vector<std::pair<float, float>>{{-5, 0}, {1000, 266}, {NaN, 0}, {40, 40}}) {
    f.list.set_scroll(given);
    EXPECT_FLOAT_EQ(f.list.scroll(), held) << given;
  }
  Chooser fits(5);
  fits.list.set_scroll(10);
  EXPECT_EQ(fits.list.scroll(), 0);
}

TEST(List, PressesInTheBarsZonePageAndNeverSelect) {
  Chooser f(20);
  f.list.set_scroll(200);
  const ListGeometry g = f.list.geometry();
  // At scroll 200 the thumb's top is 25 + 200 * 66.5 / 266 = 75, so the press at 30 is above it.
  // Were it not, the press would start a drag instead of paging.
  ASSERT_GT(g.thumb_top, 30);
  EXPECT_TRUE(is_redraw(f.press(BAR_X - 1, 30)));  // above the thumb, in the zone's extra pixel
  // A page by the bar is the content less one row, 94 - 18 = 76, so one row of the old view stays
  // visible.
  EXPECT_FLOAT_EQ(f.list.scroll(), 200 - 76);
  EXPECT_EQ(f.list.active(), std::nullopt);
  EXPECT_EQ(f.list.pressed(), std::nullopt);
  EXPECT_TRUE(is_none(f.release(BAR_X - 1, 30)));
  EXPECT_TRUE(f.chosen.empty());

  EXPECT_TRUE(is_redraw(f.press(BAR_X + 2, 110)));  // below the thumb
  EXPECT_FLOAT_EQ(f.list.scroll(), 200);
  // After the first page down the thumb ends at 99, still above 110, so the same spot pages again:
  // 200 + 76 = 276, held to 266.
  EXPECT_TRUE(is_redraw(f.press(BAR_X + 2, 110)));
  EXPECT_FLOAT_EQ(f.list.scroll(), 266);
}

TEST(List, DraggingTheThumbScrollsByTheOverflowOverTheFreeTrack) {
  Chooser f(20);
  EXPECT_TRUE(is_redraw(f.press(BAR_X + 2, 30)));  // the thumb runs 25 .. 49
  EXPECT_TRUE(is_redraw(f.move(BAR_X + 40, 40)));
  EXPECT_FLOAT_EQ(f.list.scroll(), 10 * 266 / (90 - 23.5f));
  // A NaN position keeps the drag alive and the offset as it was, though the reply still asks for
  // a redraw.
  EXPECT_TRUE(is_redraw(f.move(BAR_X, NaN)));
  EXPECT_FLOAT_EQ(f.list.scroll(), 10 * 266 / (90 - 23.5f));
  EXPECT_TRUE(is_redraw(f.move(BAR_X, 500)));
  EXPECT_FLOAT_EQ(f.list.scroll(), 266);
  EXPECT_TRUE(is_redraw(f.move(BAR_X, -500)));
  EXPECT_FLOAT_EQ(f.list.scroll(), 0);
  // Releasing over a row ends the drag without choosing that row, because the press began on the
  // thumb.
  EXPECT_TRUE(is_redraw(f.release(50, row_middle(1))));
  EXPECT_TRUE(f.chosen.empty());
  // The drag is over: moves hover again.
  EXPECT_TRUE(damage(f.move(50, row_middle(1))).has_value());
  EXPECT_FLOAT_EQ(f.list.scroll(), 0);
}

TEST(List, CursorOpaqueRectAndDefaults) {
  Chooser f(20);
  EXPECT_EQ(f.list.cursor({50, row_middle(2)}), CursorShape::PointingHand);
  EXPECT_EQ(f.list.cursor({BAR_X + 2, row_middle(2)}), CursorShape::Arrow);
  EXPECT_EQ(f.list.cursor({5, 5}), CursorShape::Arrow);
  // The opaque area leaves out 3 pixels on each side. A box 6 wide has nothing left, so it reports
  // no opaque area.
  EXPECT_EQ(f.list.opaque(), (Rect{13, 23, 114, 94}));
  EXPECT_EQ(Chooser(3, {0, 0, 6, 50}).list.opaque(), std::nullopt);
  EXPECT_FALSE(f.list.takes_text());
  EXPECT_TRUE(is_none(f.list.poll(f.state)));
  EXPECT_TRUE(is_none(f.list.update(f.state, 2)));
  EXPECT_TRUE(is_none(f.feed(RawLeave{})));
}

TEST(ListDeathTest, AMarkThatNamesNoThemeColourStops) {
  Chooser f(3);
  // A mark indexes the theme's colours, so the last valid one is SLOTS - 1. The list stops when
  // the marks are set, before any drawing looks the colour up.
  EXPECT_DEATH(f.list.set_marks({0, Theme::SLOTS}), "a list mark names no theme colour");
}

// Text in the vivid theme's text colour (green) or dim-text colour (blue); its other colours
// are grey, magenta or red.
enum class Ink { Text, Dim };

// Whether any pixel in the logical band has clearly more of the ink's channel than of the others.
bool ink_in(const Canvas& canvas, Ink ink, float top, float bottom, float left, float right) {
  PixelAccess pixels(canvas.pixmap);
  for (int y = static_cast<int>(top * canvas.scale); y < static_cast<int>(bottom * canvas.scale); ++y) {
    for (int x = static_cast<int>(left * canvas.scale); x < static_cast<int>(right * canvas.scale); ++x) {
      const Pixel p = pixels.get(x, y);
      const int own = ink == Ink::Text ? p.g : p.b;
      const int other = ink == Ink::Text ? p.b : p.g;
      if (own > p.r + 20 && own > other + 20) return true;
    }
  }
  return false;
}

TEST(ListDrawing, RowsBarAndOutlineInTheThemesColours) {
  Theme vivid = vivid_theme();
  // The bar gets two distinct greys, so the thumb and track can be told apart and neither counts
  // as ink.
  vivid[Theme::TRACK] = {90, 90, 90, 255};
  vivid[Theme::THUMB] = {200, 200, 200, 255};
  theme::with(vivid, [&] {
    Chooser f(20);
    f.list.set_active(1);
    f.move(50, row_middle(2));
    // One mark per row from the top. A mark of 0 leaves the text in its normal colour, as row 0
    // shows; row 2's mark of 1 dims it.
    f.list.set_marks({0, 0, 1});
    Canvas canvas({150, 130}, 2);
    f.list.draw(canvas.pixmap, canvas.transform());
    // At 118 the samples also stay clear of the bar's zone, which starts at 121, so they read only
    // the row's background.
    const float far_right = 11 + 110 - 3;  // inside rows, right of any text
    EXPECT_EQ(canvas.at(far_right, row_middle(0)), opaque(vivid[Theme::BACKGROUND]));
    EXPECT_EQ(canvas.at(far_right, row_middle(1)), opaque(vivid[Theme::ACCENT]));
    EXPECT_EQ(canvas.at(far_right, row_middle(2)), opaque(vivid[Theme::HOVER]));
    EXPECT_EQ(canvas.at(BAR_X + 2, 35), opaque(vivid[Theme::THUMB]));
    EXPECT_EQ(canvas.at(BAR_X + 2, 80), opaque(vivid[Theme::TRACK]));
    // At scale 2 one physical pixel is half a logical one: the outline covers 20 to 20.5, and the
    // background starts right after it.
    EXPECT_EQ(canvas.at(70, 20), opaque(vivid[Theme::OUTLINE]));  // one physical pixel, inside the rect
    EXPECT_EQ(canvas.at(70, 20.5f), opaque(vivid[Theme::BACKGROUND]));
    EXPECT_EQ(canvas.at(70, 19.5f), test::CLEAR);
    // Row 0's text in the text colour, row 2's (marked) dimmed.
    EXPECT_TRUE(ink_in(canvas, Ink::Text, 23, 41, 19, 100));
    EXPECT_FALSE(ink_in(canvas, Ink::Dim, 23, 41, 19, 100));
    EXPECT_TRUE(ink_in(canvas, Ink::Dim, 59, 77, 19, 100));
    EXPECT_FALSE(ink_in(canvas, Ink::Text, 59, 77, 19, 100));
  });
}

TEST(ListDrawing, ScrolledRowsAreClippedAndIconsDrawOnlyWhenWhole) {
  theme::with(vivid_theme(), [&] {
    Chooser f(20);
    struct Call {
      std::size_t row;
      Rect box;
      Colour colour;
    };
    std::vector<Call> calls;
    f.list.set_icon([&](Pixmap&, const Rect& box, std::size_t row, Colour colour, const Transform&) {
      calls.push_back({row, box, colour});
    });
    // Only rows 0 to 2 have marks, yet icons are drawn for rows 3 and 4 as well. A short list of
    // marks is allowed.
    f.list.set_marks({0, 0, 4});
    f.list.set_scroll(9);
    Canvas canvas({150, 130}, 2);
    f.list.draw(canvas.pixmap, canvas.transform());
    // This must stop the test when it fails, as the lines after it index into the calls.
    ASSERT_EQ(calls.size(), 4u);  // rows 1 .. 4: row 0's and row 5's boxes stick out
    EXPECT_EQ(calls[0].row, 1u);
    EXPECT_EQ(calls[0].box, (Rect{19, 35, 18, 12}));
    EXPECT_EQ(calls[0].colour, theme::colour(Theme::BACKGROUND));  // mark 0 is slot 0
    EXPECT_EQ(calls[1].colour, theme::colour(Theme::MUTED));
    EXPECT_EQ(calls[3].row, 4u);
    // No text above or below the content area.
    EXPECT_FALSE(ink_in(canvas, Ink::Text, 20, 23, 11, 120));
    EXPECT_FALSE(ink_in(canvas, Ink::Text, 117, 120, 11, 120));
    // With an icon set the text starts at 43, so the search begins there. Row 0 shows its text
    // although its own icon is left out.
    EXPECT_TRUE(ink_in(canvas, Ink::Text, 23, 32, 43, 120));  // row 0's lower part, text moved for icons
  });
}

}  // namespace
}  // namespace quillframe
