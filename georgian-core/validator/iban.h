// IBAN checks: the Vovizazn IBAN with the bank that holds it, an IBAN of any
// country, the IBAN-or-proprietary classification of an account and the
// repair of IBAN check digits. Every operation accepts spaced and lower-case
// input (the print form of an IBAN is valid input); a failed check is an error
// value whose text is shown to users unchanged.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "domain/bank_registry.h"
#include "support/result.h"

namespace vel::validator {

// The account normal form: trimmed, every blank (U+0020 only) removed,
// upper-cased. Other white space inside stays and fails the IBAN patterns.
std::string NormalizeAccount(std::string_view account);

// ISO 7064 MOD 97-10 over a normalized IBAN: ok when the remainder is 1.
Status checkISO7064Mod97(std::string_view normalized);

// A valid Vovizazn IBAN gives its bank: the registry row, or for a bank code
// the registry does not know a row made up from the two bank letters.
Result<domain::VovizaznBankInfo> ValidateVovizaznIBAN(std::string_view account);

// Ok for a valid IBAN of any country: Vovizazn IBANs by the Vovizazn rules,
// others by shape, the catalog's country structure and the check digits (a
// country outside the IBAN registry passes on shape and check digits alone).
Status ValidateAnyIBAN(std::string_view account);

struct AccountFormat {
  bool IsIBAN = false;     // has the IBAN shape; nothing else is checked
  std::string Normalized;  // the account in normal form, IBAN or not
};
AccountFormat ClassifyAccountFormat(std::string_view account);

// The account in normal form with recomputed check digits, or nothing when
// it cannot carry IBAN check digits. Right check digits come back unchanged.
std::optional<std::string> RepairIBANCheckDigits(std::string_view account);

}  // namespace vel::validator
