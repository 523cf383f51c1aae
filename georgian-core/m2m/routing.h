// Correspondent routing over the BIC directory: which bank, if any, stands
// between the originator bank and the beneficiary bank, and which clearing
// channel carries the payment.
#pragma once

#include <string_view>
#include <utility>

#include "domain/model.h"
#include "m2m/bic_directory.h"
#include "m2m/routing_plan.h"

namespace vel::m2m {

// The correspondent between sender and receiver for a currency (USD when
// empty): none for GEL, for two BICs of one institution, or when the
// beneficiary bank is itself the correspondent. The sender bank's own
// correspondent for the currency comes first, then the default one.
std::pair<BICEntry, bool> FindCorrespondent(std::string_view sender_bic, std::string_view receiver_bic,
                                            std::string_view currency);

// The plan of a payment: originator bank, the intermediary agent or the
// correspondent (when there is one), beneficiary bank, the clearing channel
// and a one-line picture of the chain. No instruction: an all-empty plan.
M2MRoutingPlan BuildRoutingChain(const domain::PaymentInstruction* p);

}  // namespace vel::m2m
