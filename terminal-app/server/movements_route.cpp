// POST /api/ge/tbc/movements: the bank's account-movement query. The dry run
// builds the SOAP request the bank would receive and answers with it; the
// live mode runs the sandbox suite with the request's credentials and
// answers with its report.
#include "client/sandbox_data.h"
#include "client/tbc_connector.h"
#include "server/handlers.h"
#include "support/settings.h"
#include "support/strings.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::app {

namespace {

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
    f.LastMovementTimestamp = bank::sandbox::kDefaultMovementTimestamp;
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
    // A missing setting is the terminal's own failure, not the request's.
    writeError(res, soap.message() == xmlbuilder::kDBINamespaceMissing ? 500 : 400, soap.message());
    return;
  }
  json::Object out;
  out.Set("ok", true);
  out.Set("mode", "dryrun");
  out.Set("endpoint", sandboxSOAPEndpoint());
  out.Set("soap_envelope", std::move(soap).value());
  writeJSON(res, 200, out);
}

void answerLive(const ApiRequest& req, const MovementsRequest& r, ApiResponse& res) {
  bank::Config cfg;
  cfg.BaseURL = r.BaseURL;
  cfg.APIKey = r.APIKey;
  cfg.Username = r.Username;
  cfg.Password = r.Password;
  cfg.Nonce = r.Nonce;
  cfg.ClientID = r.APIKey;
  cfg.ClientSecret = r.Password;
  bank::TBCConnector connector = bank::NewTBCConnector(std::move(cfg));
  // The page going away cancels the bank calls still to come.
  auto outcome = connector.ExecuteLiveSandboxSuite(bank::Context::WithCancel(req.client_gone), movementFilter(r));
  if (!outcome.Report) {
    writeError(res, 400, outcome.Failure ? outcome.Failure->message : std::string("no report"));
    return;
  }
  // The report carries its own "ok" and "error".
  writeJSON(res, 200, *outcome.Report);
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
  answerLive(req, r, res);
}

}  // namespace vel::app
