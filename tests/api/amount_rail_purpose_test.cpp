// What the terminal checks before a payment can go: amounts read exactly as
// written (zeros past the currency's decimals included) or refused saying
// why, a rail that can carry the currency, and a purpose code an
// accountant would accept for the text of an invoice. All through the
// routes the page calls.
#include <gtest/gtest.h>

#include <string>

#include "fixtures/sample_payments.h"
#include "fixtures/test_settings.h"
#include "support/json.h"
#include "test_server.h"

namespace vel::testing {
namespace {

class WhatIsSentTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestSettings(); }

  json::Node process(const json::Node& body) { return server.PostForJSON("/api/ge/process", body.dump(), 200); }
  json::Node import1C(const std::string& text) {
    return server.PostForJSON("/api/ge/1c-import", text, 200, "text/plain; charset=utf-8");
  }
  static json::Node sample(const char* code) {
    return *json::Parse(json::Marshal(*fixtures::SamplePayment(code)));
  }

  TestServer server;
};

json::Node findingOf(const json::Node& answer, const std::string& rule) {
  for (const auto& f : answer["summary"]["findings"]) {
    if (f["rule_id"] == rule) return f;
  }
  return json::Node();
}

std::string rulesOf(const json::Node& answer) {
  std::string out;
  for (const auto& f : answer["summary"]["findings"]) out += f["rule_id"].get<std::string>() + " ";
  return out;
}

// A one-document 1C export of a domestic payment with the given amount.
std::string exportWithAmount(const std::string& amount, const std::string& currency) {
  return "1CClientBankExchange\n"
         "Номер=12\n"
         "Сумма=" + amount + "\n"
         "Валюта=" + currency + "\n"
         "Плательщик=შპს ალფა\n"
         "ПлательщикИНН=204566978\n"
         "ПлательщикРасчСчет=GE61TB7777777777777777\n"
         "ПлательщикБИК=TBCBGE22\n"
         "Получатель=შპს ბეტა\n"
         "ПолучательИНН=405118237\n"
         "ПолучательРасчСчет=GE59BG0000000123456789\n"
         "ПолучательБИК=BAGAGE22\n"
         "ГородПолучателя=Batumi\n"
         "НазначениеПлатежа=Оплата по счёту 7 за товар\n"
         "КонецДокумента\n";
}

TEST_F(WhatIsSentTest, ImportedAmountsAreExactOrRefusedSayingWhy) {
  struct Case {
    const char* amount;
    const char* currency;
    int64_t minor;       // what is sent; 0 when refused
    const char* reason;  // in the refusal, besides the amount as written
  } cases[] = {
      // accounting programs write two decimals for every currency
      {"1500.00", "JPY", 1500, ""},
      {"100.500", "GEL", 10050, ""},
      {"100.50", "GEL", 10050, ""},
      {"12.3450", "KWD", 12345, ""},
      {"1 234,00", "EUR", 123400, ""},
      // digits that would change the amount
      {"100.505", "GEL", 0, "GEL has 2 decimals"},
      {"1500.50", "JPY", 0, "JPY has 0 decimals"},
      {"1.2345", "KWD", 0, "KWD has 3 decimals"},
      {"1,234", "GEL", 0, "ambiguous"},
      {"1.2.3,4,5", "GEL", 0, "two decimal separators"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.amount) + " " + c.currency);
    const json::Node answer = import1C(exportWithAmount(c.amount, c.currency));
    ASSERT_EQ(answer["ok"], true) << answer.dump();
    EXPECT_EQ(answer["payment"]["amount"]["minor"], c.minor);
    EXPECT_EQ(answer["payment"]["amount"]["currency"], c.currency);
    EXPECT_EQ(answer["payment"]["as_received"]["amount"], c.amount);
    const json::Node unreadable = findingOf(answer, "GE.AMOUNT.UNREADABLE");
    EXPECT_TRUE(findingOf(answer, "GE.AMOUNT.NON_POSITIVE").is_null()) << rulesOf(answer);
    if (c.minor != 0) {
      EXPECT_TRUE(unreadable.is_null()) << rulesOf(answer);
      continue;
    }
    ASSERT_FALSE(unreadable.is_null()) << rulesOf(answer);
    EXPECT_EQ(unreadable["severity"], "BLOCK");
    EXPECT_EQ(unreadable["field_path"], "Amount");
    const std::string message = unreadable["message"];
    EXPECT_NE(message.find("\"" + std::string(c.amount) + "\""), std::string::npos) << message;
    EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    EXPECT_EQ(answer["summary"]["signal"], "RED");
  }
  // An amount of nothing is still "not positive".
  const json::Node zero = import1C(exportWithAmount("0.00", "GEL"));
  EXPECT_FALSE(findingOf(zero, "GE.AMOUNT.NON_POSITIVE").is_null()) << rulesOf(zero);
  EXPECT_TRUE(findingOf(zero, "GE.AMOUNT.UNREADABLE").is_null());
}

