#include "validator/patterns.h"

namespace vel::validator {

const RE2& bicPattern() {
  static const RE2 re("^[A-Z]{4}[A-Z]{2}[A-Z0-9]{2}([A-Z0-9]{3})?$");
  return re;
}

const RE2& nineDigitsPattern() {
  static const RE2 re("^[0-9]{9}$");
  return re;
}

const RE2& elevenDigitsPattern() {
  static const RE2 re("^[0-9]{11}$");
  return re;
}

namespace {
// Compiled before the first request rather than inside one.
[[maybe_unused]] const bool kCompiled = (bicPattern(), nineDigitsPattern(), elevenDigitsPattern(), true);
}  // namespace

}  // namespace vel::validator
