#pragma once
// Overloaded: one visitor for std::visit made of several lambdas, one per alternative.

namespace quillframe {

template <class... Ts>
struct Overloaded : Ts... {
  using Ts::operator()...;
};
template <class... Ts>
Overloaded(Ts...) -> Overloaded<Ts...>;

}  // namespace quillframe
