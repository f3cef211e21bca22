#pragma once
// A top-level X11 window standing in for the host's editor frame, for tests that open the
// plug-in's editor inside it. Needs an X server ($DISPLAY), such as Xvfb.

#include <cstdint>
#include <memory>

#include "base/result.h"
#include "clap/clap_api.h"

namespace quillframe::test {

class X11Parent {
 public:
  static Result<std::unique_ptr<X11Parent>> open(std::uint32_t width = 1290, std::uint32_t height = 150);
  ~X11Parent();
  X11Parent(const X11Parent&) = delete;
  X11Parent& operator=(const X11Parent&) = delete;

  // The clap_window_t a host hands to set_parent.
  const clap_window_t* window() const { return &window_; }

 private:
  X11Parent() = default;
  struct Connection;
  Connection* connection_ = nullptr;
  std::uint32_t id_ = 0;
  clap_window_t window_{};
};

}  // namespace quillframe::test
