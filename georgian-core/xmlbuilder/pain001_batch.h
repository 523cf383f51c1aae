// The ISO 20022 pain.001.001.09 message of a batch of validated payments:
// one group header over every releasable payment, one payment information
// block per debtor account, requested execution date and charge bearer (in
// the order the blocks first occur), and each transaction written as the
// single-payment message writes it. Payments that validation does not let
// go are left out and reported as held. A pure text generator, like the
// single-payment builder.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "domain/model.h"
#include "support/timestamp.h"

namespace vel::xmlbuilder {

struct Pain001Batch {
  // The message; "" when no payment may be released.
  std::string XML;
  // Indexes into the given list of the payments left out, in list order.
  std::vector<size_t> Held;
};

// A payment is released when it is present and its summary allows release
// (an absent entry stands for a document that could not be read). NbOfTxs
// and CtrlSum count the released payments of the message and of each block;
// a control sum adds the amounts as decimals whatever their currencies.
// Within a block, the payment type (priority, service level, category
// purpose) is written once when all its transactions share it and with each
// transaction otherwise; the debtor account's currency is written when all
// share one; the debtor is the block's first payment's, named in Latin
// letters when any of its payments needs them. Block identifiers are the
// message identifier followed by "-" and the block's number, within the 35
// characters the schema allows. A zero creation time means now.
Pain001Batch BuildPain001V09Batch(const std::vector<const domain::PaymentInstruction*>& payments,
                                  std::string_view message_id, support::Timestamp created);

}  // namespace vel::xmlbuilder
