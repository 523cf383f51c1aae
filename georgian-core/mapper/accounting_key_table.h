// The flat key table that both accounting-export formats are read into
// before the payment is picked out of it: 1C client-bank exchange text (one
// "key=value" per line) and Balance JSON (the members of one object).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/json.h"
#include "support/result.h"

namespace vel::mapper {

// Entries in the order their keys first appeared; a key given again keeps
// its place and takes the later value.
using AccountingKeyTable = std::vector<std::pair<std::string, std::string>>;

// 1C text: lines split at LF (one trailing CR dropped), trimmed; blank lines,
// "#" comments and lines without a "=" after at least one character are
// skipped. Key and value are trimmed.
AccountingKeyTable read1CExchangeTable(std::string_view text);

// One Balance payment order: the members of the object, or of its
// "payment_order" member when that is an object. Values as text: strings as
// they are; a number whose value is an integer of at most 15 digits with its
// digits (204876543: tax identifiers and account numbers are exported as
// numbers), any other number in its shortest %v form (0.5, 1e+16);
// true/false; null as "<nil>".
AccountingKeyTable readBalanceOrderTable(const json::Node& order);

// readBalanceOrderTable of a text that must be one JSON object; anything
// else fails with the reader's message.
Result<AccountingKeyTable> readBalanceJSONTable(std::string_view text);

}  // namespace vel::mapper
