// The live sandbox suite end to end against a fake gateway on 127.0.0.1:
// the calls it makes, the report it returns, and the three files that only a
// complete run leaves in Downloads.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bank/bank_settings.h"
#include "client/sandbox_report_files.h"
#include "client/tbc_connector.h"
#include "support/json.h"
#include "support/strings.h"
#include "testing/fake_bank_gateway.h"
#include "testing/fake_peer.h"
#include "testing/files.h"
#include "testing/scoped_env.h"

namespace vel::bank {
namespace {

namespace fs = std::filesystem;
using domain::MovementFilter;

std::string movement(const std::string& id, const std::string& currency, double amount, bool debit = false) {
  return R"({"movementId":")" + id + R"(","amount":)" + std::to_string(amount) + R"(,"currency":")" + currency +
         R"(","isDebit":)" + (debit ? "true" : "false") +
         R"(,"statusCode":1,"purpose":"Invoice )" + id +
         R"(","customerAccountInfo":{"accountIban":"GE48TB7873440574631292"},)"
         R"("partnerAccountInfo":{"partnerName":"Partner )" + id + R"("}})";
}

std::vector<std::string> movements(const std::string& prefix, const std::string& currency, int n) {
  std::vector<std::string> out;
  for (int i = 1; i <= n; ++i) out.push_back(movement(prefix + std::to_string(i), currency, 10.0 * i));
  return out;
}

// A gateway that knows the suite's credentials and serves two movements,
// three reference-day ones (one in GEL), three balances and a statement.
void stockGateway(testing::FakeBankGateway& gw) {
  gw.client_id = "SANDBOXCLIENT0000000000000000042";
  gw.client_secret = "sbx-secret-Q9w8e7";
  gw.movements = {movement("MV-1", "GEL", 120.5), movement("MV-2", "GEL", 40, true)};
  gw.other_day = "2026-06-09";
  gw.other_day_movements = {movement("FX-1", "EUR", 900), movement("GL-1", "GEL", 5), movement("FX-2", "usd", 75)};
  gw.balances = {
      {"GEL", R"({"currentBalance":1500.256,"availableBalance":1400})"},
      {"USD", R"({"currentBalance":20,"availableBalance":15.5,"overdraftLimit":100})"},
      {"EUR", R"({"currentBalance":7,"availableBalance":7})"},
  };
}

class SandboxSuiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::InstallBankSettings("http://127.0.0.1:" + std::to_string(testing::UnusedLoopbackPort()));
    env_.Unset("VEL_MTLS_CERT_FILE").Unset("VEL_MTLS_KEY_FILE").Unset("http_proxy").Unset("all_proxy");
    stockGateway(gw_);
  }

  Config configFor(const testing::FakeBankGateway& gw) {
    Config c;
    c.BaseURL = gw.base();
    c.ClientID = "SANDBOXCLIENT0000000000000000042";
    c.ClientSecret = "sbx-secret-Q9w8e7";
    c.Password = "ws-Pa55word-77";
    c.Logf = [this](const std::string& line) { caller_logs_.push_back(line); };
    return c;
  }

  // Starts the gateway and runs the suite against it.
  LiveSandboxOutcome runAgainst(testing::FakeBankGateway& gw, const MovementFilter& f = {},
                                const Context& ctx = Context::Background()) {
    gw.Start();
    caller_logs_.clear();
    connector_ = std::make_unique<TBCConnector>(NewTBCConnector(configFor(gw)));
    return connector_->ExecuteLiveSandboxSuite(ctx, f);
  }

  static std::vector<std::string> targets(const testing::FakeBankGateway& gw) {
    std::vector<std::string> out;
    for (const auto& r : gw.Requests()) out.push_back(r.method + " " + r.target);
    return out;
  }

  std::string file(const char* name) const { return testing::ReadFile((profile_.downloads() / name).string()); }
  bool nothingSaved() const { return !fs::exists(profile_.downloads()) || fs::is_empty(profile_.downloads()); }

  testing::ScopedEnv env_;
  testing::ScopedProfile profile_{"sandbox-suite"};
  testing::FakeBankGateway gw_;
  std::unique_ptr<TBCConnector> connector_;
  std::vector<std::string> caller_logs_;
};

