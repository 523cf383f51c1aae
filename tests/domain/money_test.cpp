/*
 * Pins how money is converted between floats, text and integer minor units. The number of decimals
 * comes from the currency, so 123456 is 1234.56 in GEL but 123.456 in KWD. ParseMoney returns a
 * Money together with an error, and the tests hold it to reading a number exactly or refusing it
 * with a zero amount.
 */
#include <gtest/gtest.h>

#include "domain/money.h"
#include "support/goformat.h"

namespace vel::domain {
namespace {

TEST(Money, MinorDigits) {
  EXPECT_EQ(MinorDigits(" kwd "), 3);
  EXPECT_EQ(MinorDigits("JPY"), 0);
  // Unknown and empty codes fall back to two decimals.
  for (const char* c : {"GEL", "EUR", "XYZ", ""}) EXPECT_EQ(MinorDigits(c), 2) << c;
}

TEST(Money, NewMoneyFromFloatRoundsHalfAwayFromZero) {
  struct Case {
    const char* currency;
    double amount;
    int64_t minor;
    const char* code;
  };
  // Rounding acts on the stored double. 12.345 times 100 gives 1234.5 and rounds up to 1235, but
  // 1.005 is stored slightly below its written value, so it gives 100 and not 101. An empty
  // currency becomes GEL.
  const Case cases[] = {
      {"", 12.345, 1235, "GEL"},  {"jpy", 1234.5, 1235, "JPY"}, {"KWD", 1.2345, 1235, "KWD"},
      {"GEL", -0.005, -1, "GEL"}, {"GEL", 1.005, 100, "GEL"},   {"GEL", 0.5, 50, "GEL"},
      {" eur ", 2.5, 250, "EUR"},
  };
  for (const auto& c : cases) {
    Money m = NewMoneyFromFloat(c.currency, c.amount);
    EXPECT_EQ(m.Minor, c.minor) << c.currency << " " << c.amount;
    EXPECT_EQ(m.Currency, c.code);
  }
}

TEST(Money, ParseMoneyReadsPeopleNumbers) {
  struct Case {
    const char* text;
    const char* currency;
    int64_t minor;
  };
  // A separator that repeats must be grouping, so 1,234,567 USD is 123456700 minor units. When two
  // kinds appear, the last one marks the decimals: 1.234,56 and 1,234.56 both give 123456. Plain,
  // no-break and narrow spaces and both apostrophes group digits too. The largest accepted GEL
  // amount fills int64_t exactly.
  const Case cases[] = {
      {"1 234,56", "GEL", 123456},       {"1\u00a0234,56", "GEL", 123456}, {"1\u202f234,56", "GEL", 123456},
      {"1234,56", "GEL", 123456},        {"1,234.56", "GEL", 123456},       {"1.234,56", "GEL", 123456},
      {"1'234.56", "CHF", 123456},       {"1\u2019234,5", "CHF", 123450},  {"1.234.567,89", "EUR", 123456789},
      {"1,234,567", "USD", 123456700},   {"1 234", "GEL", 123400},          {"  12.5 ", "GEL", 1250},
      {",5", "GEL", 50},                 {"7.", "GEL", 700},                {"-3", "GEL", -300},
      {"123.456", "KWD", 123456},        {"1 234,567", "KWD", 1234567},     {"1500", "JPY", 1500},
      {"0,500", "OMR", 500},             {"92233720368547758.07", "GEL", 9223372036854775807},
      // zeros past the currency's decimals are exact: accounting programs
      // write two decimals for every currency
      {"1500.00", "JPY", 1500},          {"1 500,00", "JPY", 1500},         {"100.500", "GEL", 10050},
      {"12.3400", "EUR", 1234},          {"0.1230", "KWD", 123},            {"7.000", "KRW", 7},
  };
  for (const auto& c : cases) {
    auto [m, err] = ParseMoney(c.text, c.currency);
    EXPECT_TRUE(err.ok()) << c.text << ": " << err.message();
    EXPECT_EQ(m.Minor, c.minor) << c.text;
  }
}

// What cannot be read one way only is refused, never read as another number.
TEST(Money, ParseMoneyRefusesWhatIsNotUnambiguous) {
  struct Case {
    const char* text;
    const char* currency;
    const char* why;
  };
  // A single comma before three digits, as in 1,234, could mean thousands or decimals and is
  // refused even for KWD, which has three decimals. A single dot is read as the decimal point, so
  // 1234.567 EUR fails for its extra digit instead.
  const Case cases[] = {
      {"1,234", "GEL", "ambiguous"},           {"1,234", "KWD", "ambiguous"},
      {"1234.567", "EUR", "EUR has 2 decimals; more digits would change the amount"},
      {"1 234,567", "GEL", "GEL has 2 decimals"}, {"100.501", "GEL", "GEL has 2 decimals"},
      {"12.5", "JPY", "JPY has 0 decimals"},   {"1500.01", "JPY", "JPY has 0 decimals"},
      {"0.1234", "OMR", "OMR has 3 decimals"}, {"1e3", "GEL", "only digits"},
      {"12 GEL", "GEL", "only digits"},        {"1.2.3,4,5", "GEL", "two decimal separators"},
      {"1,234.5.6", "GEL", "two decimal separators"},        {"12,34,56", "GEL", "grouped by threes"},
      {"1 234.567,89", "GEL", "grouped by threes"},          {"1234 56,7", "GEL", "grouped by threes"},
      {"1 234 ,5", "GEL", "grouped by threes"},              {"12,5 6", "GEL", "grouped by threes"},
      {".", "GEL", "no digits"},               {"-", "GEL", "only digits"},
      {"inf", "GEL", "only digits"},           {"92233720368547758.08", "GEL", "out of range"},
  };
  for (const auto& c : cases) {
    auto [m, err] = ParseMoney(c.text, c.currency);
    EXPECT_FALSE(err.ok()) << c.text << " read as " << m.Minor;
    // Calling rfind with position 0 tests only the start of the message. The input is quoted there
    // as it was typed.
    EXPECT_EQ(err.message().rfind("invalid amount " + support::Quote(c.text) + ": ", 0), 0u) << err.message();
    EXPECT_NE(err.message().find(c.why), std::string::npos) << c.text << ": " << err.message();
    EXPECT_EQ(m.Minor, 0);
  }
}

TEST(Money, ParseMoneyErrors) {
  // A lone no-break space counts as blank. The currency is still normalised and returned beside
  // the error.
  for (const char* blank : {"", "   ", "\u00a0"}) {
    auto [m, err] = ParseMoney(blank, "usd");
    EXPECT_EQ(err.message(), "amount is empty");
    EXPECT_EQ(m.Minor, 0);
    EXPECT_EQ(m.Currency, "USD");
  }
  auto [m, err] = ParseMoney("abc", "");
  EXPECT_EQ(err.message().rfind("invalid amount \"abc\": ", 0), 0u) << err.message();
  EXPECT_EQ(m.Currency, "GEL");
}

TEST(Money, DecimalForms) {
  // The whole part is zero here, so the minus sign has to be written separately from it.
  EXPECT_EQ((Money{-5, "GEL"}).FormatDecimal(), "-0.05");
  EXPECT_EQ((Money{123456, "KWD"}).FormatDecimal(), "123.456");
  EXPECT_EQ((Money{1500, "JPY"}).FormatDecimal(), "1500");
  EXPECT_EQ((Money{7, ""}).FormatDecimal(), "0.07");
  EXPECT_EQ((Money{12345, "GEL"}).String(), "123.45 GEL");
  // String prints the currency as stored, without changing its case.
  EXPECT_EQ((Money{100, "gel"}).String(), "1.00 gel");
  // INT64_MIN has no positive counterpart in int64_t, so formatting must not simply negate the
  // value.
  EXPECT_EQ((Money{INT64_MIN, "GEL"}).FormatDecimal(), "-92233720368547758.08");
  EXPECT_DOUBLE_EQ((Money{123456, "KWD"}).Float64(), 123.456);
}

}  // namespace
}  // namespace vel::domain
