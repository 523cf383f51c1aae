// The bank connector: one fixed end-to-end exercise of the bank's sandbox
// (token, movements, balances, statement, transfer import and status), with
// every movement checked, summed up in a LiveSandboxReport that is returned
// to the caller and, after a complete run, saved to the Downloads folder.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "domain/account.h"
#include "support/json.h"
#include "support/result.h"
#include "transport/transport.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::bank {

// Stands in for the WS-Security password in SOAP documents that are only
// reported and saved, never sent: the password stays out of every file.
using xmlbuilder::kWithheldPassword;

struct LiveSandboxReport {
  bool OK = false;
  std::string GatewayURL;
  std::string ExecutedAt;  // local time, "2006-01-02 15:04:05"
  std::string OAuthScope;
  int64_t OAuthExpiresIn = 0;  // seconds
  int64_t TotalMovements = 0;
  // Entry i of Validations judges entry i of Movements.
  std::vector<domain::AccountMovement> Movements;
  std::vector<domain::MovementValidationReport> Validations;
  std::optional<domain::AccountBalance> BalanceGEL;
  std::optional<domain::AccountBalance> BalanceUSD;
  std::optional<domain::AccountBalance> BalanceEUR;
  std::optional<domain::AccountStatement> StatementGEL;
  std::optional<BISSingleTransferResponseREST> TransferResult;
  std::optional<TransferStatusREST> TransferStatus;
  // The SOAP movements query of the run, with the WS-Security password
  // withheld: it is only reported and saved, never sent.
  std::string SOAPEnvelope;
  std::string SavedToDownloads;
  std::string SavedJSONPath;
  std::string SavedXMLPath;
  std::vector<std::string> Logs;
  std::string Error;
};
VEL_JSON_RECORD(LiveSandboxReport, VEL_FIELD("ok", OK), VEL_FIELD("gateway_url", GatewayURL),
                VEL_FIELD("executed_at", ExecutedAt), VEL_FIELD("oauth_scope", OAuthScope),
                VEL_FIELD("oauth_expires", OAuthExpiresIn), VEL_FIELD("total", TotalMovements),
                VEL_FIELD("movements", Movements), VEL_FIELD("validations", Validations),
                VEL_FIELD_OMIT("balance_gel", BalanceGEL), VEL_FIELD_OMIT("balance_usd", BalanceUSD),
                VEL_FIELD_OMIT("balance_eur", BalanceEUR), VEL_FIELD_OMIT("statement_gel", StatementGEL),
                VEL_FIELD_OMIT("transfer_result", TransferResult),
                VEL_FIELD_OMIT("transfer_status", TransferStatus), VEL_FIELD("soap_envelope", SOAPEnvelope),
                VEL_FIELD_OMIT("saved_to_downloads", SavedToDownloads), VEL_FIELD_OMIT("saved_json", SavedJSONPath),
                VEL_FIELD_OMIT("saved_xml", SavedXMLPath), VEL_FIELD_OMIT("logs", Logs),
                VEL_FIELD_OMIT("error", Error))

// What a suite run gives back: the report when one was made (also beside an
// error), and the error of a run that did not complete.
struct LiveSandboxOutcome {
  std::optional<LiveSandboxReport> Report;
  std::optional<Error> Failure;
};

class TBCConnector {
 public:
  const Transport& transport() const { return transport_; }
  // The transport's log lines so far, in arrival order.
  const std::vector<std::string>& Logs() const { return *logs_; }

  // Runs the sandbox exercise with the filter. A filter the bank would
  // reject ends the run before any traffic, with that error and no report.
  // A failed token or first movements read ends it with a report that is
  // not OK. Every later step that fails only leaves its part of the report
  // empty. A run that the context cancels is not complete either. Only a
  // complete run writes the report files.
  LiveSandboxOutcome ExecuteLiveSandboxSuite(const Context& ctx, domain::MovementFilter filter);

 private:
  friend TBCConnector NewTBCConnector(Config cfg);
  TBCConnector(Transport t, std::shared_ptr<std::vector<std::string>> logs)
      : transport_(std::move(t)), logs_(std::move(logs)) {}

  Transport transport_;
  std::shared_ptr<std::vector<std::string>> logs_;
};

// A connector whose transport logs into it; the configuration's own Logf,
// when there is one, still receives every line.
TBCConnector NewTBCConnector(Config cfg);

}  // namespace vel::bank
