#include "phases/intake.h"

#include <utility>

#include "phases/document_text.h"
#include "phases/image_decode.h"
#include "phases/image_qr.h"
#include "phases/invoice_parser.h"
#include "phases/payment_qr.h"
#include "phases/qr_reader.h"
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

// The first QR code in the picture that is a payment QR payload; the QR
// branch of the intake then reads it as if it had been pasted.
Result<documentText> textOfImage(std::string_view bytes) {
  Result<std::vector<std::string>> codes = readQRCodesFromImage(bytes);
  if (!codes.ok()) return codes.error();
  for (std::string& text : *codes) {
    if (tryParseQRCodePayload(text).Recognised) {
      return documentText{std::string(support::TrimSpace(text)), kSourceInvoiceText};
    }
  }
  return Error{"no payment QR code found in image"};
}

Result<documentText> textOfFile(std::string_view filename, std::string_view file_base64) {
  Result<std::string> bytes = decodeBase64Payload(file_base64);
  if (!bytes.ok()) return WrapError("decode file base64", bytes.error());
  // A picture is known by its signature alone, whatever its name says.
  if (imageKindOf(*bytes) != ImageKind::None) return textOfImage(*bytes);
  const std::string name = support::ToLower(support::TrimSpace(filename));
  if (support::HasSuffix(name, ".docx") || startsWith(*bytes, std::string_view("PK\x03\x04", 4))) {
    Result<std::string> text = extractTextFromDOCXBytes(*bytes);
    if (!text.ok()) return text.error();
    return documentText{std::move(*text), kSourceDOCX};
  }
  if (support::HasSuffix(name, ".pdf") || startsWith(*bytes, "%PDF")) {
    Result<std::string> text = extractPDFText(*bytes);
    if (!text.ok()) return text.error();
    return documentText{std::move(*text), kSourcePDF};
  }
  return documentText{std::string(support::TrimSpace(*bytes)), kSourceTXT};
}

ExtractedInvoiceReport reportOf(M2MExecutionResult result) {
  ExtractedInvoiceReport report;
  report.Payment = result.Payment;
  PaymentQR qr = BuildPaymentQR(result);
  report.QRPayload = std::move(qr.Payload);
  report.QRSVG = std::move(qr.SymbolSVG);
  report.QRCodeSVG = qr.CodeSVG.value_or("");
  report.M2MResult = std::move(result);
  return report;
}

}  // namespace

M2MExecutionResult ExecuteWithConfiguredCredentials(std::shared_ptr<domain::PaymentInstruction> payment) {
  using namespace support::setting;
  // No password: the answers carry the order, where it is withheld.
  return ExecuteThreePhaseM2M(std::move(payment), support::GetSetting(kWSSEUsername), "",
                              support::GetSetting(kWSSENonce));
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
  // The invoice's purpose is a guess from its text: left to the register
  // mapping, which guesses it the same way and records it in the decision
  // trail, so that the form shows it as detected and follows later edits.
  parsed.Instruction.Registers.PurposeCode.clear();
  parsed.Instruction.Registers.CategoryPurpose.clear();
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
