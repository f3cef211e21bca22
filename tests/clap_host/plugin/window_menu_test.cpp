// A control's own menu in the real window, through XTest: a right click on the gain knob opens
// it with the host's entries; Undo after a drag brings the value back, Redo repeats the drag,
// and the host's entry reaches the host's perform; a right click where no control is still
// opens the browser.

#include <gtest/gtest.h>

#include "editor/panels/menu_place.h"
#include "quenbury/layout.h"
#include "window_fixture.h"

namespace quillframe::test {
namespace {

using namespace std::chrono_literals;

constexpr clap_id GAIN = 1;
constexpr std::int32_t GAIN_X = 250, GAIN_Y = 92;
constexpr std::size_t ROWS = 4;  // Undo, Redo, Reset and the host's one entry

class WindowMenu : public WindowTest {
 protected:
  void open(Session& s) {
    ASSERT_TRUE(make_parent(1290, 150));
    ASSERT_TRUE(open_in(s)) << s.host.log_text();
    ASSERT_TRUE(s->gui()->show(s->clap()));
    child = editor_window();
    ASSERT_TRUE(pump_until(s, [&] { return parent->geometry(child)->mapped; }));
  }
  void click(std::uint8_t button, Point at) {
    parent->move_to(child, static_cast<std::int32_t>(at.x), static_cast<std::int32_t>(at.y));
    parent->button(button, true);
    parent->button(button, false);
  }
  // Right-clicks the gain knob and waits until its menu is drawn.
  bool open_menu(Session& s) {
    pump_for(s, 30ms);
    const auto before = parent->pixels(child);
    click(3, {GAIN_X, GAIN_Y});
    return pump_until(s, [&] { return parent->pixels(child) != before; });
  }
  // The middle of a menu row, where the menu opens for a right click on the knob.
  static Point row(std::size_t index) {
    const Rect menu = menu_place::at_pointer({GAIN_X, GAIN_Y}, ROWS, quenbury::LAYOUT.size);
    return {static_cast<float>(GAIN_X + 20),
            menu.y + menu_place::FRAME / 2 + menu_place::ROW * static_cast<float>(index) + menu_place::ROW / 2};
  }
  std::uint32_t child = 0;
};

HostOptions menu_host() {
  HostOptions options;
  options.flush_at_once = true;
  options.context_menu = true;
  return options;
}

TEST_F(WindowMenu, UndoAndRedoFromTheKnobsMenuAndTheHostsEntryReachesTheHost) {
  Session s(menu_host());
  s.host.attach(s->clap());
  s.host.menu_items = {{clap_abi::MENU_ITEM_ENTRY, "Show automation", true, 7}};
  open(s);
  parent->move_to(child, GAIN_X, GAIN_Y);
  parent->button(1, true);
  for (int step = 1; step <= 8; ++step) parent->move_to(child, GAIN_X, GAIN_Y - 5 * step);
  parent->button(1, false);
  ASSERT_TRUE(pump_until(s, [&] { return *s->value(GAIN) > 1.0; })) << "the drag turned the knob";
  const double dragged = *s->value(GAIN);

  ASSERT_TRUE(open_menu(s)) << "the menu opened";
  ASSERT_EQ(s.host.menu_populates.size(), 1u);
  EXPECT_EQ(s.host.menu_populates[0].id, GAIN);
  click(1, row(0));  // Undo Gain
  ASSERT_TRUE(pump_until(s, [&] { return s->value(GAIN) == 0.0; })) << *s->value(GAIN);

  ASSERT_TRUE(open_menu(s));
  click(1, row(1));  // Redo Gain
  ASSERT_TRUE(pump_until(s, [&] { return s->value(GAIN) == dragged; })) << *s->value(GAIN);

  ASSERT_TRUE(open_menu(s));
  click(1, row(3));  // the host's entry
  ASSERT_TRUE(pump_until(s, [&] { return !s.host.menu_performs.empty(); }));
  EXPECT_EQ(s.host.menu_performs[0].id, GAIN);
  EXPECT_EQ(s.host.menu_performs[0].action, 7u);
  EXPECT_EQ(s->value(GAIN), dragged) << "the host's entry changed nothing of ours";
  s->gui()->destroy(s->clap());
}

TEST_F(WindowMenu, ARightClickWhereNoControlIsOpensTheBrowserAndAsksTheHostNothing) {
  Session s(menu_host());
  s.host.attach(s->clap());
  open(s);
  pump_for(s, 30ms);
  const auto before = parent->pixels(child);
  click(3, {100, 120});
  EXPECT_TRUE(pump_until(s, [&] { return parent->pixels(child) != before; })) << "the browser opened";
  EXPECT_TRUE(s.host.menu_populates.empty());
  s->gui()->destroy(s->clap());
}

}  // namespace
}  // namespace quillframe::test
