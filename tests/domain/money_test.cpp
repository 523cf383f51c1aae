#include <gtest/gtest.h>

#include "domain/money.h"

namespace vel::domain {
namespace {

TEST(Money, MinorDigits) {
  EXPECT_EQ(MinorDigits(" kwd "), 3);
  EXPECT_EQ(MinorDigits("JPY"), 0);
  for (const char* c : {"GEL", "EUR", "XYZ", ""}) EXPECT_EQ(MinorDigits(c), 2) << c;
}

TEST(Money, NewMoneyFromFloatRoundsHalfAwayFromZero) {
  struct Case {
    const char* currency;
    double amount;
    int64_t minor;
    const char* code;
  };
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
    int64_t minor;
  };
  const Case cases[] = {
      {"1 234,56", 123456}, {"1\u00a0234,56", 123456}, {"1,234.56", 123456},
      {"1,234", 123},       {"1.234,56", 123},         {"  12.5 ", 1250},
      {"-3", -300},         {"1e3", 100000},
  };
  for (const auto& c : cases) {
    auto [m, err] = ParseMoney(c.text, "GEL");
    EXPECT_TRUE(err.ok()) << c.text << ": " << err.message();
    EXPECT_EQ(m.Minor, c.minor) << c.text;
  }
}

TEST(Money, ParseMoneyErrors) {
  for (const char* blank : {"", "   ", "\u00a0"}) {
    auto [m, err] = ParseMoney(blank, "usd");
    EXPECT_EQ(err.message(), "amount is empty");
    EXPECT_EQ(m.Minor, 0);
    EXPECT_EQ(m.Currency, "USD");
  }
  auto [m, err] = ParseMoney("abc", "");
  EXPECT_EQ(err.message().rfind("invalid amount \"abc\": ", 0), 0u) << err.message();
  EXPECT_EQ(m.Currency, "GEL");
  EXPECT_EQ(ParseMoney("1.2.3", "GEL").second.message().rfind("invalid amount \"1.2.3\": ", 0), 0u);
  EXPECT_FALSE(ParseMoney("12 GEL", "GEL").second.ok());
}

TEST(Money, DecimalForms) {
  EXPECT_EQ((Money{-5, "GEL"}).FormatDecimal(), "-0.05");
  EXPECT_EQ((Money{123456, "KWD"}).FormatDecimal(), "123.456");
  EXPECT_EQ((Money{1500, "JPY"}).FormatDecimal(), "1500");
  EXPECT_EQ((Money{7, ""}).FormatDecimal(), "0.07");
  EXPECT_EQ((Money{12345, "GEL"}).String(), "123.45 GEL");
  EXPECT_EQ((Money{100, "gel"}).String(), "1.00 gel");
  EXPECT_EQ((Money{INT64_MIN, "GEL"}).FormatDecimal(), "-92233720368547758.08");
  EXPECT_DOUBLE_EQ((Money{123456, "KWD"}).Float64(), 123.456);
}

}  // namespace
}  // namespace vel::domain
