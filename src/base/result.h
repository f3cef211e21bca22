/*
 * Carries either a value or a failure text out of an operation. A function returns a plain T or
 * fail(text), and both convert implicitly to the Result. The caller asks ok() first, since value()
 * and error() each fit only one of the two states.
 */
#pragma once
// Result<T>: the value of a fallible operation, or the short English text saying why it failed.

#include <string>
#include <utility>
#include <variant>

namespace quillframe {

struct Failure {
  std::string text;
};

inline Failure fail(std::string text) { return Failure{std::move(text)}; }

template <class T>
class [[nodiscard]] Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // On a failed result this throws std::bad_variant_access, and so do the operators built on it.
  T& value() & { return std::get<0>(state_); }
  const T& value() const& { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const std::string& error() const { return std::get<1>(state_).text; }

 private:
  std::variant<T, Failure> state_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  // A default-constructed status is a success.
  Result() = default;
  Result(Failure failure) : failed_(true), text_(std::move(failure.text)) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  // Empty after a success, where error() of the general Result would throw.
  const std::string& error() const { return text_; }

 private:
  bool failed_ = false;
  std::string text_;
};

using Status = Result<void>;

}  // namespace quillframe
