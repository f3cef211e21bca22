// Until the host sets a scale, sizes follow the desktop's Xft.dpi. It changes the X server's
// root window, so CTest runs it alone on a server of its own (see CMakeLists.txt), never with
// the other tests.

#include <gtest/gtest.h>

#include "clap_host/x11_parent.h"
#include "fixture.h"
#include "window_fixture.h"

namespace quillframe::test {
namespace {

std::pair<std::uint32_t, std::uint32_t> size_of(const Session& s) {
  std::uint32_t w = 0, h = 0;
  EXPECT_TRUE(s->gui()->get_size(s->clap(), &w, &h));
  return {w, h};
}

TEST(XftDpi, DISABLED_ScalesTheEditorUntilTheHostSetsAScale) {
  auto server = X11Parent::open(1, 1);
  if (!server) {
    if (x_tests_required()) FAIL() << server.error();
    GTEST_SKIP() << server.error();
  }
  struct Case {
    const char* resources;
    std::pair<std::uint32_t, std::uint32_t> size;
  };
  const Case cases[] = {
      {"Xft.antialias:\t1\nXft.dpi:\t192\n", {2580, 300}},
      {"Xft.dpi:\t144\n", {1935, 225}},
      {"Xft.dpi:\tbig\n", {1290, 150}},
      {"", {1290, 150}},
  };
  for (const Case& c : cases) {
    (*server)->set_resources(c.resources);
    Session s;
    EXPECT_EQ(size_of(s), c.size) << c.resources;
    ASSERT_TRUE(s->gui()->set_scale(s->clap(), 1.0));
    EXPECT_EQ(size_of(s), std::make_pair(1290u, 150u)) << "the host's scale wins";
  }
  (*server)->set_resources("");
}

}  // namespace
}  // namespace quillframe::test
