#pragma once

#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/check.h"

// The one way to report a failure that a caller handles (docs/errors.md): a fallible call returns
// an Expected, and TRY hands its error up. Exceptions are left to third-party code at its boundary
// (CLI11, nlohmann_json, toml++, the push SDK; the JVM's are turned into errors after each JNI
// call), to the standard library's own (no memory, no thread), and to the few places that
// document lists with the place where each is caught. A broken invariant is an ENGINE_CHECK.

namespace engine {

// The reason a fallible call did not give its value, written for the person who can fix it.
struct Error {
  std::string message;
};
// Several reasons at once, as a checker that reports every problem it finds gives them.
using Errors = std::vector<std::string>;

// The error side of an Expected, as a return value: `return Unexpected{Error{"..."}};`.
template <class E>
struct Unexpected {
  E error;
};
template <class E>
Unexpected(E) -> Unexpected<E>;

// A fallible call's result: its value, or why there is none. Reading the value of an error (or
// the error of a value) is a programmer's mistake and stops the process.
template <class T, class E = Error>
class [[nodiscard]] Expected {
 public:
  template <class U = T>
  requires std::is_constructible_v<T, U&&> Expected(U&& value)
      : state_(std::in_place_index<0>, std::forward<U>(value)) {}
  template <class G>
  requires std::is_constructible_v<E, G&&> Expected(Unexpected<G> error)
      : state_(std::in_place_index<1>, std::move(error.error)) {}

  bool hasValue() const { return state_.index() == 0; }
  explicit operator bool() const { return hasValue(); }

  T& value() & { return std::get<0>(checked(Held::Value)); }
  const T& value() const& { return std::get<0>(checked(Held::Value)); }
  T&& value() && { return std::get<0>(std::move(checked(Held::Value))); }
  E& error() & { return std::get<1>(checked(Held::Error)); }
  const E& error() const& { return std::get<1>(checked(Held::Error)); }
  E&& error() && { return std::get<1>(std::move(checked(Held::Error))); }

  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

 private:
  // What a reader asks for; asking for the other one is a programmer's mistake.
  enum class Held { Value, Error };
  std::variant<T, E>& checked(Held wanted) {
    std::as_const(*this).checked(wanted);
    return state_;
  }
  const std::variant<T, E>& checked(Held wanted) const {
    const bool wantValue = wanted == Held::Value;
    ENGINE_CHECK(hasValue() == wantValue, wantValue ? "value of an error" : "error of a value");
    return state_;
  }

  std::variant<T, E> state_;
};

// A fallible call with no value: success, or why not.
template <class E>
class [[nodiscard]] Expected<void, E> {
 public:
  Expected() = default;
  template <class G>
  requires std::is_constructible_v<E, G&&> Expected(Unexpected<G> error)
      : error_(std::move(error.error)), failed_(true) {}

  bool hasValue() const { return !failed_; }
  explicit operator bool() const { return hasValue(); }
  void value() const { ENGINE_CHECK(!failed_, "value of an error"); }
  E& error() & { return checked(); }
  const E& error() const& { return const_cast<Expected*>(this)->checked(); }
  E&& error() && { return std::move(checked()); }

 private:
  E& checked() {
    ENGINE_CHECK(failed_, "error of a value");
    return error_;
  }
  E error_{};
  bool failed_ = false;
};

}  // namespace engine

// Evaluates a fallible expression: its value when it has one, or else returns its error from the
// enclosing function (whose result must be an Expected with the same error type).
#define TRY(expression)                                                          \
  __extension__({                                                                \
    auto&& tryResult_ = (expression);                                            \
    if (!tryResult_) return ::engine::Unexpected{std::move(tryResult_).error()}; \
    std::move(tryResult_).value();                                               \
  })
