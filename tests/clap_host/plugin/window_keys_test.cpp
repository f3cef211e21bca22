// Keys in the editor window, on an in-process instance whose editor the test reaches: a panel
// that takes text gets the keyboard focus while it is open and gives it back when it closes,
// keys reach it only then, Control arrives as ctrl and meta with the letter itself, and NumLock
// changes no click.

#include <gtest/gtest.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <memory>
#include <vector>

#include "clap/adapter.h"
#include "editor/editor_state.h"
#include "editor/panels/panel.h"
#include "quenbury/layout.h"
#include "quenbury/plugin.h"
#include "window_fixture.h"

namespace quillframe::test {
namespace {

using namespace std::chrono_literals;
using quenbury::QuenburyPlugin;

constexpr clap_id GAMMA = 3;
constexpr std::int32_t GAMMA_X = 552, GAMMA_Y = 92;

// A panel that writes down every key it gets (taking text or not); Escape closes it.
class KeyLog final : public Panel {
 public:
  KeyLog(std::shared_ptr<std::vector<RawKey>> keys, bool text) : keys_(std::move(keys)), text_(text) {}
  Rect rect() const override { return {0, 0, 200, 100}; }  // under the click that opens it
  void draw(Pixmap&, const Transform&) override {}
  CursorShape cursor(Point) const override { return CursorShape::TextBeam; }
  Reply input(const RawInput& input, EditorState&) override {
    const auto* key = std::get_if<RawKey>(&input.kind);
    if (!key) return Reply::none();
    keys_->push_back(*key);
    return key->pressed && key->key == Key::of(Key::Kind::Escape) ? Reply::close() : Reply::none();
  }
  bool takes_text() const override { return text_; }

 private:
  std::shared_ptr<std::vector<RawKey>> keys_;
  bool text_;
};

class Keys : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure() || IsSkipped()) return;
    if (auto opened = X11Parent::open(200, 100, 0, 300)) host_window = std::move(opened.value());
  }
  void open(Session& s) {
    ASSERT_TRUE(open_in(s)) << s.host.log_text();
    ASSERT_TRUE(s->gui()->show(s->clap()));
    child = editor_window();
    ASSERT_TRUE(pump_until(s, [&] { return parent->geometry(child)->mapped; }));
  }
  // Asks the view to open the key log: the request is taken with the next input or tick.
  void request_panel(Session& s, std::shared_ptr<std::vector<RawKey>> keys, bool text = true) {
    auto cell = Clap<QuenburyPlugin>::editor(s->clap());
    ASSERT_TRUE(cell);
    auto state = cell->try_borrow();
    ASSERT_TRUE(state);
    (*state)->set_panel(quenbury::control::DISPLAY, [keys, text](const EditorState&) -> std::unique_ptr<Panel> { return std::make_unique<KeyLog>(keys, text); });
    (*state)->requests().post({EditorRequest::OpenPanel{quenbury::control::DISPLAY}});
  }
  void type(std::uint32_t keysym) const {
    const std::uint8_t code = parent->keycode_of(keysym).value_or(0);
    ASSERT_NE(code, 0) << std::hex << keysym;
    parent->key(code, true);
    parent->key(code, false);
  }
  void with_control(std::uint32_t keysym) const {
    const std::uint8_t control = parent->keycode_of(XKB_KEY_Control_L).value_or(0);
    parent->key(control, true);
    type(keysym);
    parent->key(control, false);
  }
  std::unique_ptr<X11Parent> host_window;  // another window of the host's, holding the focus
  std::uint32_t child = 0;
};

