// The two IBAN patterns of the validator written out as loops over an
// upper-cased account: "^GE[0-9]{2}[A-Z]{2}[0-9]{16}$" and
// "^[A-Z]{2}[0-9]{2}[A-Z0-9]{11,30}$". IBAN validation runs on every account
// of every payment and in bulk checks, and these loops cost a few
// nanoseconds where a pattern match costs about a hundred; the unit tests and
// the fuzz target hold them to the patterns. Internal to the module.
#pragma once

#include <string_view>

namespace vel::validator {

inline bool isAsciiDigit(char c) { return c >= '0' && c <= '9'; }
inline bool isAsciiUpper(char c) { return c >= 'A' && c <= 'Z'; }

// GE, 2 check digits, 2 bank letters, 16 digits: 22 characters.
inline bool isVovizaznIBANForm(std::string_view s) {
  if (s.size() != 22 || s[0] != 'G' || s[1] != 'E') return false;
  if (!isAsciiDigit(s[2]) || !isAsciiDigit(s[3]) || !isAsciiUpper(s[4]) || !isAsciiUpper(s[5])) return false;
  bool digits = true;  // no branch per character: a bad one is rare
  for (size_t i = 6; i < s.size(); ++i) digits &= isAsciiDigit(s[i]);
  return digits;
}

// 2 letters, 2 digits, 11 to 30 letters or digits: 15 to 34 characters.
inline bool hasIBANShape(std::string_view s) {
  if (s.size() < 15 || s.size() > 34) return false;
  if (!isAsciiUpper(s[0]) || !isAsciiUpper(s[1]) || !isAsciiDigit(s[2]) || !isAsciiDigit(s[3])) return false;
  bool alphanumeric = true;  // no branch per character: letters and digits come mixed
  for (size_t i = 4; i < s.size(); ++i) alphanumeric &= isAsciiUpper(s[i]) | isAsciiDigit(s[i]);
  return alphanumeric;
}

}  // namespace vel::validator
