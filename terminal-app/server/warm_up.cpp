#include "server/warm_up.h"

#include <memory>

#include "library/catalog.h"
#include "m2m/bic_directory.h"
#include "m2m/vault.h"
#include "phases/normalize.h"
#include "phases/payment_qr.h"
#include "phases/pipeline.h"
#include "phases/sample_documents.h"
#include "phases/ubl_invoice.h"
#include "platform/platform.h"
#include "queue/agent.h"
#include "support/json.h"
#include "xmlbuilder/pain001.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::app {

void WarmUpProcessing() {
  (void)queue::GetAgent();
  const m2m::Vault& vault = m2m::GetVault();
  (void)m2m::LookupBIC("TBCBGE22");

  // A foreign-currency sample reaches the most tables: transliteration,
  // both address structurings, registers, correspondents, SEPA rules.
  const auto& invoices = phases::SampleInvoices();
  auto it = invoices.find("INV_DE");
  if (it == invoices.end()) return;
  phases::NormalizedPayment normalized = phases::Phase1Normalize(&it->second, nullptr);
  domain::PaymentInstruction& p = normalized.Payment;
  phases::ValidationOutcome validated = phases::Phase2Validate(&p, 1.0, 1.0);
  const std::string pain001 = xmlbuilder::BuildPain001V09(&p);
  (void)xmlbuilder::BuildTBCImportPaymentOrderSOAP(&p, "", "", "");
  (void)phases::BuildVovizaznUBLInvoiceFromPayment(&p);
  phases::M2MExecutionResult shown;
  shown.Payment = std::make_shared<domain::PaymentInstruction>(p);
  (void)phases::BuildPaymentQR(shown);
  (void)library::Get().RankPurposeMatches(p.RawRemittance, false, 5);
  (void)vault.SignEnvelope(p.MessageID, pain001, validated.RoutingPlan);
  // The request decoder and the answer encoder, on the same payment.
  domain::PaymentInstruction decoded;
  (void)json::Unmarshal(json::MarshalIndent(p), decoded);
}

std::thread WarmUpInBackground() {
  return std::thread([] {
    // Named so that tools watching the process (the soak, a debugger) can
    // tell when the warm-up has ended.
    platform::NameCurrentThread("vel-warm-up");
    WarmUpProcessing();
  });
}

}  // namespace vel::app
