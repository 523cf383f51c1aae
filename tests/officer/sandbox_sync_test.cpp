// The sandbox sync: the terminal posts it with the officer key; the service
// fetches the account from the configured bank gateway (a fake on
// 127.0.0.1), keeps the balances and new movements in the book (bank fees
// with the fees), and reaches no gateway a request names.
#include <gtest/gtest.h>

#include "bank/bank_settings.h"
#include "officer/officer_fixture.h"
#include "testing/fake_bank_gateway.h"

namespace vel {
namespace {

constexpr char kAccount[] = "GE61TB7777777777777777";
const httplib::Headers kWithKey = {{"X-VEL-Key", testing::kOfficerKey}};

// Builds one bank movement as JSON. The texts are pasted in unescaped, so they must hold no quotes
// or backslashes; the amount comes out with six decimals, 1.5 as 1.500000.
std::string movement(const std::string& id, double amount, bool debit, const std::string& purpose) {
  return R"({"movementId":")" + id + R"(","amount":)" + std::to_string(amount) + R"(,"currency":"GEL","isDebit":)" +
         (debit ? "true" : "false") + R"(,"statusCode":1,"purpose":")" + purpose +
         R"(","valueDate":"2026-06-09","customerAccountInfo":{"accountIban":")" + kAccount + R"("}})";
}

// Puts a fake bank gateway behind the service's settings, on each kind of book. The service is
// already running when the gateway's address is installed, so these tests rely on the service
// picking up settings changed while it runs.
class SandboxSyncTest : public testing::OfficerServiceOnEachBookTest {
 protected:
  void SetUp() override {
    OfficerServiceTest::SetUp();
    configured_.client_id = testing::kCfgClientID;
    configured_.client_secret = testing::kCfgClientSecret;
    // One movement of each sort: money in, a debit whose purpose speaks of a commission, and an
    // ordinary debit. Just the second may become a fee.
    configured_.movements = {movement("MV-1", 250, false, "Invoice 17"),
                             movement("MV-2", 1.5, true, "Commission for transfer"),
                             movement("MV-3", 80, true, "Office rent")};
    configured_.balances = {{"GEL", R"({"currentBalance":1520.5,"availableBalance":1500})"},
                            {"USD", R"({"currentBalance":100,"availableBalance":0})"}};
    configured_.import_body = R"({"succeeded":[{"position":2,"transferId":9001},{"position":3,"transferId":9002}]})";
    configured_.Start();
    // The officer's settings and the bank's, the fake as the configured sandbox.
    testing::InstallBankSettings(configured_.base());
    // The officer's values are added to a copy of the current settings, so that the set installed
    // below holds the gateway's address as well as the key and tariff.
    support::Settings s = *support::CurrentSettings();
    s.Set(support::setting::kOfficerAPIKey, testing::kOfficerKey);
    s.Set(support::setting::kOfficerTariff, testing::kTestTariff);
    support::InstallSettings(std::move(s));
  }

  httplib::Result Sync(const json::Node& body, const httplib::Headers& h = kWithKey) const {
    return Client().Post("/api/money/sync-sandbox", h, body.dump(), "application/json");
  }

  testing::FakeBankGateway configured_;
};

