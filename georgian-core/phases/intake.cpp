#include "phases/intake.h"

#include <utility>

#include "phases/document_text.h"
#include "phases/invoice_parser.h"
#include "phases/qr_payload.h"
#include "phases/qr_reader.h"
#include "phases/qr_symbol.h"
#include "support/settings.h"
#include "support/strings.h"

namespace vel::phases {

namespace {

struct documentText {
  std::string Text;
  std::string SourceFormat;
};

bool startsWith(std::string_view bytes, std::string_view signature) {
  return bytes.size() >= 4 && support::HasPrefix(bytes, signature);
}

Result<documentText> textOfFile(std::string_view filename, std::string_view file_base64) {
  Result<std::string> bytes = decodeBase64Payload(file_base64);
  if (!bytes.ok()) return WrapError("decode file base64", bytes.error());
  const std::string name = support::ToLower(support::TrimSpace(filename));
  if (support::HasSuffix(name, ".docx") || startsWith(*bytes, std::string_view("PK\x03\x04", 4))) {
    Result<std::string> text = extractTextFromDOCXBytes(*bytes);
    if (!text.ok()) return text.error();
    return documentText{std::move(*text), kSourceDOCX};
  }
  if (support::HasSuffix(name, ".pdf") || startsWith(*bytes, "%PDF")) {
    return documentText{extractTextFromPDFBytes(*bytes), kSourcePDF};
  }
  return documentText{std::string(support::TrimSpace(*bytes)), kSourceTXT};
}

ExtractedInvoiceReport reportOf(M2MExecutionResult result) {
  ExtractedInvoiceReport report;
  report.Payment = result.Payment;
  report.QRPayload = BuildPaymentQRPayload(result.Payment.get());
  report.QRSVG = BuildQRCodeSVG(report.QRPayload);
  report.M2MResult = std::move(result);
  return report;
}

}  // namespace

M2MExecutionResult ExecuteWithConfiguredCredentials(std::shared_ptr<domain::PaymentInstruction> payment) {
  using namespace support::setting;
  return ExecuteThreePhaseM2M(std::move(payment), support::GetSetting(kWSSEUsername),
                              support::GetSetting(kWSSEPassword), support::GetSetting(kWSSENonce));
}

Result<ExtractedInvoiceReport> ExtractAndNormalizeInvoiceOrQR(std::string_view filename, std::string_view raw_text,
                                                              std::string_view file_base64) {
  documentText doc{std::string(support::TrimSpace(raw_text)), kSourceInvoiceText};
  if (doc.Text.empty() && !file_base64.empty()) {
    Result<documentText> file = textOfFile(filename, file_base64);
    if (!file.ok()) return file.error();
    doc = std::move(*file);
  }
  if (doc.Text.empty()) return Error{"document or QR payload is empty"};

  if (QRCodeRead qr = tryParseQRCodePayload(doc.Text); qr.Recognised) {
    ExtractedInvoiceReport report = reportOf(
        ExecuteWithConfiguredCredentials(std::make_shared<domain::PaymentInstruction>(std::move(*qr.Instruction))));
    report.SourceFormat = std::move(qr.SourceFormat);
    report.ExtractedFields = std::move(qr.ExtractedFields);
    report.RawTextPreview = std::move(doc.Text);
    report.AddressConfDbtr = 1;
    report.AddressConfCdtr = 1;
    return report;
  }

  ParsedInvoice parsed = parseFreeTextInvoiceIntoPayment(doc.Text);
  M2MExecutionResult result =
      ExecuteWithConfiguredCredentials(std::make_shared<domain::PaymentInstruction>(std::move(parsed.Instruction)));
  result.AddressConfDbtr = parsed.AddressConfDbtr;
  result.AddressConfCdtr = parsed.AddressConfCdtr;
  ExtractedInvoiceReport report = reportOf(std::move(result));
  report.SourceFormat = std::move(doc.SourceFormat);
  report.ExtractedFields = std::move(parsed.ExtractedFields);
  report.RawTextPreview = std::string(support::HeadRunes(doc.Text, kInvoicePreviewRunes));
  report.AddressConfDbtr = parsed.AddressConfDbtr;
  report.AddressConfCdtr = parsed.AddressConfCdtr;
  return report;
}

}  // namespace vel::phases