TEST_F(Keys, ATextPanelHasTheKeysOnlyWhileOpenAndTheFocusGoesBack) {
  ASSERT_TRUE(host_window);
  Session s({}, Clap<QuenburyPlugin>::ENTRY);
  open(s);
  parent->set_focus(host_window->id());
  type(XKB_KEY_x);  // no panel: the key is the host's
  pump_for(s, 30ms);

  auto keys = std::make_shared<std::vector<RawKey>>();
  request_panel(s, keys);
  parent->move_to(child, 20, 20);
  parent->button(1, true);  // the press that opens it
  parent->button(1, false);
  ASSERT_TRUE(pump_until(s, [&] { return parent->focus() == child; })) << "the open panel takes the focus";

  type(XKB_KEY_b);
  with_control(XKB_KEY_a);
  with_control(XKB_KEY_v);
  ASSERT_TRUE(pump_until(s, [&] { return keys->size() >= 6; })) << keys->size();
  const Modifiers control{.ctrl = true, .meta = true};
  const std::vector<RawKey> expected = {
      {Key::of_char(U'b'), {}, true},      {Key::of_char(U'b'), {}, false},
      {Key::of_char(U'a'), control, true}, {Key::of_char(U'a'), control, false},
      {Key::of_char(U'v'), control, true}, {Key::of_char(U'v'), control, false},
  };
  EXPECT_EQ(*keys, expected) << "the Control key itself gives no key, and the x before the panel none";

  type(XKB_KEY_Escape);  // closes the panel
  ASSERT_TRUE(pump_until(s, [&] { return parent->focus() == host_window->id(); }))
      << "the focus goes back to the window that had it";
  const std::size_t seen = keys->size();
  type(XKB_KEY_c);
  pump_for(s, 50ms);
  EXPECT_EQ(keys->size(), seen) << "keys after the panel closed are the host's";
  s->gui()->destroy(s->clap());
}

// A panel that takes no text (a menu, a list, a Confirm) has the keys too while it is open,
// and a real one, the browser, closes on Escape and gives the focus back.
TEST_F(Keys, APanelWithoutTextHasTheKeysWhileOpenAndTheBrowserClosesOnEscape) {
  ASSERT_TRUE(host_window);
  Session s({}, Clap<QuenburyPlugin>::ENTRY);
  open(s);
  parent->set_focus(host_window->id());
  auto keys = std::make_shared<std::vector<RawKey>>();
  request_panel(s, keys, /*text=*/false);
  parent->move_to(child, 20, 20);
  parent->button(1, true);
  parent->button(1, false);
  ASSERT_TRUE(pump_until(s, [&] { return parent->focus() == child; })) << "the open panel takes the focus";
  type(XKB_KEY_Down);
  type(XKB_KEY_Return);
  type(XKB_KEY_Escape);
  ASSERT_TRUE(pump_until(s, [&] { return keys->size() >= 4; })) << keys->size();
  EXPECT_EQ((*keys)[0].key, Key::of(Key::Kind::ArrowDown));
  EXPECT_EQ((*keys)[2].key, Key::of(Key::Kind::Enter));
  ASSERT_TRUE(pump_until(s, [&] { return parent->focus() == host_window->id(); }))
      << "Escape closed the panel and the focus went back";

  parent->move_to(child, 100, 120);  // the logo: a right press opens the browser
  parent->button(3, true);
  parent->button(3, false);
  ASSERT_TRUE(pump_until(s, [&] { return parent->focus() == child; })) << "the browser takes the focus";
  type(XKB_KEY_Down);
  pump_for(s, 30ms);
  type(XKB_KEY_Escape);
  EXPECT_TRUE(pump_until(s, [&] { return parent->focus() == host_window->id(); })) << "Escape closed the browser";
  s->gui()->destroy(s->clap());
}

TEST_F(Keys, NumLockMakesNoClickAReset) {
  HostOptions options;
  options.flush_at_once = true;
  Session s(options, Clap<QuenburyPlugin>::ENTRY);
  open(s);
  parent->move_to(child, GAMMA_X, GAMMA_Y);
  parent->button(1, true);
  for (int step = 1; step <= 6; ++step) parent->move_to(child, GAMMA_X, GAMMA_Y - 5 * step);
  parent->button(1, false);
  ASSERT_TRUE(pump_until(s, [&] { return s->value(GAMMA) > 0.2; }));
  const double turned = *s->value(GAMMA);

  type(XKB_KEY_Num_Lock);  // NumLock on
  parent->move_to(child, GAMMA_X, GAMMA_Y);
  parent->button(1, true);
  parent->button(1, false);
  pump_for(s, 100ms);
  EXPECT_EQ(*s->value(GAMMA), turned) << "a plain click with NumLock on is not a reset";

  const std::uint8_t control = parent->keycode_of(XKB_KEY_Control_L).value_or(0);
  parent->key(control, true);
  parent->button(1, true);
  parent->button(1, false);
  parent->key(control, false);
  EXPECT_TRUE(pump_until(s, [&] { return s->value(GAMMA) == 0.0; })) << "Ctrl-click resets, NumLock or not";
  type(XKB_KEY_Num_Lock);  // off again for the tests after
  s->gui()->destroy(s->clap());
}

}  // namespace
}  // namespace quillframe::test
