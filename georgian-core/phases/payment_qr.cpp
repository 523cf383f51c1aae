/*
 * Renders the payload of a payment as a symbol and as a scannable code, and records a failed
 * encoding as a finding instead of returning an error.
 */
#include "phases/payment_qr.h"

#include <utility>

#include "phases/qr_code.h"
#include "phases/qr_payload.h"
#include "phases/qr_symbol.h"
#include "validator/findings.h"

namespace vel::phases {

namespace {

void addToSummary(domain::ValidationSummary& summary, const domain::Finding& finding) {
  summary.Findings.push_back(finding);
  // Raises only the INFO count, so the finding passed in must have that severity.
  ++summary.InfoCount;
}

}  // namespace

PaymentQR BuildPaymentQR(M2MExecutionResult& result) {
  PaymentQR qr;
  qr.Payload = BuildPaymentQRPayload(result.Payment.get());
  qr.SymbolSVG = BuildQRCodeSVG(qr.Payload);
  Result<std::string> code = BuildScannableQRCodeSVG(qr.Payload);
  if (code.ok()) {
    qr.CodeSVG = std::move(*code);
    return qr;
  }
  // An INFO finding changes neither the traffic light nor the release.
  const domain::Finding finding = validator::newFinding(
      kRuleQRNotEncodable, domain::kSeverityInfo, "Registers.CleanRemittance", "RmtInf/Ustrd",
      "No scannable payment QR code: " + code.message() + "; shorten the remittance or the creditor name");
  // The payment may be absent; the result's own summary receives the finding in either case.
  if (result.Payment) {
    result.Payment->Findings.push_back(finding);
    addToSummary(result.Payment->Summary, finding);
  }
  addToSummary(result.Summary, finding);
  return qr;
}

}  // namespace vel::phases
