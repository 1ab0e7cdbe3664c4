#pragma once

// A value, or the text saying why there is none. Start-up steps return it so that the entry
// point reports a failure once, in one place.

#include <string>
#include <utility>
#include <variant>

namespace horalia {

struct Failure {
  std::string diagnostic;
};

template <class T>
class OrError {
 public:
  OrError(T value) : state_(std::move(value)) {}
  OrError(Failure failure) : state_(std::move(failure)) {}

  bool ok() const { return std::holds_alternative<T>(state_); }
  explicit operator bool() const { return ok(); }

  T& value() { return std::get<T>(state_); }
  const T& value() const { return std::get<T>(state_); }
  T& operator*() { return value(); }
  const T& operator*() const { return value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const std::string& error() const { return std::get<Failure>(state_).diagnostic; }

 private:
  std::variant<T, Failure> state_;
};

}  // namespace horalia
