#include "editor/panels/theme.h"

namespace quillframe::theme {
namespace {

// Drawing happens on the editor's thread only; each thread starts with the defaults.
thread_local Theme current_theme;

// Puts the previous theme back however the action ends.
class Restore {
 public:
  explicit Restore(const Theme& previous) : previous_(previous) {}
  Restore(const Restore&) = delete;
  Restore& operator=(const Restore&) = delete;
  ~Restore() { current_theme = previous_; }

 private:
  Theme previous_;
};

}  // namespace

const Theme& current() { return current_theme; }

void with(const Theme& theme, const std::function<void()>& action) {
  const Restore restore(current_theme);
  current_theme = theme;
  action();
}

}  // namespace quillframe::theme
