// The two request documents of the bank's DBI web service (SOAP 1.1), both
// with a WS-Security UsernameToken: the import of one payment order and the
// account movements query. Text only; this program never posts them.
#pragma once

#include <string>

#include "domain/account.h"
#include "domain/model.h"
#include "support/result.h"

namespace vel::xmlbuilder {

// The single payment order in the variant its order type asks for
// (treasury, within bank, foreign or national currency). The instruction's
// TBCOrderType is used, or classified when empty. Empty credentials take the
// configured defaults. Absent instruction: "".
std::string BuildTBCImportPaymentOrderSOAP(const domain::PaymentInstruction* instruction, const std::string& username,
                                           const std::string& password, const std::string& nonce);

// The movements query for a filter that ValidateMovementFilter accepts;
// otherwise that check's error, unchanged, and no text.
Result<std::string> BuildTBCGetAccountMovementsSOAP(const std::string& username, const std::string& password,
                                                    const std::string& nonce, domain::MovementFilter filter);

}  // namespace vel::xmlbuilder
