/*
 * Runs the sandbox calls one after another and gathers their answers in a single report. The
 * caller's filter shapes the SOAP query, which is built but not sent, and the first REST read of
 * movements; the later steps use fixed sandbox values. The token from the first call serves all
 * the REST calls after it. Movements from both reads enter the report through addMovement. The log
 * vector is shared between the connector and the transport's log callback, and is copied into the
 * report when the run ends.
 */
#include "client/tbc_connector.h"

#include "client/sandbox_data.h"
#include "client/sandbox_report_files.h"
#include "support/goformat.h"
#include "support/strings.h"
#include "support/timestamp.h"
#include "validator/movement_checks.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::bank {

namespace {

std::string localExecutionTime() {
  support::CivilTime c = support::ToCivil(support::Timestamp::NowLocal());
  return support::Sprintf("%04lld-%02d-%02d %02d:%02d:%02d", static_cast<long long>(c.year), c.month, c.day, c.hour,
                          c.minute, c.second);
}

domain::MovementFilter pagedSince(const std::string& timestamp) {
  domain::MovementFilter f;
  f.LastMovementTimestamp = timestamp;
  f.Pager = domain::Pager{0, sandbox::kPageSize};
  return f;
}

// The first REST read: the caller's own selection, or, without one, the
// reference day when the timestamp falls on it, else the first page of all.
domain::MovementFilter firstRESTFilter(const domain::MovementFilter& f) {
  // The caller's own selection is tested first, so it wins even when the timestamp falls on the
  // reference day.
  if (!f.AccountNumber.empty() || !f.PeriodFrom.empty() || !f.MovementID.empty()) return f;
  if (f.LastMovementTimestamp.size() >= 10 && support::HasPrefix(f.LastMovementTimestamp, sandbox::kReferenceDay)) {
    domain::MovementFilter r = f;
    // "2026-06-09T08:30:00" is cut to "2026-06-09", so the whole day is asked for; the copy keeps
    // the filter's other fields.
    r.LastMovementTimestamp = sandbox::kReferenceDay;
    return r;
  }
  // Any other timestamp, the default of 2026-10-01 included, is not used for this read, though the
  // SOAP query is built from the filter that holds it.
  return pagedSince("");
}

// Adds to both lists together, which keeps their indexes paired. The check comes first because the
// move leaves m without its contents.
void addMovement(LiveSandboxReport& report, domain::AccountMovement m) {
  report.Validations.push_back(validator::ValidateAccountMovement(m));
  report.Movements.push_back(std::move(m));
}

}  // namespace

TBCConnector NewTBCConnector(Config cfg) {
  // Shared ownership, because the connector is returned by value while the callback lives on in
  // the transport; a pointer to a member could dangle after a move.
  auto logs = std::make_shared<std::vector<std::string>>();
  // Taken out before Logf is replaced below, or the caller's callback would be lost.
  LogFunc callers = std::move(cfg.Logf);
  cfg.Logf = [logs, callers](const std::string& line) {
    logs->push_back(line);
    if (callers) callers(line);
  };
  return TBCConnector(NewTransport(std::move(cfg)), std::move(logs));
}

