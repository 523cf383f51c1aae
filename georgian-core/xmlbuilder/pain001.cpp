/*
 * Builds the message for one payment by calling the shared block writers in document order, with
 * the formatted amount serving as control sum of both the group and its single block.
 */
#include "xmlbuilder/pain001.h"

#include "xmlbuilder/pain001_blocks.h"

namespace vel::xmlbuilder {

std::string BuildPain001V09(const domain::PaymentInstruction* instruction) {
  if (instruction == nullptr) return "";
  const domain::PaymentInstruction& p = *instruction;

  // Resolved once, so the creation stamp and a defaulted execution date come from the same moment.
  const support::Timestamp created = p.CreatedAt.IsZero() ? support::Timestamp::NowUTC() : p.CreatedAt;
  const std::string execution_date = executionDate(p, created);
  const std::string amount = p.Amount.FormatDecimal();

  XMLLines x(kPain001IndentWidth, 4096);
  openPain001Document(x);
  renderGroupHeader(x, p.MessageID, created, "1", amount, p, latinNames(p));
  // The head stores views, so the strings it points to must outlive the rendering.
  PaymentInfoHead head;
  head.Id = p.InstructionID;
  head.Transactions = "1";
  head.ControlSum = amount;
  head.ExecutionDate = execution_date;
  head.AccountCurrency = p.Amount.Currency;
  x.Open(2, "PmtInf");
  renderPaymentInfoHead(x, head, p, latinNames(p));
  // The head has already written the payment type, so the transaction must not repeat it.
  renderTransaction(x, p, false);
  x.Close(2, "PmtInf");
  closePain001Document(x);
  return std::move(x).Finish();
}

}  // namespace vel::xmlbuilder
