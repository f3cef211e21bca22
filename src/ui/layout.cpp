/*
 * Answers questions about the layout's constant tables by linear scans. The shown pages are passed
 * in, so no state is kept here. The pointers that tabs() returns point into the controls table and
 * last only as long as it does.
 */
#include "ui/layout.h"

#include <algorithm>

namespace quillframe {

std::optional<std::uint16_t> Layout::page_group(std::string_view name) const {
  for (std::size_t i = 0; i < page_groups.size() && i <= UINT16_MAX; ++i) {
    if (page_groups[i].name == name) return static_cast<std::uint16_t>(i);
  }
  return std::nullopt;
}

std::optional<ControlId> Layout::hit_test_shown(std::span<const std::uint16_t> shown_pages,
                                                float x, float y) const {
  // Runs backward because later controls are drawn over earlier ones. Testing before decrementing
  // still visits index 0 and ends at once on an empty list.
  for (std::size_t i = controls.size(); i-- > 0;) {
    const Control& control = controls[i];
    if (control.kind.is_display_only() || !is_shown(control, shown_pages)) continue;
    if (control.rect.contains({x, y})) return control.id;
  }
  return std::nullopt;
}

std::vector<const Control*> Layout::tabs(std::uint16_t group) const {
  std::vector<const Control*> found;
  if (group >= page_groups.size()) return found;
  const std::string_view name = page_groups[group].name;
  for (const Control& control : controls) {
    if (control.kind.code == KindCode::Tab && control.kind.group == name) {
      found.push_back(&control);
    }
  }
  std::stable_sort(found.begin(), found.end(), [](const Control* a, const Control* b) {
    return a->kind.page < b->kind.page;
  });
  return found;
}

}  // namespace quillframe
