// The built-in directory of bank identifier codes: Vovizazn banks (with
// their Vovizazn names and per-currency correspondents) and the foreign banks
// that payments from Vovizaz commonly reach, plus the default correspondent
// per currency. Everything is compiled in and read-only; look-ups may run on
// any number of threads.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/json.h"

namespace vel::m2m {

struct BICEntry {
  std::string BIC;       // 8 or 11 characters, as stored
  std::string BankName;  // Latin capitals
  std::string BankNameGE;
  std::string City;
  std::string Country;  // ISO 3166 alpha-2
  std::string CountryName;
  bool Active = false;
  bool SEPA = false;
  // Currency -> the bank's own correspondent BIC for it.
  std::map<std::string, std::string> CorrsByCcy;
};
VEL_JSON_RECORD(BICEntry, VEL_FIELD("bic", BIC), VEL_FIELD("bank_name", BankName),
                VEL_FIELD_OMIT("bank_name_ge", BankNameGE), VEL_FIELD("city", City), VEL_FIELD("country", Country),
                VEL_FIELD("country_name", CountryName), VEL_FIELD("active", Active), VEL_FIELD_OMIT("sepa", SEPA),
                VEL_FIELD_OMIT("corrs_by_ccy", CorrsByCcy))

// The 101 directory rows in their fixed order; rows 1 to 14 are the
// Vovizazn banks.
const std::vector<BICEntry>& BICDirectory();

// The correspondent used when the sender bank has none of its own for a
// currency: currency -> BIC.
const std::map<std::string, std::string>& DefaultCorrespondents();

// Finds a BIC in any case, with blanks anywhere. An 8-character BIC and the
// same BIC with branch code XXX find the same row (whose own BIC is
// returned); an 11-character BIC with another branch code of a known bank
// finds the bank's row with the BIC replaced by the input. Not found: the
// empty entry and false.
std::pair<BICEntry, bool> LookupBIC(std::string_view bic);

}  // namespace vel::m2m
