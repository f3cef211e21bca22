#pragma once
// An X server of a test's own, for the tests that run real desktop programs: an Xvfb on the
// display number it picks itself (-displayfd), optionally managed by a real openbox, both
// stopped by their pids when the display goes. Programs that manage or reparent windows must
// never run on the X server the other window tests share.

#include <sys/types.h>

#include <cstdint>
#include <memory>
#include <string>

namespace quillframe::test {

class PrivateDisplay {
 public:
  // Nothing when Xvfb (or openbox, when asked for) is missing or did not come up within seconds;
  // `missing` then says what, naming the package to install.
  static std::unique_ptr<PrivateDisplay> start(std::uint32_t width, std::uint32_t height, bool with_openbox,
                                               std::string& missing);
  ~PrivateDisplay();
  PrivateDisplay(const PrivateDisplay&) = delete;
  PrivateDisplay& operator=(const PrivateDisplay&) = delete;

  const std::string& name() const { return display_; }  // ":N", for DISPLAY

 private:
  PrivateDisplay() = default;
  pid_t server_ = -1;
  pid_t manager_ = -1;
  std::string display_;
};

}  // namespace quillframe::test
