// The document-intake routes: a pasted or uploaded document (or a built-in
// sample text) read into a payment, and a structured invoice or contract (or
// a built-in sample) normalized by phase 1; both then run the pipeline with
// the configured WS-Security defaults.
#include <memory>
#include <optional>

#include "phases/intake.h"
#include "phases/normalize.h"
#include "phases/sample_documents.h"
#include "server/handlers.h"
#include "support/strings.h"

namespace vel::app {

namespace {

struct parseInvoiceRequest {
  std::string SampleID;
  std::string Filename;
  std::string RawText;
  std::string FileBase64;
};
VEL_JSON_RECORD(parseInvoiceRequest, VEL_FIELD("sample_id", SampleID), VEL_FIELD("filename", Filename),
                VEL_FIELD("raw_text", RawText), VEL_FIELD("file_base64", FileBase64))

struct loadDocRequest {
  std::string DocID;
  // Both documents stay optional because handleLoadDoc tells a missing one from an empty one: it
  // refuses the request when neither is set and passes a null pointer for the one that is absent.
  std::optional<phases::CommercialInvoice> Invoice;
  std::optional<phases::CommercialContract> Contract;
};
VEL_JSON_RECORD(loadDocRequest, VEL_FIELD("doc_id", DocID), VEL_FIELD("invoice", Invoice),
                VEL_FIELD("contract", Contract))

// A sample replaces what the request sent; an unknown identifier changes
// nothing.
template <class Document>
void replaceBySample(const std::map<std::string, Document>& samples, const std::string& id,
                     std::optional<Document>& document) {
  // The sample is copied into the request's document; the table itself stays as it was for later
  // requests.
  if (auto it = samples.find(id); it != samples.end()) document = it->second;
}

}  // namespace

void handleParseInvoice(const ApiRequest& req, ApiResponse& res) {
  parseInvoiceRequest body;
  if (Status st = decodeBody(req, body); !st.ok()) {
    writeError(res, 400, st.message());
    return;
  }
  // Text of nothing but white space becomes empty here, so the extractor sees it the same as no
  // text at all.
  std::string text(support::TrimSpace(body.RawText));
  if (!body.SampleID.empty()) {
    const auto& samples = phases::SampleTexts();
    // A known sample takes the place of the pasted text only. The request's file name and file
    // content still go to the extractor beside it, and an unknown identifier leaves the pasted
    // text in force.
    if (auto it = samples.find(body.SampleID); it != samples.end()) text = it->second;
  }
  Result<phases::ExtractedInvoiceReport> report =
      phases::ExtractAndNormalizeInvoiceOrQR(body.Filename, text, body.FileBase64);
  if (!report.ok()) {
    writeError(res, 400, report.message());
    return;
  }
  // The pointer is copied out first because the report is moved into the answer before "payment"
  // is set; reading it from the report at that point would read a moved-from object.
  std::shared_ptr<domain::PaymentInstruction> payment = report->Payment;
  writeJSON(res, 200, json::Object().Set("ok", true).Set("report", std::move(*report)).Set("payment", payment));
}

void handleLoadDoc(const ApiRequest& req, ApiResponse& res) {
  loadDocRequest body;
  if (Status st = decodeBody(req, body); !st.ok()) {
    writeError(res, 400, st.message());
    return;
  }
  if (!body.DocID.empty()) {
    // One identifier is looked up in both tables, each touching only its own kind: an identifier
    // found only among the invoices leaves a contract sent with the request in place, and both
    // then reach phase 1.
    replaceBySample(phases::SampleInvoices(), body.DocID, body.Invoice);
    replaceBySample(phases::SampleContracts(), body.DocID, body.Contract);
  }
  if (!body.Invoice && !body.Contract) {
    writeError(res, 400, "no invoice or contract provided");
    return;
  }
  phases::NormalizedPayment normalized =
      phases::Phase1Normalize(body.Invoice ? &*body.Invoice : nullptr, body.Contract ? &*body.Contract : nullptr);
  // Only the Payment member is moved away; the two address confidences are still read from
  // normalized below.
  phases::M2MExecutionResult result = phases::ExecuteWithConfiguredCredentials(
      std::make_shared<domain::PaymentInstruction>(std::move(normalized.Payment)));
  // The pipeline is handed the payment alone, so the confidences found by phase 1 are put into its
  // result here.
  result.AddressConfDbtr = normalized.AddressConfDbtr;
  result.AddressConfCdtr = normalized.AddressConfCdtr;

  json::Object answer;
  // "m2m" must stay last: it moves result, from which "payment" and "summary" are read earlier in
  // the chain.
  answer.Set("ok", true)
      .Set("payment", result.Payment)
      .Set("summary", result.Summary)
      .Set("address_conf_dbtr", normalized.AddressConfDbtr)
      .Set("address_conf_cdtr", normalized.AddressConfCdtr)
      .Set("m2m", std::move(result));
  writeJSON(res, 200, answer);
}

}  // namespace vel::app
