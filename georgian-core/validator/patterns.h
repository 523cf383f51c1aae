// The identifier patterns of the validator module (the two IBAN patterns
// are loops, see iban_form.h), compiled once before the
// first request and shared read-only. All are anchored and case-sensitive;
// callers upper-case their input first.
#pragma once

#include <re2/re2.h>

namespace vel::validator {

const RE2& bicPattern();           // ISO 9362, 8 or 11 characters
const RE2& nineDigitsPattern();    // company TIN, treasury code
const RE2& elevenDigitsPattern();  // personal number

}  // namespace vel::validator
