// The accounting import: one payment order exported by 1C or Balance is
// read, validated and rendered as pain.001 and the bank's SOAP order. It
// stops there: nothing is queued, signed, routed or audited, so repeated
// imports leave no trace in the terminal's state.
#include "library/catalog.h"
#include "mapper/accounting_import.h"
#include "server/handlers.h"
#include "server/soap_order_member.h"
#include "support/settings.h"
#include "validator/engine.h"
#include "xmlbuilder/pain001.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::app {

// The body is the export itself, not a JSON request, read as the batch
// import reads it: UTF-8 with or without the byte-order mark, else
// Windows-1251.
void handle1CImport(const ApiRequest& req, ApiResponse& res) {
  size_t documents_in_file = 1;
  Result<domain::PaymentInstruction> parsed = mapper::Parse1COrBalancePayload(req.body, &documents_in_file);
  if (!parsed.ok()) {
    writeError(res, 400, parsed.message());
    return;
  }
  domain::PaymentInstruction& inst = *parsed;
  validator::ProcessAndValidate(&inst);
  // Validation starts its findings afresh, so the reader's warning joins after it.
  if (documents_in_file > 1) {
    inst.Findings.push_back(mapper::MultipleDocumentsNotice(documents_in_file));
    inst.Summary = validator::summarizeFindings(inst.Findings);
  }
  domain::ValidationSummary summary = inst.Summary;

  const bool budget_payment = !inst.Registers.TreasuryCode.empty();
  json::List<library::PurposeSuggestion> suggestions{
      library::Get().RankPurposeMatches(inst.RawRemittance, budget_payment, 5)};

  std::string pain001 = xmlbuilder::BuildPain001V09(&inst);
  // The answer shows the order; the configured password stays withheld.
  std::string soap = xmlbuilder::BuildTBCImportPaymentOrderSOAP(
      &inst, support::GetSetting(support::setting::kWSSEUsername), "", support::GetSetting(support::setting::kWSSENonce));
  json::Object answer;
  answer.Set("ok", true)
      .Set("payment", std::move(inst))
      .Set("summary", std::move(summary))
      .Set("purpose_suggestions", std::move(suggestions))
      .Set("pain001_xml", std::move(pain001));
  setSOAPOrderMember(answer, std::move(soap));
  writeJSON(res, 200, answer);
}

}  // namespace vel::app
