// "clap.gui" on Linux (an X11 child window, never floating) and "clap.timer-support": the API
// answers, sizes snapped to zoom steps in physical pixels, the window that cannot open, and the
// timer's flush request.

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "fixture.h"

namespace quillframe::test {
namespace {

using Size = std::pair<std::uint32_t, std::uint32_t>;

// Reads the window size the plug-in now reports, in physical pixels. A refused get_size is
// recorded as a failure and the pair stays 0 x 0, which matches no expected size. EXPECT rather
// than ASSERT, because ASSERT returns without a value and so compiles only in void functions.
Size size_of(const Session& s) {
  std::uint32_t w = 0, h = 0;
  EXPECT_TRUE(s->gui()->get_size(s->clap(), &w, &h));
  return {w, h};
}

// The width and height are taken by value because adjust_size uses them both as input and as
// output; the caller's proposed size stays as it was.
Size adjusted(const Session& s, std::uint32_t w, std::uint32_t h) {
  EXPECT_TRUE(s->gui()->adjust_size(s->clap(), &w, &h));
  return {w, h};
}

TEST(Gui, OffersAnEmbeddedX11WindowOnly) {
  Session s;
  const clap_plugin_gui_t* gui = s->gui();
  const clap_plugin_t* p = s->clap();
  EXPECT_TRUE(gui->is_api_supported(p, CLAP_WINDOW_API_X11, false));
  EXPECT_FALSE(gui->is_api_supported(p, CLAP_WINDOW_API_X11, true));
  EXPECT_FALSE(gui->is_api_supported(p, CLAP_WINDOW_API_COCOA, false));
  EXPECT_FALSE(gui->is_api_supported(p, CLAP_WINDOW_API_WIN32, false));
  EXPECT_FALSE(gui->is_api_supported(p, CLAP_WINDOW_API_WAYLAND, false));
  // The trailing space makes this a different string: API names must match whole, not by prefix.
  EXPECT_FALSE(gui->is_api_supported(p, "x11 ", false));

  // Both start at the opposite of the expected answer, so a callback that returns true without
  // writing them fails.
  const char* api = nullptr;
  bool floating = true;
  ASSERT_TRUE(gui->get_preferred_api(p, &api, &floating));
  ASSERT_NE(api, nullptr);
  EXPECT_STREQ(api, CLAP_WINDOW_API_X11);
  EXPECT_FALSE(floating);

  // The two refused calls come first, which shows that a refusal leaves the instance able to
  // create its editor. No parent is ever set, so can_resize, show and hide have to succeed between
  // create and destroy even with no window open.
  EXPECT_FALSE(gui->create(p, CLAP_WINDOW_API_COCOA, false));
  EXPECT_FALSE(gui->create(p, CLAP_WINDOW_API_X11, true));
  EXPECT_TRUE(gui->create(p, CLAP_WINDOW_API_X11, false));
  EXPECT_TRUE(gui->can_resize(p));
  EXPECT_TRUE(gui->show(p));
  EXPECT_TRUE(gui->hide(p));
  gui->suggest_title(p, "any title");
  const clap_window_t transient{CLAP_WINDOW_API_X11, {nullptr}};
  EXPECT_TRUE(gui->set_transient(p, &transient));
  gui->destroy(p);
}

TEST(Gui, SizesAreTheFaceplateTimesTheZoom) {
  Session s;
  const clap_plugin_gui_t* gui = s->gui();
  EXPECT_EQ(size_of(s), Size(1290, 150));
  ASSERT_TRUE(gui->set_size(s->clap(), 2580, 300));
  EXPECT_EQ(size_of(s), Size(2580, 300));
  // The ratios are 1000 / 1290 = 0.775 and 140 / 150 = 0.933, mean 0.854: 0.104 away from 0.75 and
  // 0.146 from 1. Zoom 0.75 gives 967.5 x 112.5, rounded up to 968 x 113. set_size succeeds
  // although the size taken is not the one asked for, so a host has to read it back.
  ASSERT_TRUE(gui->set_size(s->clap(), 1000, 140));
  EXPECT_EQ(size_of(s), Size(968, 113)) << "a mean ratio of 0.85 is nearer 0.75 than 1";

  clap_gui_resize_hints_t hints{};
  ASSERT_TRUE(gui->get_resize_hints(s->clap(), &hints));
  EXPECT_TRUE(hints.can_resize_horizontally);
  EXPECT_TRUE(hints.can_resize_vertically);
  EXPECT_TRUE(hints.preserve_aspect_ratio);
  EXPECT_EQ(hints.aspect_ratio_width, 1290u);
  EXPECT_EQ(hints.aspect_ratio_height, 150u);
}

TEST(Gui, AdjustSizeSnapsToTheNearestZoomStep) {
  struct Case {
    std::uint32_t w, h;
    Size snapped;
  };
  // Each size becomes the mean of its two ratios to 1290 x 150, then the nearest step. 1000 x 150
  // gives (0.775 + 1) / 2 = 0.888, nearer 1 than 0.75, while 900 x 120 gives 0.749 and lands on
  // 0.75. Sizes below or above the steps take the smallest or largest one; the 4294967295 row also
  // catches 32-bit arithmetic that wraps.
  const Case cases[] = {
      {1935, 225, {1935, 225}}, {1500, 150, {1290, 150}}, {1000, 150, {1290, 150}},
      {900, 120, {968, 113}},   {0, 0, {968, 113}},       {100000, 100000, {2580, 300}},
      {4294967295u, 1, {2580, 300}},
  };
  Session s;
  for (const Case& c : cases) EXPECT_EQ(adjusted(s, c.w, c.h), c.snapped) << c.w << " x " << c.h;
  EXPECT_EQ(size_of(s), Size(1290, 150)) << "adjust_size changes nothing";
}

TEST(Gui, X11SizesArePhysicalPixels) {
  Session s;
  const clap_plugin_gui_t* gui = s->gui();
  // Reported size is faceplate times zoom times scale, so the scale alone doubles 1290 x 150 here.
  // The same pixels now mean another zoom: 1935 x 225 is zoom 1.5 at scale 1 but 0.75 at scale 2.
  ASSERT_TRUE(gui->set_scale(s->clap(), 2.0));
  EXPECT_EQ(size_of(s), Size(2580, 300));
  EXPECT_EQ(adjusted(s, 2580, 300), Size(2580, 300));
  EXPECT_EQ(adjusted(s, 3870, 450), Size(3870, 450)) << "zoom 1.5 at scale 2";
  EXPECT_EQ(adjusted(s, 1935, 225), Size(1935, 225)) << "zoom 0.75 at scale 2";
  // 5000 / 2580 = 1.938 and 600 / 300 = 2 average 1.969, which snaps to zoom 2: 1290 x 2 x 2 =
  // 5160 wide.
  ASSERT_TRUE(gui->set_size(s->clap(), 5000, 600));
  EXPECT_EQ(size_of(s), Size(5160, 600)) << "zoom 2 at scale 2";
  ASSERT_TRUE(gui->set_scale(s->clap(), 1.0));
  EXPECT_EQ(size_of(s), Size(2580, 300)) << "the zoom stays 2";
  // Both ends of the range are inclusive. At scale 4 and the kept zoom of 2 the width is 1290 x 8
  // = 10320.
  EXPECT_TRUE(gui->set_scale(s->clap(), 0.5));
  EXPECT_TRUE(gui->set_scale(s->clap(), 4.0));
  EXPECT_EQ(size_of(s), Size(10320, 1200)) << "the limits themselves are scales";
}

TEST(Gui, AScaleOutsideHalfToFourIsRefusedAndChangesNothing) {
  // NaN fails every comparison, so a check that only asks whether the scale is too low or too high
  // would let it through. 1e308 and 5e-324 are finite and positive yet far outside the range; 0.49
  // and 4.01 lie just beyond its ends.
  for (double scale : {0.0, -2.0, std::nan(""), std::numeric_limits<double>::infinity(), 1e308, 5e-324, 0.49, 4.01}) {
    Session s;
    // Starting from 1.5 (1935 x 225) rather than 1 tells a refused scale apart from one that fell
    // back to the default. A fresh session per value keeps one failure from spoiling the next.
    ASSERT_TRUE(s->gui()->set_scale(s->clap(), 1.5));
    const Size before = size_of(s);
    EXPECT_FALSE(s->gui()->set_scale(s->clap(), scale)) << scale;
    EXPECT_EQ(size_of(s), before) << "after set_scale " << scale;
    EXPECT_EQ(adjusted(s, before.first, before.second), before) << scale;
  }
}

TEST(Gui, SetParentRefusesAParentThatIsNotAnX11Window) {
  Session s;
  const clap_plugin_gui_t* gui = s->gui();
  ASSERT_TRUE(gui->create(s->clap(), CLAP_WINDOW_API_X11, false));
  clap_window_t parent{};
  parent.api = CLAP_WINDOW_API_X11;
  parent.x11 = 0x3fffff01;  // no such window

  // The capture has to start before set_parent and end before the checks, because the reason for
  // the failure is written to stderr as well as to the host's log.
  testing::internal::CaptureStderr();
  EXPECT_FALSE(gui->set_parent(s->clap(), &parent));
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_TRUE(s.host.logged("could not open the editor window")) << s.host.log_text();
  EXPECT_NE(err.find("labs.ostrel.quenbury: could not open the editor: "), std::string::npos) << err;
  EXPECT_TRUE(s.host.registrations.empty()) << "no timer without a window";

  clap_window_t cocoa{};
  cocoa.api = CLAP_WINDOW_API_COCOA;
  // The handle is a non-null pointer, so this refusal cannot be put down to a missing handle.
  cocoa.cocoa = &parent;
  EXPECT_FALSE(gui->set_parent(s->clap(), &cocoa));
  EXPECT_EQ(size_of(s), Size(1290, 150));
  gui->destroy(s->clap());
  // Since no timer was registered when the window failed to open, destroy must not unregister one.
  EXPECT_TRUE(s.host.unregistrations.empty());
}

TEST(Gui, TheZoomOutlivesDestroy) {
  Session s;
  const clap_plugin_gui_t* gui = s->gui();
  gui->destroy(s->clap());  // destroy without create or set_parent
  ASSERT_TRUE(gui->create(s->clap(), CLAP_WINDOW_API_X11, false));
  // 1935 x 225 is zoom 1.5. It is kept by the instance and not by the editor, so it is still
  // reported after destroy; changing it is no parameter edit and asks the host for no flush.
  ASSERT_TRUE(gui->set_size(s->clap(), 1935, 225));
  gui->destroy(s->clap());
  EXPECT_EQ(size_of(s), Size(1935, 225));
  EXPECT_EQ(s.host.flush_requests, 0u) << "nothing changed";
}

TEST(Timer, ATickWithNothingChangedAsksForNothing) {
  Session s;
  // No window was opened, so neither timer id was handed out by this host; the tick is answered
  // without complaint whatever id it carries.
  s->timer()->on_timer(s->clap(), 0);
  s->timer()->on_timer(s->clap(), 12345);
  EXPECT_EQ(s.host.flush_requests, 0u);
  EXPECT_TRUE(s.host.log.empty()) << s.host.log_text();
}

TEST(Timer, EditsWaitingWithoutAudioAreFlushedAtTheRequest) {
  // A state load is an edit of the whole state: with no audio running the host is asked for a
  // flush, and the flush it makes at once carries no stray events.
  HostOptions options;
  // Makes the test host flush from inside the request itself, so the load below has already been
  // through a flush by the time it returns.
  options.flush_at_once = true;
  Session s(options);
  // The blob carries one entry, id 4 (Bit Depth), and a state that leaves out the other nine still
  // loads.
  ASSERT_TRUE(s->load(state_blob({3, {{4, 10.0f}}})));
  EXPECT_EQ(s.host.flush_requests, 1u);
  // The request was made by the load, not by the timer. A tick that finds the edit still pending
  // would raise the count to 2.
  s->timer()->on_timer(s->clap(), 1);
  EXPECT_EQ(s.host.flush_requests, 1u) << "the change was already reported";
  EXPECT_TRUE(s.host.flush_output.events().empty());
  EXPECT_EQ(s->value(4), 10.0);
}

}  // namespace
}  // namespace quillframe::test
