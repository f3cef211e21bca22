// The editor window inside a real X11 parent: the timer and descriptor it registers and gives
// back, the pixels it shows against the view's own render, sizes at zoom and scale, the resize a
// restored zoom asks for, a second parent replacing the first, and the host's mistakes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "window_fixture.h"

namespace quillframe::test {
namespace {

using namespace std::chrono_literals;

class Window : public WindowTest {};

// set_parent does the registering, show and hide only map and unmap the child, and destroy gives
// back both the timer and the descriptor. The mapped state is polled with pump_until because it
// changes at the X server some time after show or hide returns.
TEST_F(Window, OpensAndTicksOnASixteenMillisecondTimerAndAWatchedDescriptor) {
  Session s;
  ASSERT_TRUE(open_in(s)) << s.host.log_text();
  ASSERT_EQ(s.host.registrations.size(), 1u);
  EXPECT_EQ(s.host.registrations[0].period_ms, 16u);
  ASSERT_EQ(s.host.fds.size(), 1u) << "the connection is watched from set_parent on";
  // Copied now because the host's list of watched descriptors is empty after destroy, when this
  // number is compared with the one given back.
  const int fd = s.host.fds[0];
  const std::uint32_t child = editor_window();
  ASSERT_NE(child, 0u);
  EXPECT_FALSE(parent->geometry(child)->mapped) << "shown only when the host says so";
  EXPECT_EQ(parent->embed_flags(child), 0u);
  EXPECT_TRUE(s->gui()->show(s->clap()));
  EXPECT_TRUE(s.host.fire_timers());
  EXPECT_TRUE(pump_until(s, [&] { return parent->geometry(child)->mapped; }));
  EXPECT_EQ(parent->embed_flags(child), 1u) << "_XEMBED_INFO says mapped";
  EXPECT_TRUE(s->gui()->hide(s->clap()));
  EXPECT_TRUE(pump_until(s, [&] { return !parent->geometry(child)->mapped; }));
  EXPECT_EQ(parent->embed_flags(child), 0u);
  s->gui()->destroy(s->clap());
  EXPECT_EQ(s.host.unregistrations, (std::vector<clap_id>{s.host.registrations[0].id}));
  EXPECT_TRUE(s.host.timers.empty());
  EXPECT_EQ(s.host.fd_unregistrations, (std::vector<int>{fd}));
  EXPECT_TRUE(s.host.fds.empty());
  parent->sync();
  EXPECT_FALSE(parent->child()) << "the child window is gone";
}

// At scale 1 the editor is 1290 by 150 at zoom 1, so 1935 by 225 is zoom 1.5. The second window
// has to come up 1935 wide without another set_size, which shows that the zoom outlives the window
// it was set on.
TEST_F(Window, ASecondParentReplacesTheWindowAndKeepsTheTimer) {
  Session s;
  ASSERT_TRUE(open_in(s));
  ASSERT_TRUE(s->gui()->set_size(s->clap(), 1935, 225));
  const int first_fd = s.host.fds.at(0);
  auto other = X11Parent::open();
  ASSERT_TRUE(other);
  ASSERT_TRUE(s->gui()->set_parent(s->clap(), (*other)->window()));
  // The timer stays registered across the change of parent, while the descriptor is exchanged,
  // since the new window brings its own connection.
  EXPECT_EQ(s.host.registrations.size(), 1u);
  EXPECT_EQ(s.host.fd_unregistrations, (std::vector<int>{first_fd})) << "the old connection is let go first";
  ASSERT_EQ(s.host.fds.size(), 1u);
  parent->sync();
  EXPECT_FALSE(parent->child()) << "the first window closed";
  const auto child = (*other)->child();
  ASSERT_TRUE(child);
  EXPECT_EQ((*other)->geometry(*child)->width, 1935u) << "the zoom carries over";
  s->gui()->destroy(s->clap());
  EXPECT_TRUE(s.host.timers.empty());
  EXPECT_TRUE(s.host.fds.empty());

  // Reopened after destroy: a new timer, the same zoom.
  ASSERT_TRUE(open_in(s, **other));
  // The list of registrations keeps growing, unlike the list of live timers, so the second opening
  // makes it two.
  EXPECT_EQ(s.host.registrations.size(), 2u);
  EXPECT_EQ((*other)->geometry((*other)->child().value())->width, 1935u);
  s->gui()->destroy(s->clap());
}

// The loaded state holds zoom 2 and the value 9 for parameter 4. The request is the zoomed size
// times the scale: 2580 by 300 at scale 1, 5160 by 600 at scale 2. A host that refuses leaves the
// window at zoom 1, which is 1290 or 2580 wide, yet the parameter value still loads.
TEST_F(Window, ARestoredZoomAsksTheHostToResizeInPhysicalPixels) {
  for (double scale : {1.0, 2.0}) {
    for (bool accept : {true, false}) {
      HostOptions options;
      options.accept_resize = accept;
      Session s(options);
      ASSERT_TRUE(s->gui()->set_scale(s->clap(), scale));
      ASSERT_TRUE(open_in(s));
      std::optional<std::pair<std::uint32_t, std::uint32_t>> size_inside;
      // Runs while the plugin is still inside its resize request, as a host may ask for the size
      // before it answers. The optional stays empty if get_size fails there.
      s.host.on_resize = [&](const ResizeRequest&) {
        std::uint32_t w = 0, h = 0;
        if (s->gui()->get_size(s->clap(), &w, &h)) size_inside = std::make_pair(w, h);
      };
      ASSERT_TRUE(s->load(state_blob({2, {{4, 9.0f}}, 2.0f})));
      // Exactly one request in all: setting the scale before the window was open asked for none.
      ASSERT_EQ(s.host.resizes.size(), 1u) << accept;
      EXPECT_EQ(s.host.resizes[0].width, 2580u * scale);
      EXPECT_EQ(s.host.resizes[0].height, 300u * scale);
      EXPECT_TRUE(size_inside) << "get_size from inside request_resize";
      std::uint32_t w = 0, h = 0;
      ASSERT_TRUE(s->gui()->get_size(s->clap(), &w, &h));
      EXPECT_EQ(w, (accept ? 2580u : 1290u) * scale);
      EXPECT_EQ(parent->geometry(editor_window())->width, w) << "the window follows the zoom it has";
      EXPECT_EQ(s->value(4), 9.0) << "the values load either way";
      s->gui()->destroy(s->clap());
    }
  }
}

// Each case compares the window's pixels with a reference frame rendered for the same zoom and
// scale, and one pixel of difference fails it.
TEST_F(Window, ShowsWhatTheViewRendersAtEachScaleAndZoom) {
  // Keeps a run meant for the path without shared memory from passing on a server that has it.
  if (std::getenv("QUENBURY_EXPECT_NO_SHM")) {
    ASSERT_FALSE(parent->server_has_shm()) << "this run is meant for a server without MIT-SHM";
  }
  struct Case {
    double scale;
    std::uint32_t width, height;  // a set_size proposal; 0 keeps zoom 1
    float zoom;
  };
  // Proposals are in physical pixels, so the scale is divided out: 5160 at scale 2 is 2580
  // unscaled, twice 1290, hence zoom 2.
  const Case cases[] = {{1.0, 0, 0, 1.0f}, {2.0, 0, 0, 1.0f}, {1.0, 1935, 225, 1.5f}, {2.0, 5160, 600, 2.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "scale " << c.scale << " zoom " << c.zoom);
    // Wide enough for the largest case, 5160 by 600, because a parent clips its children.
    ASSERT_TRUE(make_parent(5200, 1200));
    Session s;
    ASSERT_TRUE(s->gui()->set_scale(s->clap(), c.scale));
    ASSERT_TRUE(open_in(s)) << s.host.log_text();
    if (c.width) {
      ASSERT_TRUE(s->gui()->set_size(s->clap(), c.width, c.height));
    }
    ASSERT_TRUE(s->gui()->show(s->clap()));
    std::uint32_t w = 0, h = 0;
    ASSERT_TRUE(s->gui()->get_size(s->clap(), &w, &h));
    const std::uint32_t child = editor_window();
    const std::vector<std::uint32_t> expected = reference_frame(c.zoom, c.scale);
    // Kept outside the lambda so that, after a timeout, the last frame read can be counted against
    // the expected one in the failure message.
    std::optional<std::vector<std::uint32_t>> shown;
    const bool same = pump_until(s, [&] {
      shown = parent->pixels(child);
      return shown && *shown == expected;
    });
    const auto geometry = parent->geometry(child);
    EXPECT_EQ(geometry->width, w);
    EXPECT_EQ(geometry->height, h);
    EXPECT_EQ(std::size_t{w} * h, expected.size());
    EXPECT_TRUE(same) << (shown ? differences(*shown, expected) : expected.size()) << " pixels differ";
    if (c.zoom == 1.5f) {
      const auto snapshot = snapshot_frame(c.zoom, c.scale);
      ASSERT_TRUE(snapshot) << "quenbury-snapshot failed";
      EXPECT_EQ(differences(*snapshot, expected), 0u) << "the snapshot tool draws what the window shows";
    }
    s->gui()->destroy(s->clap());
  }
}

TEST_F(Window, ExposedPartsAreRepaintedFromTheKeptFrame) {
  ASSERT_TRUE(make_parent(5200, 1200));
  Session s;
  ASSERT_TRUE(open_in(s));
  ASSERT_TRUE(s->gui()->show(s->clap()));
  const std::uint32_t child = editor_window();
  const std::vector<std::uint32_t> expected = reference_frame(1.0f, 1.0);
  // The first full frame must be on screen before the cover comes, or the later match could be the
  // first paint instead of a repaint.
  ASSERT_TRUE(pump_until(s, [&] { return parent->pixels(child) == expected; }));
  // Another window over the editor and gone again: the server clears what it uncovers (the
  // window has no background) and the editor repaints it on Expose.
  auto cover = X11Parent::open(400, 100);
  ASSERT_TRUE(cover);
  (*cover)->destroy();
  EXPECT_TRUE(pump_until(s, [&] { return parent->pixels(child) == expected; }));
  s->gui()->destroy(s->clap());
}

// Destroying an X11 window destroys its children too, so the editor's window disappears without a
// call to the plugin. The host's later calls must still succeed, and destroy must still give back
// the descriptor.
TEST_F(Window, AParentDestroyedFirstIsSurvived) {
  Session s;
  ASSERT_TRUE(open_in(s));
  ASSERT_TRUE(s->gui()->show(s->clap()));
  pump_for(s, 30ms);
  parent->destroy();
  pump_for(s, 50ms);
  EXPECT_TRUE(s->gui()->set_size(s->clap(), 2580, 300)) << "a resize of a window that is gone does nothing";
  EXPECT_TRUE(s->gui()->hide(s->clap()));
  EXPECT_TRUE(s->gui()->show(s->clap()));
  pump_for(s, 30ms);
  s->gui()->destroy(s->clap());
  EXPECT_TRUE(s.host.fds.empty());
}

// Each mistake gets its own session, so the host's counts and lists start empty.
TEST_F(Window, HostMistakesFailCleanly) {
  {
    Session s;
    EXPECT_TRUE(s->gui()->show(s->clap())) << "show without a window does nothing";
    EXPECT_TRUE(s->gui()->set_parent(s->clap(), parent->window())) << "set_parent without create still opens";
    s->gui()->destroy(s->clap());
    s->gui()->destroy(s->clap());
    EXPECT_EQ(s.host.unregistrations.size(), 1u) << "destroy twice gives the timer back once";
  }
  {
    Session s;
    ASSERT_TRUE(s->gui()->create(s->clap(), CLAP_WINDOW_API_X11, false));
    clap_window_t missing{CLAP_WINDOW_API_X11, {}};
    missing.x11 = 0x3fffff01;  // no such window
    testing::internal::CaptureStderr();
    EXPECT_FALSE(s->gui()->set_parent(s->clap(), &missing));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("could not open the editor: creating the editor window: BadWindow"), std::string::npos) << err;
    EXPECT_TRUE(s.host.logged("could not open the editor window"));
    // A failed opening leaves neither a descriptor nor a timer with the host.
    EXPECT_TRUE(s.host.fds.empty());
    EXPECT_TRUE(s.host.registrations.empty());
  }
  {
    Session s;
    ASSERT_TRUE(open_in(s));
    // From here on only the host may be looked at, as the instance is gone.
    s.plugin.reset();  // the host destroys the instance with its editor open
    EXPECT_TRUE(s.host.logged("gui.destroy")) << s.host.log_text();
    EXPECT_TRUE(s.host.timers.empty());
    EXPECT_TRUE(s.host.fds.empty());
  }
}

// The first round offers no timer support at all; the second offers it but refuses the
// registration. Both must fail the opening and leave no child window behind.
TEST_F(Window, WithoutAHostTimerTheWindowDoesNotOpen) {
  for (bool offered : {false, true}) {
    HostOptions options;
    options.timer = offered;
    options.accept_timer = false;
    Session s(options);
    testing::internal::CaptureStderr();
    EXPECT_FALSE(open_in(s));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(s.host.logged("could not open the editor window")) << s.host.log_text();
    EXPECT_NE(err.find("timer"), std::string::npos) << err;
    parent->sync();
    EXPECT_FALSE(parent->child()) << "nothing stays open";
    EXPECT_TRUE(s.host.fds.empty());
  }
}

// The zoom stays 1 while the scale doubles, so 1290 by 150 becomes 2580 by 300.
TEST_F(Window, ScaleChangesWhileOpenResizeTheWindowAndAskTheHost) {
  ASSERT_TRUE(make_parent(5200, 1200));
  Session s;
  ASSERT_TRUE(open_in(s));
  const std::uint32_t child = editor_window();
  ASSERT_TRUE(s->gui()->set_scale(s->clap(), 2.0));
  ASSERT_EQ(s.host.resizes.size(), 1u);
  EXPECT_EQ(s.host.resizes[0].width, 2580u);
  EXPECT_EQ(s.host.resizes[0].height, 300u);
  parent->sync();
  EXPECT_EQ(parent->geometry(child)->width, 2580u);
  EXPECT_TRUE(s->gui()->set_scale(s->clap(), 2.0));
  EXPECT_EQ(s.host.resizes.size(), 1u) << "the same scale again asks nothing";
  // Two extreme but finite positive values, then one too small and one too large by ordinary
  // measure. A refused scale leaves the window at the size it had.
  for (double refused : {1e308, 5e-324, 0.49, 4.01}) EXPECT_FALSE(s->gui()->set_scale(s->clap(), refused));
  EXPECT_EQ(parent->geometry(child)->width, 2580u);
  s->gui()->destroy(s->clap());
}

}  // namespace
}  // namespace quillframe::test
