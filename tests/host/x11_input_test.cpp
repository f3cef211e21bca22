// X11 pointer events as raw input: positions in faceplate points, the wheel buttons, modifiers.

#include "host/x11_input.h"

#include <gtest/gtest.h>

namespace quillframe {
namespace {

TEST(X11Input, PositionsAreDividedByThePhysicalScaleAndKept) {
  PointerTranslator pointer;
  pointer.physical_scale = 3;  // zoom 1.5 at scale 2
  EXPECT_EQ(pointer.moved(300, 60, 0), RawKind(RawMove{{}, {100, 20}}));
  EXPECT_EQ(pointer.last, (Point{100, 20}));
  // A press carries its own position: a first click without a move lands where it is.
  PointerTranslator fresh;
  fresh.physical_scale = 2;
  EXPECT_EQ(fresh.pressed(1, 624, 184, 0), RawKind(RawPress{{}, {312, 92}, MouseButton::left()}));
  EXPECT_EQ(fresh.released(3, 10, 20, 0), std::optional<RawKind>(RawRelease{{}, {5, 10}, MouseButton::right()}));
  EXPECT_EQ(fresh.pressed(2, 0, 0, 0), RawKind(RawPress{{}, {0, 0}, MouseButton::middle()}));
  EXPECT_EQ(fresh.pressed(9, 0, 0, 0), RawKind(RawPress{{}, {0, 0}, MouseButton::other(9)}));
}

TEST(X11Input, WheelButtonsAreOneLineEachAndTheirReleasesNothing) {
  struct Case {
    std::uint8_t button;
    Offset delta;
  };
  const Case cases[] = {{4, {0, 1}}, {5, {0, -1}}, {6, {1, 0}}, {7, {-1, 0}}};
  for (const Case& c : cases) {
    PointerTranslator pointer;
    EXPECT_EQ(pointer.pressed(c.button, 40, 50, 0), RawKind(RawWheel{{}, {40, 50}, c.delta})) << int(c.button);
    EXPECT_FALSE(pointer.released(c.button, 40, 50, 0)) << int(c.button);
  }
}

TEST(X11Input, ModifiersComeFromTheirMasksOnly) {
  const ModifierMasks masks;  // Shift, Control, Mod1, Mod4
  constexpr std::uint16_t LOCK = 1u << 1, MOD2 = 1u << 4, MOD5 = 1u << 7, BUTTON1 = 1u << 8;
  struct Case {
    std::uint16_t state;
    Modifiers modifiers;
  };
  const Case cases[] = {
      {0, {}},
      {1u << 0, {.shift = true}},
      {1u << 2, {.ctrl = true, .meta = true}},  // Ctrl-click resets, Ctrl+A selects all
      {1u << 3, {.alt = true}},
      {1u << 6, {.meta = true}},
      {LOCK | MOD2 | MOD5 | BUTTON1, {}},  // CapsLock, NumLock, AltGr and buttons set nothing
      {MOD2 | (1u << 2), {.ctrl = true, .meta = true}},
  };
  for (const Case& c : cases) EXPECT_EQ(modifiers_of(c.state, masks), c.modifiers) << c.state;
  // Masks as a keymap may place them: Alt on Mod3.
  ModifierMasks moved;
  moved.alt = 1u << 5;
  EXPECT_EQ(modifiers_of(1u << 5, moved), (Modifiers{.alt = true}));
  EXPECT_EQ(modifiers_of(1u << 3, moved), Modifiers{});
}

}  // namespace
}  // namespace quillframe