TEST_F(WhatIsSentTest, TheRailMustCarryTheCurrency) {
  struct Case {
    const char* sample;  // the creditor's side: DE (Munich), SEPA, GEL (Batumi)
    const char* rail;
    const char* currency;
    const char* fix;  // the rail proposed; "" when the rail fits
  } cases[] = {
      {"DE", "ATS", "EUR", "SWIFT"},  {"DE", "DLT", "EUR", "SWIFT"},  {"DE", "ATS", "USD", "SWIFT"},
      {"GEL", "SEPA", "GEL", "ATS"}, {"DE", "SEPA", "USD", "SWIFT"}, {"DE", "SWIFT", "EUR", ""},
      {"SEPA", "SEPA", "EUR", ""},   {"GEL", "ATS", "GEL", ""},      {"GEL", "DLT", "GEL", ""},
      {"GEL", "SWIFT", "GEL", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.sample) + " " + c.rail + " " + c.currency);
    json::Node body = sample(c.sample);
    body["rail"] = c.rail;
    body["amount"]["currency"] = c.currency;
    const json::Node answer = process(body);
    const json::Node f = findingOf(answer, "GE.RAIL.CURRENCY_MISMATCH");
    if (!*c.fix) {
      EXPECT_TRUE(f.is_null()) << f.dump();
      continue;
    }
    ASSERT_FALSE(f.is_null()) << rulesOf(answer);
    EXPECT_EQ(f["severity"], "BLOCK");
    EXPECT_EQ(f["field_path"], "Rail");
    EXPECT_EQ(f["suggestion"]["field_path"], "Rail");
    EXPECT_EQ(f["suggestion"]["proposed_val"], c.fix);
    EXPECT_EQ(answer["summary"]["signal"], "RED");
    EXPECT_EQ(answer["m2m"]["queue_state"], "ERROR");

    // The one-click fix clears it, and the messages then name that rail.
    body["rail"] = c.fix;
    const json::Node fixed = process(body);
    EXPECT_TRUE(findingOf(fixed, "GE.RAIL.CURRENCY_MISMATCH").is_null()) << rulesOf(fixed);
    EXPECT_EQ(fixed["payment"]["rail"], c.fix);
    const std::string pain001 = fixed["pain001_xml"];
    const bool national = pain001.find("NBG-ATS-RTGS") != std::string::npos;
    EXPECT_EQ(national, std::string(c.fix) == "ATS") << pain001.substr(0, 600);
  }
}

TEST_F(WhatIsSentTest, PurposeOfTypicalInvoiceTexts) {
  struct Case {
    const char* text;
    const char* code;
  } cases[] = {
      // goods, parts and materials
      {"Invoice INV-2026-0412 for CNC machine parts", "GDDS"},
      {"Payment for cotton fabric, proforma BT-2026/118", "GDDS"},
      {"Spare parts for excavator, invoice 77/2026", "GDDS"},
      {"Building materials, waybill 0412", "GDDS"},
      {"Office furniture, inv. 5531", "GDDS"},
      {"Spare parts for private vehicles", "GDDS"},  // not "vat" in "private"
      {"Оплата по счёту 15 за товар", "GDDS"},
      {"Поставка оборудования по договору 12", "GDDS"},  // the goods, not the contract
      {"საქონლის მიწოდება, ინვოისი 45", "GDDS"},
      {"Payment according to invoice INV-77", "GDDS"},  // nothing named: goods by default
      // services
      {"Consulting services for October 2026", "SCVE"},
      {"IT support and maintenance, invoice 2026-10", "SCVE"},  // not "port" in "support"
      {"Audit of the financial statements 2025", "SCVE"},
      {"Услуги по разработке сайта", "SCVE"},
      // rent, salaries, taxes, loans, insurance
      {"Office rent for November 2026", "RENT"},
      {"Аренда склада за октябрь", "RENT"},
      {"ოფისის იჯარა, ნოემბერი", "RENT"},
      {"Salary for October 2026", "SALA"},
      {"Зарплата сотрудникам за сентябрь", "SALA"},
      {"ხელფასი, ოქტომბერი 2026", "SALA"},
      {"VAT payment for Q3 2026", "TAXS"},
      {"Налог на прибыль за 2025 год", "TAXS"},
      {"Loan repayment, agreement 45/2024", "LOAN"},
      {"Погашение займа по договору 7", "LOAN"},
      {"Cargo insurance premium, policy 8812", "INSU"},
      {"Страховая премия по полису КАСКО", "INSU"},
      // licences and software
      {"Annual software licence renewal", "LICF"},
      {"Microsoft 365 licences for 2027", "LICF"},
      {"Лицензия на программное обеспечение", "LICF"},
      // freight and transport
      {"Freight Istanbul-Poti, B/L 2231", "TRAD"},
      {"Transport services, CMR 5521", "TRAD"},
      {"Перевозка груза Поти-Тбилиси", "TRAD"},
      {"Port handling services, invoice BP-2026/774", "TRAD"},
      // utilities
      {"Electricity bill for October", "UBIL"},
      {"Коммунальные услуги за октябрь", "UBIL"},
      {"Utilities, invoice 10/2026", "UBIL"},
      {"კომუნალური გადასახადი, ოქტომბერი", "UBIL"},
  };
  json::Node body = sample("GEL");
  body["registers"]["purpose_code"] = "";
  body["registers"]["category_purpose"] = "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    body["raw_remittance"] = c.text;
    const json::Node answer = process(body);
    EXPECT_EQ(answer["payment"]["registers"]["purpose_code"], c.code);
    const json::Node& suggestions = answer["purpose_suggestions"];
    if (std::string(c.text).rfind("Payment according", 0) != 0) {
      ASSERT_TRUE(suggestions.is_array() && !suggestions.empty()) << suggestions.dump();
      const json::Node& first = suggestions[0];
      EXPECT_EQ(first["code"], c.code);
      EXPECT_FALSE(first["name"].get<std::string>().empty());
    }
    // Never a code for how money moves (instant payments, cards, vending).
    for (const auto& s : suggestions) {
      const std::string code = s["code"];
      EXPECT_FALSE(code.rfind("IP", 0) == 0 || code == "CCRD" || code == "DCRD" || code == "ICCP" || code == "IDCP")
          << code;
    }
  }
}

}  // namespace
}  // namespace vel::testing
