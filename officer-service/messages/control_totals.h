// The control totals a pain.001 message states about itself: the number of
// transactions (NbOfTxs) and the sum of their amounts (CtrlSum), in the
// group header and in each payment information block. A bank's gateway
// refuses a message whose totals do not agree with its transactions; so does
// the book. Sums are exact decimals, never floating point.
#pragma once

#include <optional>
#include <string>

#include "messages/pain001_reader.h"

namespace vel::officer {

// Which total of which block disagrees, stated against actual; nothing when
// every stated total agrees (an absent CtrlSum states nothing).
std::optional<std::string> ControlTotalsMismatch(const ReceivedMessage& message);

}  // namespace vel::officer