TEST_F(SandboxSuiteTest, CompleteRunCallsEveryResourceAndSavesThreeFiles) {
  LiveSandboxOutcome out = runAgainst(gw_);
  ASSERT_FALSE(out.Failure) << out.Failure->message;
  ASSERT_TRUE(out.Report);
  const LiveSandboxReport& r = *out.Report;

  EXPECT_EQ(targets(gw_), (std::vector<std::string>{
                           "POST /oauth/token",
                           "GET /bab/v1/accounts/movements?PageIndex=0&PageSize=100",
                           "GET /bab/v1/accounts/GE48TB7873440574631292/balances/GEL",
                           "GET /bab/v1/accounts/GE48TB7873440574631292/balances/USD",
                           "GET /bab/v1/accounts/GE48TB7873440574631292/balances/EUR",
                           "GET /bab/v1/accounts/statements?AccountCurrencyCode=GEL&AccountNumber="
                           "GE48TB7873440574631292&PeriodFrom=2025-01-01&PeriodTo=2025-03-01",
                           "GET /bab/v1/accounts/movements?LastMovementTimeStamp=2026-06-09&PageIndex=0&PageSize=100",
                           "POST /bab/v1/transfers/single",
                           "GET /bab/v1/transfers/single/880011/status",
                       }));
  // The three sample orders go out in order, signed.
  const testing::RecordedRequest import = gw_.Requests()[7];
  EXPECT_FALSE(import.Header("x-jws-signature").empty());
  auto body = json::Parse(import.body);
  ASSERT_TRUE(body.ok());
  ASSERT_EQ((*body)["singleTransferOrders"].size(), 3u);
  EXPECT_EQ((*body)["singleTransferOrders"][1]["beneficiaryBankCode"], "DEUTDEFF");
  EXPECT_EQ((*body)["singleTransferOrders"][2]["amount"]["currency"], "USD");

  EXPECT_TRUE(r.OK);
  EXPECT_EQ(r.Error, "");
  EXPECT_EQ(r.GatewayURL, gw_.base());
  EXPECT_EQ(r.OAuthScope, "bab_accounts bab_transfers");
  EXPECT_EQ(r.OAuthExpiresIn, 3600);
  // Two from the first read, then the reference day's non-GEL ones.
  std::vector<std::string> ids;
  for (const auto& m : r.Movements) ids.push_back(m.MovementID);
  EXPECT_EQ(ids, (std::vector<std::string>{"MV-1", "MV-2", "FX-1", "FX-2"}));
  EXPECT_EQ(r.TotalMovements, 4);
  ASSERT_EQ(r.Validations.size(), r.Movements.size());
  EXPECT_EQ(r.Validations[1].MovementID, "MV-2");
  ASSERT_TRUE(r.BalanceUSD && r.BalanceEUR && r.StatementGEL && r.TransferResult && r.TransferStatus);
  EXPECT_EQ(r.TransferResult->StatusCode, 207);
  EXPECT_EQ(r.TransferStatus->at("status"), "Finished");
  EXPECT_EQ(r.Logs, caller_logs_);
  EXPECT_EQ(r.Logs.size(), 2u);
  EXPECT_EQ(connector_->Logs(), caller_logs_);

  // Files: paths recorded in the report and in the JSON file itself.
  EXPECT_EQ(r.SavedToDownloads, (profile_.downloads() / "TBC-Bank-Sandbox-Report.txt").string());
  EXPECT_EQ(r.SavedJSONPath, (profile_.downloads() / "TBC-Bank-Sandbox-Report.json").string());
  EXPECT_EQ(r.SavedXMLPath, (profile_.downloads() / "TBC-Bank-SOAP-Envelope.xml").string());
  const std::string text = file("TBC-Bank-Sandbox-Report.txt");
  const std::string saved_json = file("TBC-Bank-Sandbox-Report.json");
  const std::string xml = file("TBC-Bank-SOAP-Envelope.xml");
  EXPECT_EQ(xml, r.SOAPEnvelope);
  EXPECT_EQ(saved_json, json::MarshalIndent(r));
  EXPECT_NE(saved_json.find(R"("saved_json": )" + json::Marshal(r.SavedJSONPath)), std::string::npos);
  EXPECT_NE(saved_json.find("\\u003csoapenv:Envelope"), std::string::npos);

  // The SOAP query asks since the default moment; the REST read had no filter.
  EXPECT_NE(xml.find("<myg:lastMovementTimestamp>2026-10-01T00:00:00.000</myg:lastMovementTimestamp>"),
            std::string::npos);

  // Every line of the text report ends with CR LF, the SOAP query's included.
  EXPECT_TRUE(support::HasSuffix(text, "\r\n"));
  for (size_t i = text.find('\n'); i != std::string::npos; i = text.find('\n', i + 1)) {
    ASSERT_EQ(text[i - 1], '\r') << "bare line feed at byte " << i;
  }
  EXPECT_NE(text.find("  App ID: 0f3c9a52-7d1e-4b8a-9c2f-5e6d7a8b9c0d | Key: SAND****0042\r\n"), std::string::npos);
  EXPECT_NE(text.find("2. Баланс GEL (GE48TB7873440574631292): current=1500.26 GEL | available=1400.00 GEL\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("| overdraft=100.00 USD\r\n"), std::string::npos);
  EXPECT_NE(text.find("5. Выписка GEL (2025-01-01..2025-03-01): opening=100.50 -> closing=250.25 | creditSum=200.00 "
                      "| debitSum=50.25\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("6. Платежное поручение (POST /bab/v1/transfers/single): HTTP 207 Multi-Status -> "
                      "transferId=880011 | Status=Finished\r\n"),
            std::string::npos);
  EXPECT_NE(text.find("7. Движения по счету (GET /bab/v1/accounts/movements): получено 4 транзакций (total=4)\r\n"
                      "\r\n   #01 | ID: MV-1             | CREDIT (1) |   120.50 GEL | Status: "),
            std::string::npos);
  EXPECT_NE(text.find("   #02 | ID: MV-2             | DEBIT (0)  |    40.00 GEL | Status: "), std::string::npos);
  EXPECT_NE(text.find("       | Partner: Partner FX-2 | Purpose: Invoice FX-2\r\n"), std::string::npos);

  // No secret and no client ID in clear anywhere the run left a trace.
  const std::string answer = json::MarshalIndent(r);
  for (const std::string& secret : {std::string(gw_.client_secret), std::string("ws-Pa55word-77"),
                                    std::string(gw_.client_id), std::string(testing::kCfgClientSecret),
                                    std::string(testing::kCfgPassword)}) {
    for (const std::string* where : {&text, &saved_json, &xml, &answer}) {
      EXPECT_EQ(where->find(secret), std::string::npos) << secret;
    }
    for (const std::string& line : r.Logs) EXPECT_EQ(line.find(secret), std::string::npos) << line;
  }
  EXPECT_NE(xml.find(std::string(">") + kWithheldPassword + "</wsse:Password>"), std::string::npos);
}

TEST_F(SandboxSuiteTest, FailuresBeforeTheMovementsEndTheRunWithoutFiles) {
  struct Case {
    const char* name;
    std::function<void(testing::FakeBankGateway&)> arrange;
    std::string error;
    size_t requests;
    size_t logs;
  };
  const std::vector<Case> cases = {
      {"token refused", [](testing::FakeBankGateway& gw) { gw.client_secret = "another-secret"; },
       R"(OAuth2 HTTP 401: {"error":"invalid_client"})", 1, 1},
      // A number where the bank's record has text fails the whole read.
      {"first read undecodable",
       [](testing::FakeBankGateway& gw) { gw.movements = {R"({"movementId":"MV-9","paymentId":5})"}; },
       "paymentId", 2, 2},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    testing::FakeBankGateway gw;
    stockGateway(gw);
    tc.arrange(gw);
    LiveSandboxOutcome out = runAgainst(gw);
    ASSERT_TRUE(out.Failure);
    ASSERT_TRUE(out.Report);
    EXPECT_FALSE(out.Report->OK);
    EXPECT_EQ(out.Report->Error, out.Failure->message);
    EXPECT_NE(out.Report->Error.find(tc.error), std::string::npos) << out.Report->Error;
    EXPECT_EQ(gw.Requests().size(), tc.requests);
    EXPECT_EQ(out.Report->Logs.size(), tc.logs);
    EXPECT_FALSE(out.Report->SOAPEnvelope.empty());
    EXPECT_TRUE(nothingSaved());
  }
}

TEST_F(SandboxSuiteTest, RejectedFilterEndsBeforeAnyTraffic) {
  MovementFilter both;
  both.AccountNumber = "GE48TB7873440574631292";
  both.MovementID = "7";
  LiveSandboxOutcome out = runAgainst(gw_, both);
  EXPECT_FALSE(out.Report);
  ASSERT_TRUE(out.Failure);
  EXPECT_TRUE(support::HasPrefix(out.Failure->message, "INCORRECT_INPUT_DATA: ")) << out.Failure->message;
  EXPECT_TRUE(gw_.Requests().empty());
  EXPECT_TRUE(nothingSaved());
}

TEST_F(SandboxSuiteTest, FirstRESTReadFollowsTheFilter) {
  struct Case {
    const char* name;
    MovementFilter filter;
    std::string first_read;
  };
  MovementFilter on_day;
  on_day.LastMovementTimestamp = "2026-06-09T10:00:00.000";
  MovementFilter other_day;
  other_day.LastMovementTimestamp = "2026-06-10T10:00:00.000";
  MovementFilter account;
  account.AccountNumber = "GE48TB7873440574631292";
  account.AccountCurrencyCode = "GEL";
  const std::vector<Case> cases = {
      {"empty: first page of all", {}, "/bab/v1/accounts/movements?PageIndex=0&PageSize=100"},
      {"on the reference day: that day", on_day, "/bab/v1/accounts/movements?LastMovementTimeStamp=2026-06-09"},
      {"another day: first page of all", other_day, "/bab/v1/accounts/movements?PageIndex=0&PageSize=100"},
      {"account: unchanged", account,
       "/bab/v1/accounts/movements?AccountCurrencyCode=GEL&AccountNumber=GE48TB7873440574631292"},
  };
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    testing::FakeBankGateway gw;
    stockGateway(gw);
    LiveSandboxOutcome out = runAgainst(gw, tc.filter);
    ASSERT_FALSE(out.Failure) << out.Failure->message;
    ASSERT_GE(gw.Requests().size(), 2u);
    EXPECT_EQ(gw.Requests()[1].target, tc.first_read);
  }
}

TEST_F(SandboxSuiteTest, ReferenceDayMovementsStopAtEighteen) {
  gw_.movements = movements("MV-", "GEL", 5);
  gw_.other_day_movements = movements("FX-", "EUR", 20);
  gw_.other_day_movements.insert(gw_.other_day_movements.begin() + 3, movement("GL-9", "GEL", 1));
  LiveSandboxOutcome out = runAgainst(gw_);
  ASSERT_FALSE(out.Failure) << out.Failure->message;
  ASSERT_EQ(out.Report->Movements.size(), 18u);
  EXPECT_EQ(out.Report->Validations.size(), 18u);
  EXPECT_EQ(out.Report->TotalMovements, 18);
  EXPECT_EQ(out.Report->Movements[4].MovementID, "MV-5");
  EXPECT_EQ(out.Report->Movements[17].MovementID, "FX-13");
}

TEST_F(SandboxSuiteTest, LaterFailuresOnlyLeaveTheirPartsEmpty) {
  gw_.movements.clear();
  gw_.other_day_movements.clear();
  gw_.balances.erase("GEL");
  gw_.balances.erase("USD");
  gw_.import_status = 500;
  LiveSandboxOutcome out = runAgainst(gw_);
  ASSERT_FALSE(out.Failure) << out.Failure->message;
  const LiveSandboxReport& r = *out.Report;
  EXPECT_TRUE(r.OK);
  EXPECT_FALSE(r.BalanceGEL || r.BalanceUSD || r.TransferResult || r.TransferStatus);
  EXPECT_TRUE(r.BalanceEUR && r.StatementGEL);

  auto saved = json::Parse(file("TBC-Bank-Sandbox-Report.json"));
  ASSERT_TRUE(saved.ok());
  EXPECT_TRUE((*saved)["movements"].is_null());
  EXPECT_TRUE((*saved)["validations"].is_null());
  EXPECT_FALSE(saved->contains("balance_gel"));
  EXPECT_FALSE(saved->contains("transfer_result"));

  // Absent parts drop their lines; the others keep their numbers.
  const std::string text = file("TBC-Bank-Sandbox-Report.txt");
  EXPECT_EQ(text.find("2. "), std::string::npos);
  EXPECT_EQ(text.find("3. "), std::string::npos);
  EXPECT_EQ(text.find("6. "), std::string::npos);
  EXPECT_NE(text.find("\r\n4. Баланс EUR"), std::string::npos);
  EXPECT_NE(text.find("\r\n5. Выписка GEL"), std::string::npos);
  EXPECT_NE(text.find("получено 0 транзакций (total=0)\r\n\r\n\r\n" + std::string(80, '-')), std::string::npos);
}

TEST_F(SandboxSuiteTest, CancelledRunIsNotCompleteAndSavesNothing) {
  // The page goes away once the first balance has been asked for.
  Context ctx = Context::WithCancel([this] { return gw_.Requests().size() >= 3; });
  LiveSandboxOutcome out = runAgainst(gw_, {}, ctx);
  ASSERT_TRUE(out.Failure);
  EXPECT_EQ(out.Failure->message, "context canceled");
  ASSERT_TRUE(out.Report);
  EXPECT_FALSE(out.Report->OK);
  EXPECT_EQ(gw_.Requests().size(), 3u);
  EXPECT_TRUE(nothingSaved());

  testing::FakeBankGateway gw;
  stockGateway(gw);
  LiveSandboxOutcome late = runAgainst(gw, {}, Context::WithDeadline(Context::Clock::now()));
  ASSERT_TRUE(late.Failure);
  EXPECT_EQ(late.Failure->message, "OAuth2 request failed: Post \"" + gw.base() + "/oauth/token\": context deadline exceeded");
  EXPECT_TRUE(gw.Requests().empty());

  // A deadline that passes while the bank keeps a call waiting cuts that
  // call; the answer that comes later is never taken.
  std::atomic<bool> caller_done{false};
  testing::FakePeer slow;
  slow.Post("/oauth/token", [&](const httplib::Request&, httplib::Response& res) {
    for (int i = 0; i < 250 && !caller_done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    res.status = 401;
  });
  slow.Start();
  Config c = configFor(gw);
  c.BaseURL = slow.base();
  TBCConnector connector = NewTBCConnector(c);
  LiveSandboxOutcome cut = connector.ExecuteLiveSandboxSuite(
      Context::WithDeadline(Context::Clock::now() + std::chrono::milliseconds(200)), {});
  caller_done = true;
  ASSERT_TRUE(cut.Failure);
  EXPECT_EQ(cut.Failure->message,
            "OAuth2 request failed: Post \"" + slow.base() + "/oauth/token\": context deadline exceeded");
}

TEST(SandboxReportText, ClientIDIsMasked) {
  struct Case {
    std::string id, shown;
  };
  for (const Case& tc : std::vector<Case>{{"ABCD0000000000000000000000001234", "ABCD****1234"},
                                          {"ABCDEFGHIJKL", "ABCD****IJKL"},
                                          {"ABCDEFGHIJK", "****"},
                                          {"", "****"},
                                          {"ქართულიქართულიქართული", "****"}}) {
    EXPECT_EQ(MaskClientID(tc.id), tc.shown) << tc.id;
  }
}

}  // namespace
}  // namespace vel::bank
