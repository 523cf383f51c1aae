// The flat key table that both accounting-export formats are read into
// before the payment is picked out of it: 1C client-bank exchange text (one
// "key=value" per line) and Balance JSON (the members of one object).
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/result.h"

namespace vel::mapper {

// Entries in the order their keys first appeared; a key given again keeps
// its place and takes the later value.
using AccountingKeyTable = std::vector<std::pair<std::string, std::string>>;

// 1C text: lines split at LF (one trailing CR dropped), trimmed; blank lines,
// "#" comments and lines without a "=" after at least one character are
// skipped. Key and value are trimmed.
AccountingKeyTable read1CExchangeTable(std::string_view text);

// Balance JSON: the members of the object, or of its "payment_order" member
// when that is an object. Values as text: strings as they are, numbers in
// their shortest %v form (2.04876543e+08), true/false, null as "<nil>".
// A text that is not one JSON object fails with the reader's message.
Result<AccountingKeyTable> readBalanceJSONTable(std::string_view text);

}  // namespace vel::mapper
