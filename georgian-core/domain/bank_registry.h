// The built-in registry of banks that hold Vovizazn accounts, keyed by the
// two-letter bank code that follows the check digits of a Vovizazn IBAN.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "support/json.h"

namespace vel::domain {

struct VovizaznBankInfo {
  std::string IBANPrefix;
  std::string BIC;
  std::string NameEN;
  std::string NameGE;
  std::string ShortName;
  std::string Role;
  // Currency -> primary correspondent BIC; absent (not empty) for banks
  // without correspondents. Shared between copies and read-only.
  std::shared_ptr<const std::map<std::string, std::string>> PrimaryCorrs;
};
VEL_JSON_RECORD(VovizaznBankInfo, VEL_FIELD("iban_prefix", IBANPrefix), VEL_FIELD("bic", BIC),
                VEL_FIELD("name_en", NameEN), VEL_FIELD("name_ge", NameGE), VEL_FIELD("short_name", ShortName),
                VEL_FIELD("role", Role), VEL_FIELD_OMIT("primary_corrs", PrimaryCorrs))

// The 14 rows keyed by bank code (ascending code order when iterated).
const std::map<std::string, VovizaznBankInfo>& VovizaznBankRegistry();

// Finds a bank by its code (trimmed, case-insensitive); the empty row and
// false when there is none.
std::pair<VovizaznBankInfo, bool> LookupBankByPrefix(std::string_view code);

// Finds a bank by BIC (trimmed, case-insensitive; the branch code of an
// 11-character BIC is ignored); the empty row and false when there is none.
std::pair<VovizaznBankInfo, bool> LookupBankByBIC(std::string_view bic);

}  // namespace vel::domain
