// Import of one payment order exported by an accounting program: 1C's
// client-bank exchange text or a Balance JSON payment order. Both are read
// through one vocabulary of English, Russian and Vovizazn keys (any letter
// case, any mix), and the instruction records where it came from and the
// SHA-256 of exactly what was received (after trimming).
//
// The instruction is not validated here; the caller runs the validation
// engine. Pure function of its input and the clock; safe on any thread.
#pragma once

#include <string_view>

#include "domain/model.h"
#include "support/result.h"

namespace vel::mapper {

inline constexpr const char* kSource1CExchange = "1c_exchange";
inline constexpr const char* kSourceBalanceJSON = "balance_bdo_json";

// Text that begins with "{" is Balance JSON, anything else 1C text. Errors:
// "empty 1C / Balance payload" for blank input, "invalid Balance JSON: "
// and the reader's message for JSON that is not one object.
Result<domain::PaymentInstruction> Parse1COrBalancePayload(std::string_view text);

}  // namespace vel::mapper