LiveSandboxOutcome TBCConnector::ExecuteLiveSandboxSuite(const Context& ctx, domain::MovementFilter filter) {
  const Config& cfg = transport_.Settings();
  if (filter.LastMovementTimestamp.empty() && filter.MovementID.empty() && filter.AccountNumber.empty()) {
    filter.LastMovementTimestamp = sandbox::kDefaultMovementTimestamp;
  }
  auto soap = xmlbuilder::BuildTBCGetAccountMovementsSOAP(cfg.Username, kWithheldPassword, cfg.Nonce, filter);
  // The REST calls do not need the SOAP document: without the DBI namespace
  // the report carries no envelope rather than a malformed one.
  if (!soap.ok() && soap.message() != xmlbuilder::kDBINamespaceMissing) return {std::nullopt, soap.error()};

  LiveSandboxReport report;
  report.GatewayURL = RedactURL(cfg.BaseURL);
  report.ExecutedAt = localExecutionTime();
  if (soap.ok()) report.SOAPEnvelope = std::move(soap).value();

  // Ends the run early with whatever was gathered so far. It moves the report out, so its result
  // must be returned at once.
  auto failed = [&](const Error& err) -> LiveSandboxOutcome {
    report.OK = false;
    report.Error = err.message;
    report.Logs = *logs_;
    return {std::move(report), err};
  };

  auto token = transport_.FetchOAuthToken(ctx, sandbox::kTokenScope);
  if (!token.ok()) return failed(token.error());
  report.OAuthScope = token->Scope;
  report.OAuthExpiresIn = token->ExpiresIn;
  // Refers into token, which therefore has to stay alive and unchanged until the last call.
  const std::string& bearer = token->AccessToken;

  auto first = transport_.GetAccountMovementsREST(ctx, bearer, firstRESTFilter(filter));
  if (!first.ok()) return failed(first.error());
  // The bank's own count, for now; a successful reference-day read below replaces it.
  report.TotalMovements = first->Total;
  for (const BISMovementREST& m : first->Transactions) addMovement(report, m.ToDomainMovement());

  // A failed read gives an empty value instead of ending the run, and the text report then leaves
  // out that section.
  auto balance = [&](const char* currency) -> std::optional<domain::AccountBalance> {
    auto b = transport_.GetAccountBalanceREST(ctx, bearer, sandbox::kAccount, currency);
    if (!b.ok()) return std::nullopt;
    return std::move(b).value();
  };
  report.BalanceGEL = balance("GEL");
  report.BalanceUSD = balance("USD");
  report.BalanceEUR = balance("EUR");

  if (auto st = transport_.GetAccountStatementREST(ctx, bearer, sandbox::kAccount, "GEL", sandbox::kStatementFrom,
                                                   sandbox::kStatementTo);
      st.ok()) {
    report.StatementGEL = std::move(st).value();
  }

  if (auto day = transport_.GetAccountMovementsREST(ctx, bearer, pagedSince(sandbox::kReferenceDay)); day.ok()) {
    for (const BISMovementREST& m : day->Transactions) {
      // The cap counts the first read too: after 15 movements from there at most 3 are added here,
      // after 18 or more none.
      if (report.Movements.size() >= sandbox::kMovementCap) break;
      // Judged on the mapped currency, so a movement without one counts as GEL.
      domain::AccountMovement mapped = m.ToDomainMovement();
      if (support::ToUpper(mapped.Amount.Currency) == "GEL") continue;
      addMovement(report, std::move(mapped));
    }
    // From here on the total is the number of movements collected, not the bank's count.
    report.TotalMovements = static_cast<int64_t>(report.Movements.size());
  }

  if (auto imported = transport_.ImportSingleTransfersREST(ctx, bearer, sandbox::TransferOrders()); imported.ok()) {
    report.TransferResult = std::move(imported).value();
    // Walks the copy in the report, since imported has been moved from. The report has room for
    // one status, so the first transfer whose status can be read ends the loop.
    for (const BISSingleTransferSucceededREST& done : report.TransferResult->Succeeded) {
      auto status = transport_.GetSingleTransferStatusREST(ctx, bearer, support::Itoa(done.TransferID));
      if (status.ok()) {
        report.TransferStatus = std::move(status).value();
        break;
      }
    }
  }

  // Steps cut short by the page going away or the deadline would otherwise
  // pass for a complete run with nothing to show.
  if (ctx.Cancelled()) return failed(Error{ctx.Err()});

  report.OK = true;
  // Copied before saving so that the JSON file contains the log, and not moved, because Logs()
  // still has to return it.
  report.Logs = *logs_;
  SaveReportToDownloads(&report, cfg.ClientID);
  return {std::move(report), std::nullopt};
}

}  // namespace vel::bank
