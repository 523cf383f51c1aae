// The ISO 20022 customer credit transfer initiation, pain.001.001.09, of one
// payment: one payment information block with one transaction. A pure text
// generator: it writes what the instruction holds, escaped and cut to the
// message's lengths, and neither validates nor fails.
#pragma once

#include <string>

#include "domain/model.h"

namespace vel::xmlbuilder {

// The message text, starting with the XML declaration and ending with the
// closing Document tag (no final line feed). Absent instruction: "".
std::string BuildPain001V09(const domain::PaymentInstruction* instruction);

}  // namespace vel::xmlbuilder