TEST_P(SandboxSyncTest, ASyncKeepsBalancesNewMovementsAndBankFees) {
  // The configured address with a trailing slash still counts as the configured gateway and is
  // reported without it. The empty client id and secret do not stop the sync.
  const json::Node request = {{"base_url", configured_.base() + "/"}, {"client_id", ""}, {"client_secret", ""},
                              {"account", kAccount}};
  auto first = Sync(request);
  json::Node report = Answer(first, 200);
  EXPECT_EQ(report["ok"], true);
  EXPECT_EQ(report["sandbox_url"], configured_.base());
  EXPECT_EQ(report["account"], kAccount);
  EXPECT_EQ(report["snapshots_added"], 2);  // the bank has no EUR balance
  EXPECT_EQ(report["movements_loaded"], 3);
  EXPECT_EQ(report["charges_added"], 1);
  EXPECT_EQ(report["cross_border_transfer"]["succeeded"][0]["transferId"], 9001);
  EXPECT_EQ(report["cross_border_status"]["status"], "Finished");
  EXPECT_EQ(report["cross_border_lookup"], "9001");
  // The raw body is searched, so the secret would be found in whichever field it turned up.
  EXPECT_EQ(first->body.find(testing::kCfgClientSecret), std::string::npos);

  // The transfers abroad, debited from the synchronised account.
  json::Node imported;
  // The last matching request wins; if the service posted no transfer, imported stays null and the
  // size check below fails.
  for (const auto& r : configured_.Requests()) {
    if (r.path == "/bab/v1/transfers/single") imported = json::Node::parse(r.body);
  }
  ASSERT_EQ(imported["singleTransferOrders"].size(), 2u) << imported.dump();
  for (const auto& order : imported["singleTransferOrders"]) {
    EXPECT_EQ(order["transferType"], "TransferToOtherBankForeignCurrency");
    EXPECT_EQ(order["debitAccount"]["accountNumber"], kAccount);
  }

  // The fee is made from MV-2: its id gets the prefix BNK-, 1.5 becomes 1.50, and the value date
  // stands as the day received.
  json::Node charges = Answer(Get("/api/charges"), 200)["messages"];
  ASSERT_EQ(charges.size(), 1u);
  EXPECT_EQ(charges[0]["id"], "BNK-MV-2");
  EXPECT_EQ(charges[0]["amount"], "1.50");
  EXPECT_EQ(charges[0]["ccy"], "GEL");
  EXPECT_EQ(charges[0]["received_at"], "2026-06-09");

  // Again: new snapshots, the same movements are not kept twice.
  json::Node again = Answer(Sync(request), 200);
  EXPECT_EQ(again["snapshots_added"], 2);
  // Loaded counts what the bank sent, added what the book did not have yet: three and none this
  // time.
  EXPECT_EQ(again["movements_loaded"], 3);
  EXPECT_EQ(again["movements_added"], 0);
  EXPECT_EQ(again["charges_added"], 0);
  EXPECT_EQ(Answer(Get("/api/charges"), 200)["messages"].size(), 1u);

  json::Node audit = Answer(Get("/api/audit?limit=1"), 200);
  EXPECT_EQ(audit["valid"], true);
  EXPECT_EQ(audit["entries"][0]["action"], "BANK_SYNC");
  EXPECT_EQ(audit["entries"][0]["uuid"], kAccount);
}

// A caller cannot turn the service into a client of a host it names.
TEST_P(SandboxSyncTest, OnlyTheConfiguredGatewayIsReached) {
  // This gateway is started like the configured one, so its empty request list shows a refusal and
  // not a failed connection.
  testing::FakeBankGateway named;
  named.Start();
  json::Node refused = Answer(Sync({{"base_url", named.base()}, {"client_id", "c"}, {"client_secret", "s"},
                                    {"account", kAccount}}),
                              400);
  EXPECT_EQ(refused["error"], "the sandbox sync reaches only the configured bank gateway (bank.sandbox_base_url), not \"" +
                                  named.base() + "\"");
  EXPECT_TRUE(named.Requests().empty());
  // The refusal comes before any traffic: the configured gateway is not asked either.
  EXPECT_TRUE(configured_.Requests().empty());

  support::Settings s = *support::CurrentSettings();
  s.Set(support::setting::kBankSandboxBaseURL, "");
  support::InstallSettings(std::move(s));
  EXPECT_EQ(Answer(Sync({{"account", kAccount}}), 503)["error"],
            "bank sandbox not configured: set bank.sandbox_base_url");
}

TEST_P(SandboxSyncTest, WhoMaySyncAndWhatAFailedSyncLeaves) {
  const json::Node request = {{"account", kAccount}};
  const int64_t entries = Answer(Get("/api/audit"), 200)["length"];
  Answer(Sync(request, {}), 401);                                                           // no key
  Answer(Sync(request, {{"Origin", "http://127.0.0.1:8085"}}), 401);                        // the page, no key
  // The right key does not help a request whose Origin is another site: 403, where a missing key
  // gives 401.
  Answer(Sync(request, {{"Origin", "http://evil.example"}, {"X-VEL-Key", testing::kOfficerKey}}), 403);
  Answer(Sync(request), 200);                                                               // the key
  Answer(Client().Post("/api/money/sync-sandbox", kWithKey, "{", "application/json"), 400);

  // A gateway that does not answer: nothing is kept.
  const int64_t after_one = Answer(Get("/api/audit"), 200)["length"];
  // Of the five sync requests above just one succeeded, and it left one audit entry; the refused
  // and malformed ones left none.
  EXPECT_EQ(after_one, entries + 1);
  support::Settings s = *support::CurrentSettings();
  // Nothing is expected to listen on port 1, so the connection fails and the service answers 502
  // for the bank's side.
  s.Set(support::setting::kBankSandboxBaseURL, "http://127.0.0.1:1");
  support::InstallSettings(std::move(s));
  json::Node down = Answer(Sync(request), 502);
  EXPECT_NE(down["error"].get<std::string>().find("bank sandbox: OAuth2 request failed"), std::string::npos)
      << down.dump();
  // An unchanged length shows that the failed sync wrote no audit entry.
  EXPECT_EQ(Answer(Get("/api/audit"), 200)["length"], after_one);
}

INSTANTIATE_TEST_SUITE_P(OnEachBook, SandboxSyncTest, ::testing::ValuesIn(testing::kEachBook),
                         testing::BookKindName);

}  // namespace
}  // namespace vel
