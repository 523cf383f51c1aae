/*
 * Writes strings, runes and numbers as text in the forms Go produces. Quoting walks the input from
 * the front, copying plain ASCII at once and sending other runes through one shared escape
 * routine. Floats take their digits mostly from std::to_chars, and the float functions differ in
 * when they choose plain or exponent notation and in how they write values that are not finite.
 */
#include "support/goformat.h"

#include <charconv>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "support/unicode.h"
#include "support/utf8.h"

namespace vel::support {

namespace {

constexpr char kLowerHex[] = "0123456789abcdef";

// Writes exactly the asked number of hex digits, highest first and zero-padded; higher bits of v
// are dropped. 0x7F in 2 digits is 7f, in 4 it is 007f.
void appendHex(std::string& out, uint32_t v, int digits) {
  for (int shift = (digits - 1) * 4; shift >= 0; shift -= 4) out.push_back(kLowerHex[(v >> shift) & 0xF]);
}

// Shortest round-trip digits of |v| and its decimal point position:
// |v| = 0.d1d2d3... x 10^point.
struct ShortestDigits {
  std::string digits;
  int point = 0;
};

// Reads the digits and exponent back out of the scientific form. 1234.5 prints as 1.2345e+03, so
// digits is 12345 and point is 3 + 1 = 4.
ShortestDigits shortestDigits(double v) {
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  std::string_view text(buf, static_cast<size_t>(res.ptr - buf));  // d.ddde±XX
  size_t e = text.find('e');
  ShortestDigits out;
  for (char c : text.substr(0, e)) {
    if (c != '.') out.digits.push_back(c);
  }
  int exp = std::atoi(std::string(text.substr(e + 1)).c_str());
  out.point = exp + 1;
  return out;
}

std::string toChars(double v, std::chars_format f) {
  // Room for the longest plain forms: the largest double has 309 digits, and the smallest positive
  // one takes 326 characters.
  char buf[512];
  auto res = std::to_chars(buf, buf + sizeof buf, v, f);
  return std::string(buf, res.ptr);
}

std::string toChars(double v, std::chars_format f, int prec) {
  // The 400 covers a sign, up to 309 integer digits and the point; prec covers the rest.
  std::string buf(static_cast<size_t>(prec) + 400, '\0');
  auto res = std::to_chars(buf.data(), buf.data() + buf.size(), v, f, prec);
  buf.resize(static_cast<size_t>(res.ptr - buf.data()));
  return buf;
}

std::string nonFinite(double v) {
  if (std::isnan(v)) return "NaN";
  return v > 0 ? "+Inf" : "-Inf";
}

// One rune in Go's quoted form, with `quote` (the surrounding quote
// character) and the backslash escaped.
void appendQuotedRune(std::string& out, char32_t r, char quote) {
  // Only the surrounding quote is escaped, so an apostrophe stays bare in a double-quoted string
  // and a double quote in a quoted rune.
  if (r == static_cast<char32_t>(quote) || r == '\\') {
    out.push_back('\\');
    out.push_back(static_cast<char>(r));
    return;
  }
  if (IsPrintRune(r)) {
    AppendRune(out, r);
    return;
  }
  switch (r) {
    case '\a': out += "\\a"; return;
    case '\b': out += "\\b"; return;
    case '\f': out += "\\f"; return;
    case '\n': out += "\\n"; return;
    case '\r': out += "\\r"; return;
    case '\t': out += "\\t"; return;
    case '\v': out += "\\v"; return;
    default: break;
  }
  if (r < ' ' || r == 0x7F) {
    out += "\\x";
    appendHex(out, r, 2);
  } else if (r < 0x10000) {
    out += "\\u";
    appendHex(out, r, 4);
  } else {
    out += "\\U";
    appendHex(out, r, 8);
  }
}

}  // namespace

std::string Quote(std::string_view s) {
  std::string out;
  out.reserve(s.size() + 2);
  AppendQuote(out, s);
  return out;
}

void AppendQuote(std::string& out, std::string_view s) {
  out.push_back('"');
  size_t i = 0;
  while (i < s.size()) {
    // Printable ASCII other than the quote and the backslash stands for
    // itself, and is nearly every byte of what gets quoted.
    const auto b = static_cast<unsigned char>(s[i]);
    if (b >= 0x20 && b < 0x7F && b != '"' && b != '\\') {
      out.push_back(static_cast<char>(b));
      ++i;
      continue;
    }
    DecodedRune d = DecodeRune(s, i);
    // Width 1 marks a byte that does not decode, written by its value, as \xff; a real U+FFFD in
    // the text is three bytes wide and goes through the normal path.
    if (d.rune == kRuneError && d.width == 1) {
      out += "\\x";
      appendHex(out, static_cast<unsigned char>(s[i]), 2);
      i += 1;
      continue;
    }
    appendQuotedRune(out, d.rune, '"');
    i += d.width;
  }
  out.push_back('"');
}

std::string QuoteRune(char32_t r) {
  if (r > 0x10FFFF || (r >= 0xD800 && r <= 0xDFFF)) r = kRuneError;
  std::string out = "'";
  appendQuotedRune(out, r, '\'');
  out.push_back('\'');
  return out;
}

std::string FormatFloat(double v, char fmt, int prec) {
  if (!std::isfinite(v)) return nonFinite(v);
  switch (fmt) {
    case 'f':
      return prec < 0 ? toChars(v, std::chars_format::fixed) : toChars(v, std::chars_format::fixed, prec);
    case 'e':
      return prec < 0 ? toChars(v, std::chars_format::scientific)
                      : toChars(v, std::chars_format::scientific, prec);
    case 'g': {
      if (prec >= 0) {
        // Go trims trailing zeros from %g like C does; C's %g matches it.
        char buf[512];
        std::snprintf(buf, sizeof buf, "%.*g", prec == 0 ? 1 : prec, v);
        return buf;
      }
      return FormatFloatV(v);
    }
    default:
      return toChars(v, std::chars_format::general);
  }
}

std::string FormatFloatV(double v) {
  if (!std::isfinite(v)) return nonFinite(v);
  if (v == 0) return std::signbit(v) ? "-0" : "0";
  // The shortest %g form switches to exponent notation below 1e-4 and from
  // 1e+06 (strconv decides with precision 6 when the precision is shortest).
  int exp = shortestDigits(v).point - 1;
  // 123456 has exponent 5 and stays plain; 1234567 has 6 and becomes 1.234567e+06.
  if (exp < -4 || exp >= 6) return toChars(v, std::chars_format::scientific);
  return toChars(v, std::chars_format::fixed);
}

std::string FormatFloatJSON(double v) {
  if (!std::isfinite(v)) return "null";
  double a = std::fabs(v);
  if (a != 0 && (a < 1e-6 || a >= 1e21)) {
    std::string s = toChars(v, std::chars_format::scientific);
    // For 1e-07, n is 5 and the 0 at index 3 goes; 1e-10 and 1e+21 stay as they are.
    size_t n = s.size();
    // e-07 -> e-7
    if (n >= 4 && s[n - 4] == 'e' && s[n - 3] == '-' && s[n - 2] == '0') s.erase(n - 2, 1);
    return s;
  }
  return toChars(v, std::chars_format::fixed);
}

std::string Itoa(int64_t v) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  return std::string(buf, res.ptr);
}

std::string Sprintf(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list ap2;
  // The first vsnprintf uses up ap, so the second pass needs its own copy.
  va_copy(ap2, ap);
  int n = std::vsnprintf(nullptr, 0, fmt, ap);
  va_end(ap);
  std::string out;
  if (n > 0) {
    // vsnprintf also writes a NUL, so the string holds one more character until the text is in.
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, ap2);
    out.resize(static_cast<size_t>(n));
  }
  va_end(ap2);
  return out;
}

}  // namespace vel::support
