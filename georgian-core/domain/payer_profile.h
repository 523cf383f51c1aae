// The default payer profile: the terminal's own company, which pays whenever
// a document names no buyer. Name, tax identifier and IBAN are deployment
// settings (payer.name, payer.tax_id, payer.iban); the postal address and the
// bank are those of the company's account at TBC Bank.
#pragma once

#include "domain/model.h"

namespace vel::domain {

// The address the profile pays from; the accounting import falls back to its
// street, building and post code too.
inline constexpr const char* kPayerStreet = "Sanapiro Str";
inline constexpr const char* kPayerBuilding = "2";
inline constexpr const char* kPayerPostCode = "0108";
inline constexpr const char* kPayerTown = "Tbilisi";
inline constexpr const char* kPayerCountry = "GE";
inline constexpr const char* kPayerBankBIC = "TBCBGE22";
inline constexpr const char* kPayerBankName = "JSC TBC Bank";

// A new instruction whose debtor and debtor agent are the profile, read from
// the current settings; everything else is empty.
PaymentInstruction NewInstructionWithDefaultPayer();

}  // namespace vel::domain
