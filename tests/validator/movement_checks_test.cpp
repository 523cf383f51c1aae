/*
 * Covers two validators: one accepts or refuses a movement filter with a single message, the other
 * grades one account movement into errors, warnings and flags. For the filter, the selection is
 * judged before the pager, and within the pager the size before the index. The movement tests
 * change a valid credit and compare both lists, because errors clear the Valid flag while warnings
 * leave it set.
 */
#include "validator/movement_checks.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "validator/iban.h"

namespace vel::validator {
namespace {

using domain::MovementFilter;
using domain::Pager;

constexpr const char* kEmpty = "INCORRECT_INPUT_DATA: movement filter cannot be empty";
constexpr const char* kExclusive =
    "INCORRECT_INPUT_DATA: LastMovementTimestamp, MovementID, and AccountNumber/Period filters are mutually "
    "exclusive in TBC Bank API";

// Arguments left out become empty strings, which count as not given, so a row names just the
// fields it is about.
MovementFilter filter(const char* ts, const char* id, const char* account, const char* currency = "",
                      const char* from = "", const char* to = "") {
  MovementFilter f;
  f.LastMovementTimestamp = ts;
  f.MovementID = id;
  f.AccountNumber = account;
  f.AccountCurrencyCode = currency;
  f.PeriodFrom = from;
  f.PeriodTo = to;
  return f;
}

// The timestamp, the movement identifier and the account group exclude one another. Account,
// currency and period form one group, and one field of it is enough: a currency alone passes,
// while a period start next to a timestamp is refused.
TEST(ValidateMovementFilter, ExactlyOneKindOfSelection) {
  struct Case {
    const char* what;
    MovementFilter f;
    std::string error;
  };
  const Case cases[] = {
      {"account only", filter("", "", "GE43TB7894512300000001"), ""},
      {"currency alone is an account-and-period filter", filter("", "", "", "GEL"), ""},
      {"period only", filter("", "", "", "", "2026-10-01", "2026-10-31"), ""},
      {"movement only", filter("", "M-1", ""), ""},
      {"nothing", filter("", "", ""), kEmpty},
      {"blanks count as nothing", filter("  ", "\t", " ", " "), kEmpty},
      {"account and movement", filter("", "M-1", "GE43TB7894512300000001"), kExclusive},
      {"timestamp and period", filter("2026-10-01", "", "", "", "2026-10-01"), kExclusive},
      {"all three", filter("2026-10-01", "M-1", "X"), kExclusive},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidateMovementFilter(c.f).message(), c.error) << c.what;
  }
}

// The texts follow Go's time-parsing errors, which write a layout as the reference time
// 2006-01-02T15:04:05.000. A wrong layout names the part that did not match, whereas a right
// layout with an impossible value is out of range: 2023-02-29 fails because 2023 is no leap year,
// and 2024-02-29 passes.
TEST(ValidateMovementFilter, TimestampLayout) {
  // A refusal quotes the timestamp twice, once from the validator and once from the parsing error
  // appended to it.
  const std::string prefix = "INCORRECT_INPUT_DATA: lastMovementTimestamp ";
  struct Case {
    const char* ts;
    std::string error;  // "" when accepted
  };
  const Case cases[] = {
      {"2024-03-01T09:15:00.000", ""},
      {"  2024-02-29T23:59:59.999 ", ""},
      {"2024-03-01", ""},     // a date is not checked
      {"not-a-date", ""},     // ten characters: not checked either
      {"2024-03-01T09:15:00",
       prefix + "\"2024-03-01T09:15:00\" must match yyyy-MM-dd'T'HH:mm:ss.SSS: parsing time \"2024-03-01T09:15:00\" "
                "as \"2006-01-02T15:04:05.000\": cannot parse \"\" as \".000\""},
      {"2024-03-01T09:15:00.0000",
       prefix + "\"2024-03-01T09:15:00.0000\" must match yyyy-MM-dd'T'HH:mm:ss.SSS: parsing time "
                "\"2024-03-01T09:15:00.0000\": extra text: \"0\""},
      {"2024-3-01T09:15:00.000",
       prefix + "\"2024-3-01T09:15:00.000\" must match yyyy-MM-dd'T'HH:mm:ss.SSS: parsing time "
                "\"2024-3-01T09:15:00.000\" as \"2006-01-02T15:04:05.000\": cannot parse \"3-01T09:15:00.000\" as "
                "\"01\""},
      {"2023-02-29T09:15:00.000",
       prefix + "\"2023-02-29T09:15:00.000\" must match yyyy-MM-dd'T'HH:mm:ss.SSS: parsing time "
                "\"2023-02-29T09:15:00.000\": day out of range"},
      {"2024-03-01 09:15:00.000",
       prefix + "\"2024-03-01 09:15:00.000\" must match yyyy-MM-dd'T'HH:mm:ss.SSS: parsing time "
                "\"2024-03-01 09:15:00.000\" as \"2006-01-02T15:04:05.000\": cannot parse \" 09:15:00.000\" as "
                "\"T\""},
      {"2024-03-01T24:00:00.000",
       prefix + "\"2024-03-01T24:00:00.000\" must match yyyy-MM-dd'T'HH:mm:ss.SSS: parsing time "
                "\"2024-03-01T24:00:00.000\": hour out of range"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValidateMovementFilter(filter(c.ts, "", "")).message(), c.error) << c.ts;
  }
}

// Sizes from 1 to 700 pass with both ends included, and the index must not be below zero. When
// index -1 and size 0 come together, the size is the one reported.
TEST(ValidateMovementFilter, PagerBounds) {
  struct Case {
    // The pager's values are the index and then the size, so {0, 701} means page 0 with size 701.
    std::optional<Pager> pager;
    std::string error;
  };
  const Case cases[] = {
      {std::nullopt, ""},
      {Pager{0, 700}, ""},
      {Pager{3, 1}, ""},
      {Pager{0, 701}, "INCORRECT_INPUT_DATA: pager.pageSize (701) must be between 1 and 700"},
      {Pager{0, 0}, "INCORRECT_INPUT_DATA: pager.pageSize (0) must be between 1 and 700"},
      {Pager{-1, 10}, "INCORRECT_INPUT_DATA: pager.pageIndex (-1) cannot be negative"},
      {Pager{-1, 0}, "INCORRECT_INPUT_DATA: pager.pageSize (0) must be between 1 and 700"},
  };
  for (const auto& c : cases) {
    // A movement identifier alone is a valid selection, so a refusal here can come only from the
    // pager.
    MovementFilter f = filter("", "M-1", "");
    f.Pager = c.pager;
    EXPECT_EQ(ValidateMovementFilter(f).message(), c.error);
  }
  // The selection is checked before the pager.
  MovementFilter f;
  f.Pager = Pager{-1, 0};
  EXPECT_EQ(ValidateMovementFilter(f).message(), kEmpty);
}

}  // namespace
}  // namespace vel::validator

