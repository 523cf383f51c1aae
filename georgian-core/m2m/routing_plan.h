// The interbank routing plan of a payment: originator bank, an optional
// intermediary or correspondent, beneficiary bank, and the clearing channel.
// Plans are built by BuildRoutingChain (m2m/routing.h), copied into the signed
// envelope and returned to the page with the processing result.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/json.h"

namespace vel::m2m {

// Roles and ISO 20022 tags of the hops.
inline constexpr const char* kRoleOriginatorBank = "ORIGINATOR_BANK";
inline constexpr const char* kRoleIntermediary = "INTERMEDIARY_CORRESPONDENT";
inline constexpr const char* kRoleBeneficiaryBank = "BENEFICIARY_BANK";

// Clearing channels.
inline constexpr const char* kChannelDLTSandbox = "NBG-DLT-SANDBOX";
inline constexpr const char* kChannelIntrabank = "TBC-INTRABANK";
inline constexpr const char* kChannelATS = "MONTRAN-ATS-RTGS";
inline constexpr const char* kChannelCorrespondent = "SWIFT-CBPR-CORRESPONDENT";
inline constexpr const char* kChannelDirect = "SWIFT-CBPR-DIRECT";

struct RoutingHop {
  int64_t HopNumber = 0;  // from 1
  std::string Role;
  std::string BIC;
  std::string BankName;
  std::string City;
  std::string Country;
  std::string IsoTag;
};
VEL_JSON_RECORD(RoutingHop, VEL_FIELD("hop_number", HopNumber), VEL_FIELD("role", Role), VEL_FIELD("bic", BIC),
                VEL_FIELD("bank_name", BankName), VEL_FIELD("city", City), VEL_FIELD("country", Country),
                VEL_FIELD("iso_tag", IsoTag))

struct M2MRoutingPlan {
  std::string SenderBIC;
  std::string CorrespondentBIC;   // empty when settled directly
  std::string CorrespondentName;
  std::string ReceiverBIC;
  std::string Currency;
  bool DirectSettlement = false;  // true exactly when CorrespondentBIC is empty
  std::string ClearingChannel;
  std::vector<RoutingHop> Hops;   // two or three, in order
  std::string ChainSummary;       // "TBCBGE22 (GE) ──▶ CITIUS33 (US) ──▶ CHASUS33 (US)"
};
VEL_JSON_RECORD(M2MRoutingPlan, VEL_FIELD("sender_bic", SenderBIC),
                VEL_FIELD_OMIT("correspondent_bic", CorrespondentBIC),
                VEL_FIELD_OMIT("correspondent_name", CorrespondentName), VEL_FIELD("receiver_bic", ReceiverBIC),
                VEL_FIELD("currency", Currency), VEL_FIELD("direct_settlement", DirectSettlement),
                VEL_FIELD("clearing_channel", ClearingChannel), VEL_FIELD("hops", Hops),
                VEL_FIELD("chain_summary", ChainSummary))

}  // namespace vel::m2m
