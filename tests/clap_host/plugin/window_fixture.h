#pragma once
// What the editor window tests share: a parent window on the test's X server (the test fails
// instead of skipping when scripts/test said an X server is there), the host's timers and
// descriptors run until something shows, and the frame the editor view itself renders for a
// new instance, to compare with the pixels read back from the window.

#include <gtest/gtest.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "clap_host/x11_parent.h"
#include "fixture.h"

namespace quillframe::test {

// True when scripts/test started an X server for these tests.
bool x_tests_required();

class WindowTest : public ::testing::Test {
 protected:
  // A parent of the given size and place; fails or skips the test when there is no X server.
  bool make_parent(std::uint32_t width = 1290, std::uint32_t height = 150, std::int16_t x = 0, std::int16_t y = 0);
  void SetUp() override;

  bool open_in(Session& s) const;
  bool open_in(Session& s, const X11Parent& in) const;
  // The editor's child window inside the parent.
  std::uint32_t editor_window() const;

  std::unique_ptr<X11Parent> parent;
};

// Fires the host's descriptors and timers until done() holds or the time is up.
template <class Done>
bool pump_until(Session& s, Done done, std::chrono::milliseconds limit = std::chrono::milliseconds(3000)) {
  const auto until = std::chrono::steady_clock::now() + limit;
  for (;;) {
    s.host.fire_fds();
    s.host.fire_timers();
    if (done()) return true;
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(4));
  }
}
void pump_for(Session& s, std::chrono::milliseconds time);

// The frame a new instance's editor view renders at a zoom and scale, as 0xRRGGBB words.
std::vector<std::uint32_t> reference_frame(float zoom, double scale);
// The same frame as quenbury-snapshot draws it into a PNG; nothing if the tool failed.
std::optional<std::vector<std::uint32_t>> snapshot_frame(float zoom, double scale);
// For stand-in selection owners on connections of the tests' own: an atom, and the answer to a
// request whose data was put in `property` (None: refused).
xcb_atom_t intern_atom(xcb_connection_t* xcb, const char* name);
void answer_selection(xcb_connection_t* xcb, const xcb_selection_request_event_t& request, xcb_atom_t property);
// How many pixels differ.
std::size_t differences(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

}  // namespace quillframe::test
