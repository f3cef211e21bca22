#pragma once
// RemotePage: one page of parameters a hardware controller maps its eight knobs to, named for a
// host's controller display, with its slots as indices into the product's parameter table.

#include <array>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <string_view>

namespace quillframe {

inline constexpr std::size_t REMOTE_SLOTS = 8;
inline constexpr std::size_t EMPTY_SLOT = std::numeric_limits<std::size_t>::max();

struct RemotePage {
  std::string_view section;
  std::string_view name;
  std::array<std::size_t, REMOTE_SLOTS> params;  // EMPTY_SLOT where no knob is mapped

  // The slots from the first knob on, the rest empty; more than eight is a broken table.
  static constexpr RemotePage of(std::string_view section, std::string_view name,
                                 std::initializer_list<std::size_t> slots) {
    RemotePage page{section, name, {}};
    page.params.fill(EMPTY_SLOT);
    if (slots.size() > REMOTE_SLOTS) throw "a remote page has eight slots";
    std::size_t i = 0;
    for (std::size_t param : slots) page.params[i++] = param;
    return page;
  }
};

}  // namespace quillframe
