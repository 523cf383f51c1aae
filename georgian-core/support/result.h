// Result<T>: a value or an error message. Errors travel as values across
// module boundaries; nothing is thrown between modules.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace vel {

struct Error {
  std::string message;
};

// Wraps an underlying error after a context text, "context: cause".
inline Error WrapError(const std::string& context, const Error& cause) {
  return Error{context + ": " + cause.message};
}

template <class T>
class Result {
 public:
  Result(T value) : v_(std::move(value)) {}  // NOLINT(google-explicit-constructor)
  Result(Error err) : v_(std::move(err)) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return v_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(v_); }
  const T& value() const& { return std::get<0>(v_); }
  T&& value() && { return std::get<0>(std::move(v_)); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }

  const Error& error() const { return std::get<1>(v_); }
  // The error text, or "" when the result holds a value.
  std::string message() const { return ok() ? std::string() : error().message; }

 private:
  std::variant<T, Error> v_;
};

// Result<void>: success or an error.
template <>
class Result<void> {
 public:
  Result() = default;
  Result(Error err) : err_(std::move(err)), ok_(false) {}  // NOLINT(google-explicit-constructor)

  bool ok() const { return ok_; }
  explicit operator bool() const { return ok_; }
  const Error& error() const { return err_; }
  std::string message() const { return ok_ ? std::string() : err_.message; }

 private:
  Error err_;
  bool ok_ = true;
};

using Status = Result<void>;

}  // namespace vel
