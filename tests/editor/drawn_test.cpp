// Drawn: an editor widget drawn as a control's widget, held in use while it draws.
#include "editor/drawn.h"

#include <gtest/gtest.h>

#include <optional>

namespace quillframe {
namespace {

// Records what it was drawn with, and whether it was in use at the time.
class Probe final : public EditorWidget {
 public:
  // Without a handle to the share it will sit in, the probe skips the in-use question and
  // held_while_drawing stays empty.
  explicit Probe(const SharedEditorWidget* self = nullptr) : self_(self) {}
  bool update(const EditorState&) override { return false; }
  void draw(Pixmap& target, const Rect& rect, const Transform& transform, const ControlState& state) override {
    ++draws;
    last_target = &target;
    last_rect = rect;
    last_transform = transform;
    last_state = state;
    // Asked from inside draw, since the borrow is over again by the time the caller gets control
    // back.
    if (self_) held_while_drawing = self_->in_use();
  }
  int draws = 0;
  const Pixmap* last_target = nullptr;
  Rect last_rect;
  Transform last_transform{};
  ControlState last_state;
  std::optional<bool> held_while_drawing;

 private:
  const SharedEditorWidget* self_;
};

TEST(Drawn, ForwardsEveryArgumentAndHoldsTheWidgetWhileItDraws) {
  // The share starts with no widget because the probe needs the address of the share that will
  // hold it.
  SharedEditorWidget shared = share_editor_widget(nullptr);
  {
    // This borrow has to end with the block: drawing while it lives would stop the program, as the
    // death test below shows.
    std::optional<SharedEditorWidget::Borrow> held = shared.try_borrow();
    **held = std::make_unique<Probe>(&shared);
  }
  Drawn drawn(shared);
  std::optional<Pixmap> target = Pixmap::create(4, 4);
  ASSERT_TRUE(target);
  ControlState state;
  state.value = 0.25f;
  state.hovered = true;
  drawn.draw(*target, {1, 2, 3, 4}, uniform_transform(2, -5, -6), state);

  // Borrowing again succeeds only if draw gave its own hold back. The three stars below go through
  // the optional, the borrow and the owning pointer to the widget.
  std::optional<SharedEditorWidget::Borrow> held = shared.try_borrow();
  ASSERT_TRUE(held);
  const auto& probe = static_cast<const Probe&>(***held);
  EXPECT_EQ(probe.draws, 1);
  EXPECT_EQ(probe.last_target, &*target);
  EXPECT_EQ(probe.last_rect, (Rect{1, 2, 3, 4}));
  EXPECT_EQ(probe.last_transform.xx, 2);
  EXPECT_EQ(probe.last_transform.x0, -5);
  EXPECT_EQ(probe.last_transform.y0, -6);
  EXPECT_EQ(probe.last_state, state);
  EXPECT_EQ(probe.held_while_drawing, true);
  EXPECT_FALSE(drawn.draws_dimmed());
}

TEST(DrawnDeathTest, DrawingAWidgetThatIsInUseStops) {
  SharedEditorWidget shared = share_editor_widget(std::make_unique<Probe>());
  Drawn drawn(shared);
  std::optional<Pixmap> target = Pixmap::create(4, 4);
  std::optional<SharedEditorWidget::Borrow> held = shared.try_borrow();
  // held stays alive across this call, and that is what makes the draw stop.
  EXPECT_DEATH(drawn.draw(*target, {}, uniform_transform(1), {}), "an editor widget is drawn while it is in use");
}

}  // namespace
}  // namespace quillframe
