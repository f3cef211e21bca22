#pragma once
// The faceplate's constant description: every control in drawing and id order, the groups of
// alternative pages, and the faceplate size. Which page of each group is shown is run-time
// state passed in as a list of page numbers, one per group.

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "ui/control.h"
#include "ui/geom.h"

namespace quillframe {

struct Raster;  // a stored image at several densities

// Alternative pages of one region of the faceplate; page numbers are positions in `pages`.
struct PageGroup {
  std::string_view name;                 // what tabs refer to
  std::span<const Raster* const> pages;  // one full-faceplate image per page
  Rect region;                           // the only part of a page image that is shown
};

// Whether a control exists under the shown pages: a control on page p of group g is shown
// when entry g of the list is p, or, for a group beyond the end of the list, when p is 0.
constexpr bool is_shown(const Control& control, std::span<const std::uint16_t> shown_pages) {
  if (!control.page) return true;
  const ControlPage where = *control.page;
  if (where.group < shown_pages.size()) return shown_pages[where.group] == where.page;
  return where.page == 0;
}

struct Layout {
  std::span<const Control> controls;
  std::span<const PageGroup> page_groups;
  Size size;

  // True when the control at every list position i has id i; product tables static_assert it.
  constexpr bool has_dense_ids() const {
    for (std::size_t i = 0; i < controls.size(); ++i) {
      if (controls[i].id != i) return false;
    }
    return controls.size() <= std::size_t{UINT16_MAX} + 1;
  }

  // The position of the first group with exactly this name; nothing when there is none or its
  // position does not fit 16 bits.
  std::optional<std::uint16_t> page_group(std::string_view name) const;

  // The topmost shown control whose rect holds the point, never a scope or meter.
  std::optional<ControlId> hit_test_shown(std::span<const std::uint16_t> shown_pages,
                                          float x, float y) const;

  // The tab controls of a group ordered by their page (equal pages keep layout order); empty
  // for a group index that is out of range.
  std::vector<const Control*> tabs(std::uint16_t group) const;
};

}  // namespace quillframe
