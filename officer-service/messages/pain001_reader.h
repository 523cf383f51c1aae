// Reads a pain.001.001.09 document (already checked against its schema) into
// the payment instructions it carries, one per credit transfer transaction,
// with the fields of its payment information block and group header filled
// in, so that the validation engine sees each payment as the terminal did.
#pragma once

#include <libxml/tree.h>

#include <string>
#include <vector>

#include "domain/model.h"
#include "support/result.h"

namespace vel::officer {

struct ReceivedPayment {
  domain::PaymentInstruction Instruction;
  std::string PmtInfID;
  std::string AmountText;  // InstdAmt as written
  size_t Block = 0;        // index of its payment information block
};

// A payment information block's own control totals, as written ("" when
// absent).
struct ReceivedBlock {
  std::string PmtInfID;
  std::string NbOfTxs;
  std::string CtrlSum;
};

struct ReceivedMessage {
  std::string MsgID;
  std::string CreDtTm;  // as written
  std::string NbOfTxs;
  std::string CtrlSum;  // as written; "" when absent
  std::vector<ReceivedBlock> Blocks;
  std::vector<ReceivedPayment> Payments;
};

// The payments of the message in document order. Fails on what the schema
// allows but the book cannot take: an amount with more decimals than its
// currency has, an equivalent amount instead of an instructed one, a message
// without transactions.
Result<ReceivedMessage> ReadPain001(xmlDoc* doc);

}  // namespace vel::officer
