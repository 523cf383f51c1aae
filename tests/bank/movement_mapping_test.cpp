// The bank's movement record mapped to the program's AccountMovement.
#include <gtest/gtest.h>

#include "transport/bis_records.h"

namespace vel::bank {
namespace {

TEST(ToDomainMovementTest, DirectionAndStatus) {
  struct Case {
    bool is_debit;
    const char* action;
    int64_t bank_status;
    int64_t debit_credit;
    int64_t status;
  };
  // The debit flag, or an action type equal to "debit" in any letter case, gives DebitCredit 0;
  // the rest give 1. The action type is compared untrimmed, so "Debit " with its trailing space
  // counts as a credit. Bank statuses 1 and 2 become 2, while the others tried here (0, 3, 4 and
  // 99) become 3.
  const std::vector<Case> cases = {
      {false, "DEBIT", 0, 0, 3},  {false, "Credit", 1, 1, 2}, {true, "Credit", 2, 0, 2},
      {false, "", 3, 1, 3},       {false, "debit", 99, 0, 3}, {false, "Debit ", 4, 1, 3},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(std::string(tc.action) + " / " + std::to_string(tc.bank_status));
    BISMovementREST b;
    b.IsDebit = tc.is_debit;
    b.ActionType = tc.action;
    b.StatusCode = tc.bank_status;
    auto m = b.ToDomainMovement();
    EXPECT_EQ(m.DebitCredit, tc.debit_credit);
    EXPECT_EQ(m.StatusCode, tc.status);
  }
}

TEST(ToDomainMovementTest, FallbacksTrimmingAndFieldsLeftEmpty) {
  BISMovementREST b;
  b.ID = " 9001 ";
  b.Description = " Invoice 7 ";
  b.ValueDate = " 2026-06-10 ";
  b.Amount = 85000;
  b.ExternalPaymentID = " EXT ";
  b.DocumentDate = " 2026-06-08 ";
  b.OpCode = " 01 ";
  b.PaymentID = " P-1 ";
  b.TransactionType = 2;
  b.ExchangeRate = "2.7";
  b.IntermediaryBankCode = " CHASUS33 ";
  b.CustomerAccountInfo = {" Demo LLC ", " GE48TB7873440574631292 "};
  b.PartnerAccountInfo.AccountIban = " DE89370400440532013000 ";
  b.PartnerAccountInfo.PartnerName = " Partner GmbH ";
  b.PartnerAccountInfo.TaxCode = " 204567890 ";
  b.PartnerAccountInfo.BankCode = " DEUTDEFF ";
  b.PartnerAccountInfo.BankName = " Deutsche Bank ";
  b.PartnerAccountInfo.TreasuryCode = " 101001000 ";
  b.PartnerAccountInfo.PersonalNumber = " 01001011234 ";

  auto m = b.ToDomainMovement();
  EXPECT_EQ(m.MovementID, "9001");
  EXPECT_EQ(m.Description, "Invoice 7");
  EXPECT_EQ(m.ValueDate, "2026-06-10");
  EXPECT_EQ(m.Amount.Amount, 85000);
  EXPECT_EQ(m.Amount.Currency, "GEL");
  // These two keep their surrounding spaces, unlike the other texts checked here.
  EXPECT_EQ(m.ExternalPaymentID, " EXT ");
  EXPECT_EQ(m.DocumentDate, " 2026-06-08 ");
  EXPECT_EQ(m.AccountNumber, "GE48TB7873440574631292");
  EXPECT_EQ(m.AccountName, "Demo LLC");
  EXPECT_EQ(m.PartnerAccountNumber, "DE89370400440532013000");
  EXPECT_EQ(m.PartnerName, "Partner GmbH");
  EXPECT_EQ(m.PartnerTaxCode, "204567890");
  EXPECT_EQ(m.PartnerBankCode, "DEUTDEFF");
  EXPECT_EQ(m.PartnerBank, "Deutsche Bank");
  EXPECT_EQ(m.TreasuryCode, "101001000");
  EXPECT_EQ(m.PartnerPersonalNumber, "01001011234");
  EXPECT_EQ(m.OperationCode, "01");
  EXPECT_EQ(m.OpCode, "01");
  EXPECT_EQ(m.PaymentID, "P-1");
  EXPECT_EQ(m.ParentID, "0");
  EXPECT_EQ(m.IntermediaryBankBIC, "CHASUS33");
  // The record has type 2 and rate "2.7", yet neither reaches the result.
  EXPECT_EQ(m.TransactionType, 0);
  EXPECT_FALSE(m.ExchangeRate.has_value());
  EXPECT_FALSE(m.AmountInGel.has_value());

  // The same record again: MovementID, Purpose and Date now win over ID, Description and
  // ValueDate. The currency is trimmed but keeps its letter case, so " usd " becomes "usd".
  b.MovementID = " MV-1 ";
  b.Purpose = " rent ";
  b.Date = "2026-06-09";
  b.Currency = " usd ";
  b.ParentExternalPaymentID = 4711;
  m = b.ToDomainMovement();
  EXPECT_EQ(m.MovementID, "MV-1");
  EXPECT_EQ(m.Description, "rent");
  EXPECT_EQ(m.ValueDate, "2026-06-09");
  EXPECT_EQ(m.Amount.Currency, "usd");
  EXPECT_EQ(m.ParentID, "4711");
}

}  // namespace
}  // namespace vel::bank
