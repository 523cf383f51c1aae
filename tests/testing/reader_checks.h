// The contracts every reader of outside input keeps whatever it is given,
// shared by the libFuzzer targets (fuzz/) and the test that replays their
// seeds and the inputs they once crashed on. Each check runs one reader and
// returns what broke its contract, or "" when nothing did; a crash, a hang
// or a read past a buffer is caught by the sanitizers around it.
#pragma once

#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "fixtures/test_settings.h"
#include "mapper/accounting_batch.h"
#include "mapper/accounting_import.h"
#include "phases/document_text.h"
#include "phases/image_decode.h"
#include "phases/image_qr.h"
#include "phases/invoice_parser.h"
#include "phases/qr_reader.h"
#include "phases/url_query.h"

namespace vel::testing {

inline std::string CheckQRPayloadReader(std::string_view text) {
  const phases::QRCodeRead read = phases::tryParseQRCodePayload(text);
  if (read.Recognised != read.Instruction.has_value()) return "recognised without an instruction or vice versa";
  if (phases::simpleURLUnescape(text).size() > text.size()) return "unescaping grew the text";
  (void)phases::parseURLQuerySimple(text);
  return "";
}

// Prefixed so that the input is never taken for Balance JSON.
inline std::string Check1CReader(std::string_view text) {
  const auto inst = mapper::Parse1COrBalancePayload("1CClientBankExchange\n" + std::string(text));
  if (!inst.ok()) return "1C text failed: " + inst.message();
  if (inst->AsReceived.RawPayloadHash.size() != 64) return "no payload hash";
  return "";
}

// Prefixed with "{" so that the input is always read as Balance JSON.
inline std::string CheckBalanceReader(std::string_view text) {
  const auto inst = mapper::Parse1COrBalancePayload("{" + std::string(text));
  if (inst.ok() && inst->AsReceived.RawSource != mapper::kSourceBalanceJSON) return "JSON read as another format";
  return "";
}

// Every document of the file keeps its place and is either read, with its
// own payload hash, or carries its error.
inline std::string CheckAccountingBatchReader(std::string_view bytes) {
  const auto batch = mapper::Parse1COrBalanceBatch(bytes);
  if (!batch.ok()) return "";
  if (batch->Documents.empty()) return "a batch without documents";
  for (size_t i = 0; i < batch->Documents.size(); ++i) {
    const mapper::ImportedDocument& doc = batch->Documents[i];
    if (doc.Position != i + 1) return "document out of place";
    if ((doc.Payment != nullptr) == !doc.Error.empty()) return "a document both read and failed, or neither";
    if (doc.Payment && doc.Payment->AsReceived.RawPayloadHash.size() != 64) return "no payload hash";
  }
  return "";
}

inline std::string CheckDOCXReader(std::string_view bytes) {
  const auto text = phases::extractTextFromDOCXBytes(bytes);
  // One line feed per part at most, and an archive has fewer parts than bytes.
  if (text.ok() && text->size() > phases::kDocumentInflateBudget + bytes.size()) return "text beyond the budget";
  return "";
}

inline std::string CheckPDFReader(std::string_view bytes) {
  if (phases::extractTextFromPDFBytes(bytes).size() > bytes.size() + phases::kDocumentInflateBudget) {
    return "text beyond the budget";
  }
  return "";
}

inline std::string CheckImageQRReader(std::string_view bytes) {
  const auto texts = phases::readQRCodesFromImage(bytes);
  if (texts.ok() && phases::imageKindOf(bytes) == phases::ImageKind::None) return "read a picture without a signature";
  return "";
}

// poppler in this process: the fuzzer's own time-out stands for the child
// process's bounds.
inline std::string CheckPopplerReader(std::string_view bytes) {
  const auto text = phases::extractTextWithPoppler(bytes);
  if (text.ok() && text->size() > phases::kPartReadLimit) return "text beyond the limit";
  return "";
}

inline std::string CheckBase64Reader(std::string_view text) {
  const auto bytes = phases::decodeBase64Payload(text);
  if (bytes.ok() && bytes->size() > text.size()) return "decoded more bytes than characters";
  return "";
}

inline std::string CheckInvoiceReader(std::string_view text) {
  static const bool settings = (InstallTestSettings(), true);
  (void)settings;
  const phases::ParsedInvoice parsed = phases::parseFreeTextInvoiceIntoPayment(text);
  for (double conf : {parsed.AddressConfDbtr, parsed.AddressConfCdtr}) {
    if (!(conf >= 0 && conf <= 1.0000001)) return "address confidence out of range";
  }
  (void)phases::parseCleanFloat(text);
  return "";
}

// Fuzz target name (fuzz/<name>_fuzz.cpp, fuzz/corpus/<name>) -> its check.
inline const std::map<std::string, std::function<std::string(std::string_view)>>& ReaderChecks() {
  static const std::map<std::string, std::function<std::string(std::string_view)>> checks = {
      {"qr_payload", CheckQRPayloadReader}, {"accounting_1c", Check1CReader},   {"balance_json", CheckBalanceReader},
      {"docx", CheckDOCXReader},            {"pdf", CheckPDFReader},            {"base64_payload", CheckBase64Reader},
      {"invoice_text", CheckInvoiceReader},  {"image_qr", CheckImageQRReader},       {"pdf_poppler", CheckPopplerReader},
      {"accounting_batch", CheckAccountingBatchReader},
  };
  return checks;
}

}  // namespace vel::testing
