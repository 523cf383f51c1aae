// Import of one payment order exported by an accounting program: 1C's
// client-bank exchange text or a Balance JSON payment order. Both are read
// through one vocabulary of English, Russian and Vovizazn keys (any letter
// case, any mix), and the instruction records where it came from and the
// SHA-256 of exactly what was received (after trimming).
//
// The instruction is not validated here; the caller runs the validation
// engine. Pure function of its input and the clock; safe on any thread.
#pragma once

#include <cstddef>
#include <string_view>

#include "domain/model.h"
#include "support/result.h"

namespace vel::mapper {

inline constexpr const char* kSource1CExchange = "1c_exchange";
inline constexpr const char* kSourceBalanceJSON = "balance_bdo_json";

// An export as its readers take it: without a leading UTF-8 byte-order
// mark and without surrounding blanks.
std::string_view ExportText(std::string_view bytes);

// The bytes as ExportText leaves them: text that begins with "{" is Balance
// JSON, anything else 1C text, in UTF-8 or, when not valid UTF-8, in
// Windows-1251 (hashed as received). A 1C file with several document
// sections is read from its last document's own lines; documents_in_file,
// when given, receives how many the file holds (1 for Balance and for text
// without sections). Errors: "empty 1C / Balance payload" for blank input,
// "invalid Balance JSON: " and the reader's message for JSON that is not one
// object.
Result<domain::PaymentInstruction> Parse1COrBalancePayload(std::string_view bytes,
                                                           size_t* documents_in_file = nullptr);

// The warning added to a payment imported alone from a file of several
// documents: it names their number and points to the batch import.
domain::Finding MultipleDocumentsNotice(size_t documents_in_file);

}  // namespace vel::mapper
