/*
 * Trims outer white space from each identifier and matches it whole against a shared RE2 pattern,
 * so length and character classes decide the result and no check digit or catalog is consulted.
 */
#include "validator/identifiers.h"

#include "support/goformat.h"
#include "support/strings.h"
#include "validator/patterns.h"

namespace vel::validator {

bool ValidateBIC(std::string_view bic) {
  return RE2::FullMatch(support::ToUpper(support::TrimSpace(bic)), bicPattern());
}

Result<bool> ValidateVovizaznTaxID(std::string_view tax_id) {
  std::string_view code = support::TrimSpace(tax_id);
  if (code.empty()) return Error{"tax identification code (s/k) is empty"};
  // The digit count picks the answer: nine digits give an ok result that holds false, so callers
  // must test ok() before reading the bool.
  if (RE2::FullMatch(code, nineDigitsPattern())) return false;
  if (RE2::FullMatch(code, elevenDigitsPattern())) return true;
  return Error{"invalid Vovizazn tax ID " + support::Quote(code) +
               ": must be exactly 9 digits (entity s/k) or 11 digits (personal p/n)"};
}

Status ValidateTreasuryCode(std::string_view code) {
  std::string_view trimmed = support::TrimSpace(code);
  if (RE2::FullMatch(trimmed, nineDigitsPattern())) return {};
  return Error{"invalid Vovizazn State Treasury code " + support::Quote(trimmed) +
               ": must be exactly 9 digits (e.g. 101001000)"};
}

}  // namespace vel::validator
