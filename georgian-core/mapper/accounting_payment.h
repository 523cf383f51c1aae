// The payment of one accounting document, picked out of its key table with
// the import's one vocabulary of English, Russian and Vovizazn keys (any
// letter case, any mix). Shared by the single and the batch import.
#pragma once

#include <string>
#include <string_view>

#include "domain/model.h"
#include "mapper/accounting_key_table.h"

namespace vel::mapper {

// A new, not yet validated instruction stamped with the current UTC date,
// its source label and the hash of the text it was read from.
domain::PaymentInstruction paymentFromKeyTable(const AccountingKeyTable& table, std::string_view source,
                                               std::string raw_payload_hash);

}  // namespace vel::mapper
