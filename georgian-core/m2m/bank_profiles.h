// The bank connection profiles offered to the page: which bank, protocol,
// authentication and endpoints a deployment talks to. Reference data only;
// nothing routes or connects through them.
#pragma once

#include <string>
#include <vector>

#include "support/json.h"

namespace vel::m2m {

struct BankConnectionProfile {
  std::string ProfileID;
  std::string BankCode;
  std::string BankBIC;
  std::string BankNameEN;
  std::string BankNameKA;
  std::string Protocol;
  std::string SandboxURL;
  std::string ProductionURL;
  std::string AuthMode;
  std::string DefaultDebtorIBAN;
  std::string Notes;
};
VEL_JSON_RECORD(BankConnectionProfile, VEL_FIELD("profile_id", ProfileID), VEL_FIELD("bank_code", BankCode),
                VEL_FIELD("bank_bic", BankBIC), VEL_FIELD("bank_name_en", BankNameEN),
                VEL_FIELD("bank_name_ka", BankNameKA), VEL_FIELD("protocol", Protocol),
                VEL_FIELD("sandbox_url", SandboxURL), VEL_FIELD("production_url", ProductionURL),
                VEL_FIELD("auth_mode", AuthMode), VEL_FIELD("default_debtor_iban", DefaultDebtorIBAN),
                VEL_FIELD("notes", Notes))

// The nine profiles in their fixed order. The banks' hosts (and the TBC Bank
// note) are deployment settings, read on every call; a bank whose host is
// not configured has an empty URL. Only CUSTOM_BANK has built-in addresses,
// on the loopback interface.
std::vector<BankConnectionProfile> BankConnectionProfiles();

// The settings that BankConnectionProfiles reads.
std::vector<std::string> BankProfileSettingKeys();

}  // namespace vel::m2m
