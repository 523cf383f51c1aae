// Import of every payment order of an accounting export: all document
// sections of a 1C client-bank exchange file, or all orders of a Balance
// export. Each document is read exactly as the single import reads one
// (same key vocabulary and rules) from its own text only, and keeps the
// SHA-256 of that text and its place in the file.
//
// Documents are not validated here. Pure function of its input and the
// clock; large files are read on all cores, the order never changes.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "domain/model.h"
#include "support/result.h"

namespace vel::mapper {

inline constexpr const char* kEncodingUTF8 = "UTF-8";
inline constexpr const char* kEncodingWindows1251 = "Windows-1251";

struct ImportedDocument {
  size_t Position = 0;  // 1 for the file's first document
  // Null when the document could not be read; Error then says why. Held
  // apart so that a list of ten thousand documents is not one block of
  // ten thousand payments.
  std::unique_ptr<domain::PaymentInstruction> Payment;
  std::string Error;
};

struct ImportedBatch {
  std::string Source;    // kSource1CExchange or kSourceBalanceJSON
  std::string Encoding;  // the file's: kEncodingUTF8 or kEncodingWindows1251
  std::vector<ImportedDocument> Documents;
};

// The file is Balance JSON when it begins with "[" (an array of payment
// orders) or "{" (an object whose array member "payment_orders" holds them,
// else one payment order), and 1C text otherwise. A UTF-8 byte-order mark
// is skipped; 1C text that is not valid UTF-8 is read as Windows-1251.
// A 1C file without document sections is read as one document.
//
// Errors (the file as a whole): "empty 1C / Balance payload", "invalid
// Balance JSON: " and the reader's message, "no payment documents in the
// export". A document that cannot be read (an order that is not an object, a
// section without key lines) stays in the list with its error.
Result<ImportedBatch> Parse1COrBalanceBatch(std::string_view bytes);

}  // namespace vel::mapper
