/*
 * Turns text into doubles and 64-bit integers, accepting the whole text or returning an error that
 * quotes it. The float reader checks the grammar by hand and leaves the conversion to strtod; the
 * integer reader does its own arithmetic.
 */
#include "support/numbers.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "support/goformat.h"
#include "support/strings.h"

namespace vel::support {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

Result<double> ParseFloat(std::string_view view) {
  const std::string text(view);
  auto syntax = [&]() { return Error{"strconv.ParseFloat: parsing " + Quote(text) + ": invalid syntax"}; };
  size_t i = 0;
  const size_t n = text.size();
  if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
  std::string rest = ToLower(text.substr(i));
  if (rest == "inf" || rest == "infinity") return text[0] == '-' ? -HUGE_VAL : HUGE_VAL;
  if (rest == "nan") return std::numeric_limits<double>::quiet_NaN();
  bool digits = false;
  while (i < n && isDigit(text[i])) ++i, digits = true;
  if (i < n && text[i] == '.') {
    ++i;
    while (i < n && isDigit(text[i])) ++i, digits = true;
  }
  // At least one digit is needed on either side of the point: "5." and ".5" pass, "." and "+" do
  // not.
  if (!digits) return syntax();
  if (i < n && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    if (i < n && (text[i] == '+' || text[i] == '-')) ++i;
    bool exp_digits = false;
    while (i < n && isDigit(text[i])) ++i, exp_digits = true;
    if (!exp_digits) return syntax();
  }
  // Leftover text is refused here, before strtod, which would accept more forms, such as the
  // hexadecimal "0x10".
  if (i != n) return syntax();
  errno = 0;
  double v = std::strtod(text.c_str(), nullptr);
  // ERANGE can also report underflow; only an infinite result is an error, so a tiny value such as
  // 1e-400 is returned as strtod gives it.
  if (errno == ERANGE && std::isinf(v)) {
    return Error{"strconv.ParseFloat: parsing " + Quote(text) + ": value out of range"};
  }
  return v;
}

double ParseFiniteFloatOrZero(std::string_view text) {
  Result<double> v = ParseFloat(text);
  return v.ok() && std::isfinite(*v) ? *v : 0;
}

Result<int64_t> Atoi(std::string_view text) {
  auto fail = [&](const char* why) {
    return Error{"strconv.Atoi: parsing " + Quote(text) + ": " + why};
  };
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  if (i == text.size()) return fail("invalid syntax");
  // Accumulate as a negative number so that the most negative value fits.
  int64_t acc = 0;
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  bool overflow = false;
  for (; i < text.size(); ++i) {
    if (!isDigit(text[i])) return fail("invalid syntax");
    const int d = text[i] - '0';
    // Tests whether acc * 10 - d would drop below kMin before computing it. With acc at
    // -922337203685477580, a digit 8 lands exactly on kMin and a 9 overflows. The loop still reads
    // on, so a later non-digit is reported as invalid syntax instead.
    if (acc < (kMin + d) / 10) overflow = true;
    if (!overflow) acc = acc * 10 - d;
  }
  // kMin has no positive counterpart, so it is accepted only with a minus sign.
  if (overflow || (!negative && acc == kMin)) return fail("value out of range");
  return negative ? acc : -acc;
}

}  // namespace vel::support
