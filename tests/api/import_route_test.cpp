#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fixtures/accounting_exports.h"
#include "fixtures/test_settings.h"
#include "support/charset.h"
#include "support/json.h"
#include "test_server.h"

namespace vel::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class ImportRouteTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestSettings(); }

  json::Node post(const std::string& body, int want_status) {
    return server.PostForJSON("/api/ge/1c-import", body, want_status, "text/plain; charset=utf-8");
  }
  // Transactions queued so far, as the status route counts them.
  int64_t queuedTotal() const { return server.GetForJSON("/api/ge/m2m/status", 200)["queue_counts"]["TOTAL"]; }

  TestServer server;
};

// The creditor's IBAN has a wrong check digit.
const char* const kBlockedExport =
    "1CClientBankExchange\n"
    "Номер=8\n"
    "Сумма=250.00\n"
    "Валюта=GEL\n"
    "Плательщик=შპს ალფა\n"
    "ПлательщикИНН=204566978\n"
    "ПлательщикРасчСчет=GE63TB7700000000012345\n"
    "ПлательщикБИК=TBCBGE22\n"
    "Получатель=შპს ბეტა\n"
    "ПолучательИНН=405118237\n"
    "ПолучательРасчСчет=GE11BG0000000001234567\n"
    "ПолучательБИК=BAGAGE22\n"
    "НазначениеПлатежа=იჯარის გადასახადი მარტი\n"
    "КонецДокумента\n";

TEST_F(ImportRouteTest, BlockedPaymentStillGetsBothMessagesAndIsNotQueued) {
  const int64_t queued_before = queuedTotal();
  for (int round = 0; round < 2; ++round) {
    const json::Node answer = post(kBlockedExport, 200);
    EXPECT_EQ(answer["ok"], true);
    EXPECT_EQ(answer["summary"]["signal"], "RED");
    EXPECT_EQ(answer["summary"]["can_release"], false);
    EXPECT_GE(answer["summary"]["block_count"].get<int64_t>(), 1);
    bool iban_block = false;
    for (const auto& f : answer["summary"]["findings"]) {
      iban_block |= f["severity"] == "BLOCK" && f["rule_id"].get<std::string>().rfind("GE.IBAN.CREDITOR", 0) == 0;
    }
    EXPECT_TRUE(iban_block) << answer["summary"].dump();
    EXPECT_EQ(answer["payment"]["summary"], answer["summary"]);
    EXPECT_EQ(answer["payment"]["as_received"]["raw_source"], "1c_exchange");
    EXPECT_THAT(answer["pain001_xml"].get<std::string>(), HasSubstr("<EndToEndId>"));
    EXPECT_THAT(answer["tbc_soap"].get<std::string>(), HasSubstr("CFGUSERX"));  // the configured credentials
    ASSERT_TRUE(answer["purpose_suggestions"].is_array());
    EXPECT_LE(answer["purpose_suggestions"].size(), 5u);
  }
  EXPECT_EQ(queuedTotal(), queued_before);
}

TEST_F(ImportRouteTest, BalanceJSONIsReadFromTheSameRoute) {
  const json::Node answer =
      post(R"({"payment_order": {"Amount": "99.90", "Currency": "USD", "PayeeName": "Acme Freight Inc"}})", 200);
  EXPECT_EQ(answer["payment"]["amount"]["minor"], 9990);
  EXPECT_EQ(answer["payment"]["as_received"]["raw_source"], "balance_bdo_json");
}

// Scripts and the officer side post the file as 1C wrote it; the page
// decodes it first. Every form gives the payment the batch import gives.
TEST_F(ImportRouteTest, ExportIsReadInUTF8WithOrWithoutByteOrderMarkElseWindows1251) {
  const std::string file = std::string(k1CExchangeHeader) + k1COrderDomestic + "КонецФайла\r\n";
  const struct {
    const char* name;
    std::string body;
  } cases[] = {
      {"UTF-8", file},
      {"UTF-8 with byte-order mark", "\xEF\xBB\xBF" + file},
      {"Windows-1251", support::UTF8ToWindows1251(file)},
  };
  for (const auto& c : cases) {
    const json::Node payment = post(c.body, 200)["payment"];
    EXPECT_EQ(payment["creditor"]["name"], "ООО Бета") << c.name;
    EXPECT_EQ(payment["creditor"]["account"], "GE59BG0000000123456789") << c.name;
    EXPECT_EQ(payment["debtor"]["name"], "ООО Ромашка") << c.name;
    EXPECT_EQ(payment["amount"]["minor"], 35025) << c.name;
    EXPECT_EQ(payment["raw_remittance"], "Аренда офиса за декабрь") << c.name;
    EXPECT_EQ(payment["document_number"], 102) << c.name;

    const json::Node batch = server.PostForJSON("/api/ge/1c-import-batch", c.body, 200, "text/plain; charset=utf-8");
    const json::Node& same = batch["documents"][0]["payment"];
    for (const char* party : {"debtor", "creditor"}) EXPECT_EQ(payment[party], same[party]) << c.name << " " << party;
    EXPECT_EQ(payment["amount"], same["amount"]) << c.name;
  }

  const json::Node balance = post("\xEF\xBB\xBF{\"payment_order\": {\"Amount\": \"12.30\", \"PayeeName\": \"Acme\"}}", 200);
  EXPECT_EQ(balance["payment"]["as_received"]["raw_source"], "balance_bdo_json");
  EXPECT_EQ(balance["payment"]["creditor"]["name"], "Acme");
  EXPECT_EQ(balance["payment"]["amount"]["minor"], 1230);
}

TEST_F(ImportRouteTest, Errors) {
  EXPECT_EQ(post("", 400)["error"], "empty 1C / Balance payload");
  EXPECT_EQ(post(" \n ", 400)["error"], "empty 1C / Balance payload");
  const json::Node bad = post("{\"Amount\": ", 400);
  EXPECT_EQ(bad["ok"], false);
  EXPECT_THAT(bad["error"].get<std::string>(), StartsWith("invalid Balance JSON: "));
}

}  // namespace
}  // namespace vel::testing
