// Document intake: the single entry for what the user pastes or uploads on
// the intake screen (an invoice or a payment QR text, or a TXT, DOCX or PDF
// file in base64). The text is extracted, read as a QR payload or else as a
// free-text invoice, and the resulting payment goes through the pipeline; a
// payment that fails validation still comes back, as a held transaction.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "phases/pipeline.h"
#include "support/json.h"
#include "support/result.h"

namespace vel::phases {

// Source formats of the texts that are not QR payloads.
inline constexpr const char* kSourceInvoiceText = "INVOICE_TEXT";
inline constexpr const char* kSourceTXT = "TXT";
inline constexpr const char* kSourceDOCX = "DOCX";
inline constexpr const char* kSourcePDF = "PDF";

// Code points of an invoice text kept as its preview.
inline constexpr size_t kInvoicePreviewRunes = 600;

struct ExtractedInvoiceReport {
  std::string SourceFormat;  // kSource* above or a QR source format
  std::vector<std::string> ExtractedFields;
  std::string RawTextPreview;
  double AddressConfDbtr = 0;
  double AddressConfCdtr = 0;
  std::string QRPayload;  // EPC payload of the processed payment
  std::string QRSVG;
  std::string QRCodeSVG;  // the scannable code; empty when the payload cannot be encoded
  std::shared_ptr<domain::PaymentInstruction> Payment;  // the pipeline's
  M2MExecutionResult M2MResult;
};
VEL_JSON_RECORD(ExtractedInvoiceReport, VEL_FIELD("source_format", SourceFormat),
                VEL_FIELD("extracted_fields", ExtractedFields), VEL_FIELD("raw_text_preview", RawTextPreview),
                VEL_FIELD("address_conf_dbtr", AddressConfDbtr), VEL_FIELD("address_conf_cdtr", AddressConfCdtr),
                VEL_FIELD("qr_payload", QRPayload), VEL_FIELD("qr_svg", QRSVG),
                VEL_FIELD_OMIT("qr_code_svg", QRCodeSVG), VEL_FIELD("payment", Payment),
                VEL_FIELD("m2m", M2MResult))

// ExecuteThreePhaseM2M with the terminal's configured WS-Security user
// name and nonce; the order's password is withheld ("********").
M2MExecutionResult ExecuteWithConfiguredCredentials(std::shared_ptr<domain::PaymentInstruction> payment);

// Raw text wins over a file. A PNG, JPEG or WEBP picture (by its signature)
// is read for QR codes, and the first payment QR payload among them goes on
// as pasted QR text. Otherwise the file's kind comes from its name's
// extension or its first bytes (a ZIP signature is a DOCX, "%PDF" a PDF),
// else it is plain text. Errors: "decode file base64: " and the decoder's
// message; the DOCX reader's error as it comes; the picture reader's errors
// and "no payment QR code found in image"; a password-locked PDF; "document
// or QR payload is empty". The pipeline runs with the configured
// WS-Security defaults.
Result<ExtractedInvoiceReport> ExtractAndNormalizeInvoiceOrQR(std::string_view filename, std::string_view raw_text,
                                                              std::string_view file_base64);

}  // namespace vel::phases
