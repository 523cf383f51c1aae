/*
 * Handles one sync request in a single pass: it settles which gateway may be called, pulls the
 * bank's data, records it in the book and reports the counts. The request and the setting are
 * checked first, so a refused request costs no bank call. The book is written only after the pull
 * has succeeded, and a failed pull leaves it as it was. A step that fails writes its own error
 * answer and returns, so the closing report describes only data the book has taken.
 */
#include "server/sandbox_sync_route.h"

#include <optional>

#include "sandbox/sandbox_pull.h"
#include "server/book_failure.h"
#include "server/worker_pool.h"
#include "support/goformat.h"
#include "support/settings.h"
#include "support/strings.h"
#include "transport/http_client.h"
#include "transport/peer_url.h"

namespace vel::officer {

namespace {

// The sync's answer, under the members the page reads.
struct SandboxSyncReport {
  bool OK = true;
  std::string SandboxURL;
  std::string Account;
  int64_t SnapshotsAdded = 0;
  int64_t MovementsLoaded = 0;  // read from the bank this time
  int64_t MovementsAdded = 0;   // of those, new to the book
  int64_t ChargesAdded = 0;
  std::optional<bank::BISSingleTransferResponseREST> CrossBorderTransfer;
  std::optional<bank::TransferStatusREST> CrossBorderStatus;
  std::string CrossBorderLookup;
};
VEL_JSON_RECORD(SandboxSyncReport, VEL_FIELD("ok", OK), VEL_FIELD("sandbox_url", SandboxURL),
                VEL_FIELD("account", Account), VEL_FIELD("snapshots_added", SnapshotsAdded),
                VEL_FIELD("movements_loaded", MovementsLoaded), VEL_FIELD("movements_added", MovementsAdded),
                VEL_FIELD("charges_added", ChargesAdded),
                VEL_FIELD_OMIT("cross_border_transfer", CrossBorderTransfer),
                VEL_FIELD_OMIT("cross_border_status", CrossBorderStatus),
                VEL_FIELD_OMIT("cross_border_lookup", CrossBorderLookup))

}  // namespace

void HandleSandboxSync(Book& book, const app::ApiRequest& req, app::ApiResponse& res) {
  SandboxSyncRequest request;
  // A blank body is a valid request and keeps the request's defaults; only a body with content has
  // to decode.
  if (!support::TrimSpace(req.body).empty()) {
    if (Status s = app::decodeBody(req, request); !s) {
      app::writeError(res, 400, s.message());
      return;
    }
  }
  const std::string configured(support::TrimSpace(support::GetSetting(support::setting::kBankSandboxBaseURL)));
  if (configured.empty()) {
    app::writeError(res, 503,
                    std::string("bank sandbox not configured: set ") + support::setting::kBankSandboxBaseURL);
    return;
  }
  const std::string asked(support::TrimSpace(request.BaseURL));
  // A caller may name the gateway, but only the configured one; a blank address skips this check.
  if (!asked.empty() && !bank::SamePeer(asked, configured)) {
    app::writeError(res, 400,
                    "the sandbox sync reaches only the configured bank gateway (" +
                        std::string(support::setting::kBankSandboxBaseURL) + "), not " +
                        support::Quote(bank::RedactURL(asked)));
    return;
  }
  // The configured address replaces the caller's even when the two matched, so the pull works from
  // the setting alone.
  request.BaseURL = configured;
  // The page going away, or the time limit, cancels the bank calls still
  // to come; while they run, the request does not hold one of the workers.
  const auto deadline = std::chrono::steady_clock::now() + kSandboxSyncTimeLimit;
  // The deadline is one fixed moment, so the 50 seconds cover the pull as a whole and not each
  // bank call. The lambda holds req by reference, so ctx must not outlive this request.
  const bank::Context ctx = bank::Context::WithCancel(
      [&req, deadline] { return req.client_gone() || std::chrono::steady_clock::now() >= deadline; });
  std::optional<Result<SandboxPull>> pull;
  // The result is read straight after this call, so the code relies on RunLong returning only once
  // the lambda has run.
  app::WorkerPool::RunLong([&] { pull.emplace(PullSandbox(ctx, request)); });
  if (!pull->ok()) {
    app::writeError(res, 502, "bank sandbox: " + pull->message());
    return;
  }
  SandboxPull& got = pull->value();
  auto counts = book.RecordBankSync(got.Bank);
  if (!counts) {
    WriteBookFailure(res, counts.error());
    return;
  }
  SandboxSyncReport report;
  report.SandboxURL = got.Bank.SandboxURL;
  report.Account = got.Bank.Account;
  report.SnapshotsAdded = counts->SnapshotsAdded;
  // Counts what the bank sent, known or not: 40 movements of which the book already had 37 give 40
  // here and 3 in MovementsAdded.
  report.MovementsLoaded = static_cast<int64_t>(got.Bank.Movements.size());
  report.MovementsAdded = counts->MovementsAdded;
  report.ChargesAdded = counts->ChargesAdded;
  report.CrossBorderTransfer = std::move(got.CrossBorderTransfer);
  report.CrossBorderStatus = std::move(got.CrossBorderStatus);
  report.CrossBorderLookup = std::move(got.CrossBorderLookup);
  app::writeJSON(res, 200, report);
}

}  // namespace vel::officer
