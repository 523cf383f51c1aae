// The two request documents of the bank's DBI web service (SOAP 1.1), both
// with a WS-Security UsernameToken: the import of one payment order and the
// account movements query. Text only; this program never posts them.
#pragma once

#include <string>

#include "domain/account.h"
#include "domain/model.h"
#include "support/result.h"

namespace vel::xmlbuilder {

// Why no bank SOAP document is built while the DBI namespace setting is
// empty: a document that binds its prefix to "" is not namespace-well-formed,
// and every XML reader refuses it.
inline constexpr const char* kDBINamespaceMissing =
    "setting bank.dbi_namespace is not set: the bank's SOAP documents need the DBI service namespace URI";

// Ok when the DBI namespace setting holds a value; else kDBINamespaceMissing.

// Written in place of a WS-Security password the caller did not give. The
// documents are shown, returned and saved, never sent to the bank, so the
// configured password has no business in them.
inline constexpr const char* kWithheldPassword = "********";
Status CheckDBINamespace();

// The single payment order in the variant its order type asks for
// (treasury, within bank, foreign or national currency). The instruction's
// TBCOrderType is used, or classified when empty. An empty user name or
// nonce takes the configured default; an empty password is written as
// kWithheldPassword. Absent instruction or no DBI namespace setting: "".
std::string BuildTBCImportPaymentOrderSOAP(const domain::PaymentInstruction* instruction, const std::string& username,
                                           const std::string& password, const std::string& nonce);

// The movements query for a filter that ValidateMovementFilter accepts;
// otherwise that check's error, unchanged, and no text. Without the DBI
// namespace setting: the kDBINamespaceMissing error. Credentials as for the
// payment order.
Result<std::string> BuildTBCGetAccountMovementsSOAP(const std::string& username, const std::string& password,
                                                    const std::string& nonce, domain::MovementFilter filter);

}  // namespace vel::xmlbuilder
