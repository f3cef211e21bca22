#pragma once
// Constant tables of rows: one column taken out as an array of its own, and a row's position
// found by its name, so that index constants follow the table whatever its order.

#include <array>
#include <cstddef>
#include <string_view>

namespace quillframe {

// The field of every row, in row order.
template <class Row, class Field, std::size_t N>
constexpr std::array<Field, N> column(const std::array<Row, N>& rows, Field Row::*field) {
  std::array<Field, N> out{};
  for (std::size_t i = 0; i < N; ++i) out[i] = rows[i].*field;
  return out;
}

// Reached only when a name is missing from its table or stands in it twice: being no constant
// expression, it fails the build at the index constant that asked.
void table_has_no_single_row_of_that_name();

// The position of the one row whose `name` is `name`. Evaluated only while compiling.
template <class Rows>
consteval std::size_t position_named(const Rows& rows, std::string_view name) {
  std::size_t found = rows.size();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].name != name) continue;
    if (found != rows.size()) table_has_no_single_row_of_that_name();
    found = i;
  }
  if (found == rows.size()) table_has_no_single_row_of_that_name();
  return found;
}

}  // namespace quillframe
