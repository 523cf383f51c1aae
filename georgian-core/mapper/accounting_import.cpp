/*
 * Reads a single payment from an accounting export. The text is trimmed and hashed first, then
 * read as a Balance object or as 1C lines into a key table, from which paymentFromKeyTable builds
 * the payment. For 1C files the caller also learns the number of documents, which
 * MultipleDocumentsNotice can put into a warning.
 */
#include "mapper/accounting_import.h"

#include <algorithm>

#include "mapper/accounting_key_table.h"
#include "mapper/accounting_payment.h"
#include "mapper/exchange_documents.h"
#include "support/crypto.h"
#include "support/strings.h"

namespace vel::mapper {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

}  // namespace

// The mark is removed before the blanks, so it is recognised only as the very first bytes.
std::string_view ExportText(std::string_view bytes) {
  return support::TrimSpace(support::TrimPrefix(bytes, kByteOrderMark));
}

Result<domain::PaymentInstruction> Parse1COrBalancePayload(std::string_view bytes, size_t* documents_in_file) {
  const std::string_view text = ExportText(bytes);
  if (text.empty()) return Error{"empty 1C / Balance payload"};
  // Hashing comes before any conversion and covers the whole file, even when only its last
  // document is used.
  std::string hash = support::SHA256Hex(text);
  // Set before the branches so that Balance input reports 1 even when its JSON is invalid; empty
  // input leaves the caller's value untouched.
  if (documents_in_file != nullptr) *documents_in_file = 1;

  if (text.front() == '{') {
    Result<AccountingKeyTable> table = readBalanceJSONTable(text);
    if (!table.ok()) return WrapError("invalid Balance JSON", table.error());
    return paymentFromKeyTable(*table, kSourceBalanceJSON, std::move(hash));
  }
  // Of a file with document sections only the last document is read, from
  // its own lines: never a payment made of several documents.
  const ExchangeEncoding encoding = ExchangeEncodingOf(text);
  const std::vector<ExchangeDocument> documents = split1CDocuments(text, encoding);
  // No sections gives max(1, 0) = 1, matching the whole text being read as one document.
  if (documents_in_file != nullptr) *documents_in_file = std::max<size_t>(1, documents.size());
  const std::string_view lines = documents.empty() ? text : documents.back().Body;
  return paymentFromKeyTable(read1CExchangeTable(ExchangeTextAsUTF8(lines, encoding)), kSource1CExchange,
                             std::move(hash));
}

domain::Finding MultipleDocumentsNotice(size_t documents_in_file) {
  domain::Finding f;
  f.RuleID = "GE.IMPORT.MULTIPLE_DOCUMENTS";
  f.Severity = domain::kSeverityWarn;
  f.FieldPath = "DocumentNumber";
  f.Message = "The 1C file holds " + std::to_string(documents_in_file) +
              " payment documents; only the last one was imported. Use the batch import "
              "(POST /api/ge/1c-import-batch) to import every document of the file";
  return f;
}

}  // namespace vel::mapper