namespace vel::validator {
namespace {

using domain::AccountMovement;

// Baseline without errors or warnings: direction 1 is a credit, status 3 is authorized, the amount
// is positive and the account passes the IBAN check. No partner account is set.
AccountMovement authorizedCredit() {
  AccountMovement m;
  m.MovementID = "MV-1";
  m.DebitCredit = 1;
  m.StatusCode = 3;
  m.Amount = {100, "GEL"};
  m.AccountNumber = "GE43TB7894512300000001";
  return m;
}

TEST(ValidateAccountMovement, AuthorizedCreditOnAValidAccount) {
  const auto r = ValidateAccountMovement(authorizedCredit());
  EXPECT_EQ(r.MovementID, "MV-1");
  EXPECT_TRUE(r.Valid);
  EXPECT_TRUE(r.IsAuthorized);
  EXPECT_EQ(r.StatusLabel, "Authorized (3)");
  EXPECT_EQ(r.Direction, "CREDIT (1)");
  EXPECT_TRUE(r.AccountIBANValid);
  // An absent partner account leaves this flag true, whereas a blank own account makes
  // AccountIBANValid false.
  EXPECT_TRUE(r.PartnerIBANValid);
  EXPECT_TRUE(r.Errors.empty());
  EXPECT_TRUE(r.Warnings.empty());
}

TEST(ValidateAccountMovement, ErrorsInvalidateWarningsDoNot) {
  struct Case {
    const char* what;
    // Lambdas convert to this plain function pointer only if they capture nothing, so a row can
    // work only on the movement it is handed.
    void (*change)(AccountMovement&);
    bool valid;
    std::vector<std::string> errors;
    std::vector<std::string> warnings;
  };
  const Case cases[] = {
      {"unfinished status without a label", [](AccountMovement& m) { m.StatusCode = 10; }, true, {},
       {"movement statusCode=10 (Status (10)) is not finalized Authorized (3)"}},
      {"processing", [](AccountMovement& m) { m.StatusCode = 2; }, true, {},
       {"movement statusCode=2 (Processing (2)) is not finalized Authorized (3)"}},
      {"zero amount", [](AccountMovement& m) { m.Amount.Amount = 0; }, false, {"non-positive amount 0.00"}, {}},
      {"negative amount", [](AccountMovement& m) { m.Amount.Amount = -12.5; }, false,
       {"non-positive amount -12.50"}, {}},
      {"direction 2", [](AccountMovement& m) { m.DebitCredit = 2; }, false,
       {"invalid debitCredit=2 (must be 0 or 1)"}, {}},
      {"direction -1", [](AccountMovement& m) { m.DebitCredit = -1; }, false,
       {"invalid debitCredit=-1 (must be 0 or 1)"}, {}},
      {"blank identifier and zero amount, in order",
       [](AccountMovement& m) {
         // Two faults at once show that checking goes on after the first error and lists the
         // identifier before the amount.
         m.MovementID = "  ";
         m.Amount.Amount = 0;
       },
       false, {"movementId is empty", "non-positive amount 0.00"}, {}},
      {"foreign partner account is not checked", [](AccountMovement& m) { m.PartnerAccountNumber = "DE00 1234"; },
       true, {}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh baseline for each row keeps one row's change out of the next.
    AccountMovement m = authorizedCredit();
    c.change(m);
    const auto r = ValidateAccountMovement(m);
    EXPECT_EQ(r.Valid, c.valid);
    EXPECT_EQ(r.Errors, c.errors);
    EXPECT_EQ(r.Warnings, c.warnings);
    // This holds for the partner account DE00 1234 too: it is malformed, but it does not start
    // with GE.
    EXPECT_TRUE(r.PartnerIBANValid);
  }
}

TEST(ValidateAccountMovement, AccountChecks) {
  AccountMovement m = authorizedCredit();
  m.DebitCredit = 0;
  m.AccountNumber = "GE44TB7894512300000001";  // wrong check digits
  // Outer blanks and lower case do not hide a Vovizazn account: it is still recognized, and its
  // wrong check digits clear the flag.
  m.PartnerAccountNumber = " ge44tb7894512300000001 ";
  auto r = ValidateAccountMovement(m);
  EXPECT_TRUE(r.Valid);
  EXPECT_EQ(r.Direction, "DEBIT (0)");
  EXPECT_FALSE(r.AccountIBANValid);
  EXPECT_FALSE(r.PartnerIBANValid);
  // The two accounts are treated differently: a bad own account adds a warning, while a bad
  // partner account shows only in its flag.
  ASSERT_EQ(r.Warnings.size(), 1u) << "no warning for the partner account";
  // The expected text is taken from the IBAN validator, so rewording it there does not break this
  // test.
  EXPECT_EQ(r.Warnings[0], "accountNumber: " + ValidateVovizaznIBAN(m.AccountNumber).message());
  // Had the validator accepted the account, its message would be empty and the comparison above
  // would prove little; this makes sure a reason follows the prefix.
  EXPECT_NE(r.Warnings[0], "accountNumber: ");

  // A blank account is neither valid nor warned about.
  m.AccountNumber = " ";
  m.PartnerAccountNumber = "GE47TB0000000987654321";
  r = ValidateAccountMovement(m);
  EXPECT_FALSE(r.AccountIBANValid);
  EXPECT_TRUE(r.PartnerIBANValid);
  EXPECT_TRUE(r.Warnings.empty());
}

}  // namespace
}  // namespace vel::validator
