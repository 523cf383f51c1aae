// The processing routes: the whole three-phase pipeline on a payment typed
// into the page, and the state of the signing robot, the queue and the audit
// chain.
#include <memory>

#include "library/catalog.h"
#include "m2m/vault.h"
#include "phases/pipeline.h"
#include "phases/payment_qr.h"
#include "queue/agent.h"
#include "server/handlers.h"
#include "server/soap_order_member.h"
#include "support/settings.h"

namespace vel::app {

namespace {

constexpr int kPurposeSuggestions = 5;
constexpr int kRecentTransactions = 15;
constexpr int kRecentAuditEntries = 20;

// The WS-Security credentials a process request may carry beside the
// payment's own members.
struct wsseCredentials {
  std::string User;
  std::string Pass;
  std::string Nonce;
};
VEL_JSON_RECORD(wsseCredentials, VEL_FIELD("wsse_user", User), VEL_FIELD("wsse_pass", Pass),
                VEL_FIELD("wsse_nonce", Nonce))

void defaultFromSetting(std::string& value, const char* key) {
  if (value.empty()) value = support::GetSetting(key);
}

}  // namespace

void handleProcess(const ApiRequest& req, ApiResponse& res) {
  Result<json::Node> doc = json::Parse(req.body);
  if (!doc.ok()) {
    writeError(res, 400, doc.message());
    return;
  }
  // Credentials of the wrong type are read as empty: the defaults apply. The
  // answer carries the order, so a password the request did not bring is
  // left for the builder to withhold rather than filled from the settings.
  wsseCredentials wsse;
  (void)json::DecodeNode(*doc, wsse);
  defaultFromSetting(wsse.User, support::setting::kWSSEUsername);
  defaultFromSetting(wsse.Nonce, support::setting::kWSSENonce);

  auto payment = std::make_shared<domain::PaymentInstruction>();
  if (Status st = json::DecodeNode(*doc, *payment); !st.ok()) {
    writeError(res, 400, st.message());
    return;
  }

  phases::M2MExecutionResult result = phases::ExecuteThreePhaseM2M(payment, wsse.User, wsse.Pass, wsse.Nonce);
  const bool budget = !payment->Registers.TreasuryCode.empty();
  json::List<library::PurposeSuggestion> suggestions{
      library::Get().RankPurposeMatches(payment->RawRemittance, budget, kPurposeSuggestions)};
  phases::PaymentQR qr = phases::BuildPaymentQR(result);

  std::string soap = result.TBCSOAPXML;
  json::Object answer;
  answer.Set("ok", true)
      .Set("payment", payment)
      .Set("summary", result.Summary)
      .Set("purpose_suggestions", std::move(suggestions))
      .Set("pain001_xml", result.Pain001XML)
      .Set("ubl_invoice_xml", result.UBLInvoiceXML)
      .Set("qr_payload", std::move(qr.Payload))
      .Set("qr_svg", std::move(qr.SymbolSVG))
      .Set("m2m", std::move(result));
  if (qr.CodeSVG) answer.Set("qr_code_svg", std::move(*qr.CodeSVG));
  setSOAPOrderMember(answer, std::move(soap));
  writeJSON(res, 200, answer);
}

// Each member is read on its own; while a pipeline writes, they may come
// from slightly different moments.
void serveM2MStatus(const ApiRequest&, ApiResponse& res) {
  m2m::VaultStatus robot = m2m::GetVault().Status();
  const queue::Agent& agent = queue::GetAgent();
  queue::TransactionListing recent = agent.RecentTransactions(kRecentTransactions);
  queue::AuditIntegrity integrity = agent.Audit().VerifyAuditIntegrity();
  json::List<queue::AuditEntry> entries{agent.Audit().RecentEntries(kRecentAuditEntries)};

  json::Object answer;
  answer.Set("ok", true)
      .Set("robot_status", robot.Status)
      .Set("ip_keys", json::List<m2m::IPKeyEntry>{std::move(robot.Keys)})
      .Set("queue_counts", std::move(recent.Counts))
      .Set("recent_txs", json::List<queue::QueuedTransaction>{std::move(recent.Transactions)})
      .Set("audit_chain_valid", integrity.Valid)
      .Set("audit_chain_len", integrity.Length)
      .Set("audit_head_hash", integrity.HeadHash)
      .Set("audit_entries", std::move(entries));
  writeJSON(res, 200, answer);
}

}  // namespace vel::app
