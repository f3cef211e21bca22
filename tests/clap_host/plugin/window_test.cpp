// The editor window inside a real X11 parent: the timer it registers, the resize a restored zoom
// asks for, and a second parent replacing the first. These wait for the editor's window layer
// (until then every open fails); run them under xvfb-run with --gtest_also_run_disabled_tests.

#include <gtest/gtest.h>

#include "clap_host/x11_parent.h"
#include "fixture.h"

namespace quillframe::test {
namespace {

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = X11Parent::open();
    if (!opened) GTEST_SKIP() << opened.error();
    parent = std::move(opened.value());
  }

  bool open_in(Session& s) const {
    return s->gui()->create(s->clap(), CLAP_WINDOW_API_X11, false) && s->gui()->set_parent(s->clap(), parent->window());
  }

  std::unique_ptr<X11Parent> parent;
};

TEST_F(Window, DISABLED_OpensAndTicksOnASixteenMillisecondTimer) {
  Session s;
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  ASSERT_EQ(s.host.registrations.size(), 1u);
  EXPECT_EQ(s.host.registrations[0].period_ms, 16u);
  EXPECT_TRUE(s->gui()->show(s->clap()));
  EXPECT_TRUE(s.host.fire_timers());
  EXPECT_TRUE(s->gui()->hide(s->clap()));
  s->gui()->destroy(s->clap());
  EXPECT_EQ(s.host.unregistrations, (std::vector<clap_id>{s.host.registrations[0].id}));
  EXPECT_TRUE(s.host.timers.empty());
}

TEST_F(Window, DISABLED_ASecondParentReplacesTheWindowAndKeepsTheTimer) {
  Session s;
  ASSERT_TRUE(open_in(s));
  auto other = X11Parent::open();
  ASSERT_TRUE(other);
  ASSERT_TRUE(s->gui()->set_parent(s->clap(), (*other)->window()));
  EXPECT_EQ(s.host.registrations.size(), 1u);
  s->gui()->destroy(s->clap());
  EXPECT_TRUE(s.host.timers.empty());
}

TEST_F(Window, DISABLED_ARestoredZoomAsksTheHostToResize) {
  for (bool accept : {true, false}) {
    HostOptions options;
    options.accept_resize = accept;
    Session s(options);
    ASSERT_TRUE(open_in(s));
    std::optional<std::pair<std::uint32_t, std::uint32_t>> size_inside;
    s.host.on_resize = [&](const ResizeRequest&) {
      std::uint32_t w = 0, h = 0;
      if (s->gui()->get_size(s->clap(), &w, &h)) size_inside = std::make_pair(w, h);
    };
    ASSERT_TRUE(s->load(state_blob({2, {{4, 9.0f}}, 2.0f})));
    ASSERT_EQ(s.host.resizes.size(), 1u) << accept;
    EXPECT_EQ(s.host.resizes[0].width, 2580u);
    EXPECT_EQ(s.host.resizes[0].height, 300u);
    EXPECT_TRUE(size_inside) << "get_size from inside request_resize";
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(s->gui()->get_size(s->clap(), &w, &h));
    EXPECT_EQ(w, accept ? 2580u : 1290u);
    EXPECT_EQ(s->value(4), 9.0) << "the values load either way";
    s->gui()->destroy(s->clap());
  }
}

}  // namespace
}  // namespace quillframe::test
