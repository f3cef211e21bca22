#pragma once
// ControlRow: one faceplate control and its binding, written as one row of a product's
// constant table; the bindings are built from the rows when an editor opens.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "model/binding.h"
#include "model/dimmed.h"
#include "model/param_knob.h"
#include "ui/control.h"

namespace quillframe {

// Which binding a control gets, on which parameter, and when it is drawn dimmed.
struct BindingRow {
  enum class Kind : std::uint8_t { Unbound, Knob, Toggle, Selector };

  Kind kind = Kind::Unbound;
  std::uint32_t param = 0;
  KnobFeel feel{};                                // knobs only
  DimRule dim_rule = nullptr;                     // none: never dimmed
  std::span<const std::uint32_t> dim_reads = {};  // what the rule reads after the parameter

  static constexpr BindingRow unbound() { return {}; }
  static constexpr BindingRow knob(std::uint32_t param, KnobFeel feel) { return {Kind::Knob, param, feel}; }
  static constexpr BindingRow toggle(std::uint32_t param) { return {Kind::Toggle, param}; }
  static constexpr BindingRow selector(std::uint32_t param) { return {Kind::Selector, param}; }

  constexpr BindingRow dimmed(DimRule rule, std::span<const std::uint32_t> reads) const {
    BindingRow row = *this;
    row.dim_rule = rule;
    row.dim_reads = reads;
    return row;
  }
};

struct ControlRow {
  Control control;  // its id is set from its position by controls_of
  BindingRow binding;
};

// The controls of the rows, each with its position as its id.
template <std::size_t N>
constexpr std::array<Control, N> controls_of(const std::array<ControlRow, N>& rows) {
  static_assert(N <= std::size_t{UINT16_MAX} + 1, "control ids fit 16 bits");
  std::array<Control, N> controls{};
  for (std::size_t i = 0; i < N; ++i) {
    controls[i] = rows[i].control;
    controls[i].id = static_cast<ControlId>(i);
  }
  return controls;
}

std::unique_ptr<Binding> make_binding(const BindingRow& row);

// One binding per row, in row order.
std::vector<std::unique_ptr<Binding>> bindings_of(std::span<const ControlRow> rows);

}  // namespace quillframe
