// The tax-identifier patterns of the mapper, compiled once before the first
// request. All capture the number as group 1; \b is an ASCII word boundary
// and \s ASCII white space, and labels are matched in any case.
#pragma once

#include <re2/re2.h>

namespace vel::mapper {

const RE2& labelledTINPattern();           // s/k, tin, tax id ... + 9 digits
const RE2& labelledPersonalNumberPattern(); // p/n, pin ... + 11 digits
const RE2& labelledTreasuryCodePattern();  // treasury code, tax code ... + 9 digits
const RE2& bareNineDigitsPattern();
const RE2& bareElevenDigitsPattern();

}  // namespace vel::mapper
