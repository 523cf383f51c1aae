// POST /api/ge/tbc/movements: the bank's account-movement query. The dry run
// builds the SOAP request the bank would receive and answers with it.
#include "server/handlers.h"
#include "support/settings.h"
#include "support/strings.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::app {

namespace {

// Without any selection the query asks for everything since this moment.
constexpr const char* kDefaultLastMovementTimestamp = "2026-10-01T00:00:00.000";

struct MovementsRequest {
  std::string Mode;
  std::string BaseURL;
  std::string APIKey;
  std::string Username;
  std::string Password;
  std::string Nonce;
  std::string LastMovementTimestamp;
  std::string MovementID;
  std::string AccountNumber;
  std::string AccountCurrencyCode;
  std::string PeriodFrom;
  std::string PeriodTo;
};
VEL_JSON_RECORD(MovementsRequest, VEL_FIELD("mode", Mode), VEL_FIELD("base_url", BaseURL),
                VEL_FIELD("api_key", APIKey), VEL_FIELD("username", Username), VEL_FIELD("password", Password),
                VEL_FIELD("nonce", Nonce), VEL_FIELD("last_movement_timestamp", LastMovementTimestamp),
                VEL_FIELD("movement_id", MovementID), VEL_FIELD("account_number", AccountNumber),
                VEL_FIELD("account_currency_code", AccountCurrencyCode), VEL_FIELD("period_from", PeriodFrom),
                VEL_FIELD("period_to", PeriodTo))

domain::MovementFilter movementFilter(const MovementsRequest& r) {
  domain::MovementFilter f;
  f.LastMovementTimestamp = support::TrimSpace(r.LastMovementTimestamp);
  f.MovementID = support::TrimSpace(r.MovementID);
  f.AccountNumber = support::TrimSpace(r.AccountNumber);
  f.AccountCurrencyCode = support::TrimSpace(r.AccountCurrencyCode);
  f.PeriodFrom = support::TrimSpace(r.PeriodFrom);
  f.PeriodTo = support::TrimSpace(r.PeriodTo);
  if (f.LastMovementTimestamp.empty() && f.AccountNumber.empty() && f.MovementID.empty()) {
    f.LastMovementTimestamp = kDefaultLastMovementTimestamp;
  }
  return f;
}

std::string sandboxSOAPEndpoint() {
  const std::string base = support::GetSetting(support::setting::kBankSandboxBaseURL);
  return std::string(support::TrimRight(base, "/")) + "/dbi/dbiService";
}

void answerDryRun(const MovementsRequest& r, ApiResponse& res) {
  // Credentials go into the document as received; the builder fills empty
  // ones from the settings.
  auto soap = xmlbuilder::BuildTBCGetAccountMovementsSOAP(r.Username, r.Password, r.Nonce, movementFilter(r));
  if (!soap.ok()) {
    writeError(res, 400, soap.message());
    return;
  }
  json::Object out;
  out.Set("ok", true);
  out.Set("mode", "dryrun");
  out.Set("endpoint", sandboxSOAPEndpoint());
  out.Set("soap_envelope", std::move(soap).value());
  writeJSON(res, 200, out);
}

}  // namespace

void handleTBCMovements(const ApiRequest& req, ApiResponse& res) {
  MovementsRequest r;
  // A body that does not decode counts as one with every member empty.
  if (!decodeBody(req, r).ok()) r = MovementsRequest{};
  const std::string mode = support::ToLower(support::TrimSpace(r.Mode));
  if (mode.empty() || mode == "dryrun") {
    answerDryRun(r, res);
    return;
  }
  writeError(res, 501, "the live bank suite is not implemented yet in this build of the terminal");
}

}  // namespace vel::app
