// The identifier patterns of the validator module, compiled once before the
// first request and shared read-only. All are anchored and case-sensitive;
// callers upper-case their input first.
#pragma once

#include <re2/re2.h>

namespace vel::validator {

const RE2& vovizaznIBANPattern();  // GE, 2 check digits, 2 bank letters, 16 digits
const RE2& ibanShapePattern();     // 2 letters, 2 digits, 11 to 30 letters or digits
const RE2& bicPattern();           // ISO 9362, 8 or 11 characters
const RE2& nineDigitsPattern();    // company TIN, treasury code
const RE2& elevenDigitsPattern();  // personal number

}  // namespace vel::validator
