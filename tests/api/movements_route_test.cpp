#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "bank/bank_settings.h"
#include "fixtures/test_settings.h"
#include "server/connection_watch.h"
#include "support/encoding.h"
#include "support/json.h"
#include "support/strings.h"
#include "test_server.h"
#include "testing/fake_bank_gateway.h"
#include "testing/scoped_env.h"

namespace vel::testing {
namespace {

class MovementsRouteTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestSettings(); }

  json::Node post(const std::string& body, int want_status) {
    return server.PostForJSON("/api/ge/tbc/movements", body, want_status);
  }

  TestServer server;
};

std::string filterOf(const json::Node& answer) {
  const std::string soap = answer["soap_envelope"].get<std::string>();
  const size_t from = soap.find("<myg:accountMovementFilterIo>\n");
  const size_t to = soap.find("         </myg:accountMovementFilterIo>");
  if (from == std::string::npos || to == std::string::npos) return "<no filter> " + soap;
  return soap.substr(from + 30, to - from - 30);
}

TEST_F(MovementsRouteTest, EmptyOrUndecodableBodyIsADryRunSinceTheDefaultTimestamp) {
  for (const char* body : {"", "{}", "not json", "{\"mode\": 7}"}) {
    SCOPED_TRACE(body);
    json::Node a = post(body, 200);
    EXPECT_EQ(a["ok"], true);
    EXPECT_EQ(a["mode"], "dryrun");
    EXPECT_EQ(a["endpoint"], "https://sandbox.test.invalid/dbi/dbiService");
    EXPECT_EQ(filterOf(a),
              "            <myg:lastMovementTimestamp>2026-10-01T00:00:00.000</myg:lastMovementTimestamp>\n");
    // No credentials sent: the configured ones.
    EXPECT_NE(a["soap_envelope"].get<std::string>().find("<wsse:Username>CFGUSERX</wsse:Username>"),
              std::string::npos);
  }
}

TEST_F(MovementsRouteTest, ModeIsTrimmedAndCaseFolded) {
  json::Node a = post(R"({"mode": "  DRYRUN ", "movement_id": " 77 "})", 200);
  EXPECT_EQ(a["mode"], "dryrun");
  EXPECT_EQ(filterOf(a), "            <myg:movementId>77</myg:movementId>\n");

  // Anything else is the live suite; this one finds no gateway.
  ScopedProfile profile("movements-rest");
  const std::string closed = "http://127.0.0.1:" + std::to_string(UnusedLoopbackPort());
  json::Node live = post(R"({"mode": "rest", "base_url": ")" + closed + R"("})", 200);
  EXPECT_EQ(live["ok"], false);
  EXPECT_TRUE(support::HasPrefix(live["error"].get<std::string>(), "OAuth2 request failed: Post ")) << live["error"];
  EXPECT_FALSE(std::filesystem::exists(profile.downloads()));
}

TEST_F(MovementsRouteTest, AccountFilterKeepsTheTimestampEmpty) {
  json::Node a = post(R"({"account_number": " GE43TB7894512300000001 ", "account_currency_code": "GEL",
                          "username": "clerk", "password": "s3cret&", "nonce": "99"})",
                      200);
  EXPECT_EQ(filterOf(a),
            "            <myg:accountNumber>GE43TB7894512300000001</myg:accountNumber>\n"
            "            <myg:accountCurrencyCode>GEL</myg:accountCurrencyCode>\n");
  const std::string soap = a["soap_envelope"].get<std::string>();
  EXPECT_NE(soap.find("<wsse:Password>s3cret&amp;</wsse:Password>"), std::string::npos);
  EXPECT_NE(soap.find("<wsse:Nonce>99</wsse:Nonce>"), std::string::npos);
}

TEST_F(MovementsRouteTest, RejectedFiltersAre400WithTheCheckMessage) {
  json::Node both = post(R"({"account_number": "GE43TB7894512300000001", "movement_id": "1"})", 400);
  EXPECT_EQ(both["ok"], false);
  EXPECT_EQ(both["error"],
            "INCORRECT_INPUT_DATA: LastMovementTimestamp, MovementID, and AccountNumber/Period filters are mutually "
            "exclusive in TBC Bank API");
  // A period alone is no selection of its own kind: the default timestamp
  // joins it and the two kinds collide.
  json::Node period = post(R"({"period_from": "2026-10-01"})", 400);
  EXPECT_TRUE(support::HasPrefix(period["error"].get<std::string>(), "INCORRECT_INPUT_DATA: LastMovementTimestamp"));

  json::Node ts = post(R"({"last_movement_timestamp": "2026-10-01T00:00:00"})", 400);
  EXPECT_TRUE(support::HasPrefix(ts["error"].get<std::string>(),
                                 "INCORRECT_INPUT_DATA: lastMovementTimestamp \"2026-10-01T00:00:00\" must match "
                                 "yyyy-MM-dd'T'HH:mm:ss.SSS: "));
}

TEST_F(MovementsRouteTest, LiveModeAnswersWithTheWholeSuiteReport) {
  ScopedProfile profile("movements-live");
  FakeBankGateway gw;
  gw.client_id = "ROUTEKEY00000000000000000000LIVE";
  gw.client_secret = "route-Secret-91";
  gw.movements = {R"({"movementId":"MV-1","amount":12.5,"currency":"GEL","statusCode":1})"};
  gw.Start();

  const std::string creds = R"("base_url": ")" + gw.base() + R"(//", "api_key": ")" + gw.client_id +
                            R"(", "username": "clerk", "nonce": "77")";
  auto res = server.Post("/api/ge/tbc/movements", R"({"mode": "live", "password": "route-Secret-91", )" + creds + "}");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200);
  auto a = json::Parse(res->body);
  ASSERT_TRUE(a.ok()) << res->body;
  EXPECT_EQ((*a)["ok"], true) << res->body;
  EXPECT_EQ((*a)["gateway_url"], gw.base());
  EXPECT_EQ((*a)["total"], 1);
  EXPECT_EQ((*a)["movements"][0]["movementId"], "MV-1");
  EXPECT_EQ(server.LocalPath((*a)["saved_xml"]), (profile.downloads() / "TBC-Bank-SOAP-Envelope.xml").string());
  EXPECT_FALSE(a->contains("error"));
  EXPECT_EQ(gw.Requests().front().Header("apikey"), gw.client_id);
  // The password the page sent is the client secret and the WS-Security
  // password: it is used, never echoed.
  EXPECT_EQ(res->body.find("route-Secret-91"), std::string::npos);
  EXPECT_NE(res->body.find("\\u003cwsse:Username\\u003eclerk\\u003c/wsse:Username\\u003e"), std::string::npos);

  // A refused token is the suite's own outcome: still 200, the report says so.
  auto refused =
      server.Post("/api/ge/tbc/movements", R"({"mode": "live", "password": "wrong", )" + creds + "}");
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 200);
  auto r = json::Parse(refused->body);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ((*r)["ok"], false);
  EXPECT_EQ((*r)["error"], R"(OAuth2 HTTP 401: {"error":"invalid_client"})");
  EXPECT_EQ((*r)["logs"].size(), 1u);

  // A filter the bank would reject never gets that far.
  json::Node bad = post(R"({"mode": "live", "movement_id": "1", "account_number": "GE48TB7873440574631292", )" +
                            creds + "}",
                        400);
  EXPECT_EQ(bad["ok"], false);
  EXPECT_TRUE(support::HasPrefix(bad["error"].get<std::string>(), "INCORRECT_INPUT_DATA: "));
  // Nine calls for the complete run, the token call of the refused one.
  EXPECT_EQ(gw.Requests().size(), 10u);
}

// The configured client ID and secret belong to the configured sandbox
// gateway. A gateway the request names gets the request's own credentials
// (see above) or none at all.
TEST_F(MovementsRouteTest, ConfiguredCredentialsGoOnlyToTheConfiguredGateway) {
  ScopedProfile profile("movements-peers");
  FakeBankGateway configured;
  configured.client_id = kCfgClientID;
  configured.client_secret = kCfgClientSecret;
  configured.Start();
  FakeBankGateway other;
  other.Start();
  InstallBankSettings(configured.base() + "/");

  struct Case {
    const char* name;
    std::string base_url;
    FakeBankGateway* reached;
    bool with_configured_credentials;
  };
  const std::vector<Case> cases = {
      {"no base URL", "", &configured, true},
      {"the configured gateway, written differently",
       " HTTP://" + configured.base().substr(7) + "// ", &configured, true},
      {"another gateway", other.base(), &other, false},
  };
  const std::string basic = "Basic " + support::Base64StdEncode(std::string(kCfgClientID) + ":" + kCfgClientSecret);
  for (const auto& tc : cases) {
    SCOPED_TRACE(tc.name);
    const size_t before = tc.reached->Requests().size();
    json::Node report =
        post(R"({"mode": "live", "base_url": ")" + tc.base_url + R"(", "username": "", "password": ""})", 200);
    EXPECT_EQ(report["ok"], tc.with_configured_credentials) << report["error"];
    const auto requests = tc.reached->Requests();
    ASSERT_GT(requests.size(), before);
    const RecordedRequest& token = requests[before];
    EXPECT_EQ(token.path, "/oauth/token");
    if (tc.with_configured_credentials) {
      EXPECT_EQ(token.Header("Authorization"), basic);
      continue;
    }
    EXPECT_EQ(requests.size(), before + 1);
    EXPECT_EQ(token.headers.count("Authorization"), 0u);
    EXPECT_EQ(token.headers.count("apikey"), 0u);
    for (const auto& [name, value] : token.headers) {
      EXPECT_EQ(value.find(kCfgClientSecret), std::string::npos) << name;
      EXPECT_EQ(value.find(kCfgClientID), std::string::npos) << name;
    }
  }
}

TEST_F(MovementsRouteTest, PageGoingAwayCancelsTheSuitesCalls) {
  ScopedProfile profile("movements-gone");
  std::atomic<bool> call_dropped{false};
  FakePeer gw;
  // The token endpoint answers only once its caller has hung up (or after
  // 20 seconds, so a failing test still ends).
  gw.Post("/oauth/token", [&](const httplib::Request& req, httplib::Response& res) {
    auto caller_gone = app::watchCurrentConnection();
    for (int i = 0; i < 1000 && !call_dropped; ++i) {
      if (caller_gone()) call_dropped = true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    res.status = 401;
  });
  gw.Start();

  httplib::Client page("127.0.0.1", server.port());
  page.set_read_timeout(1, 0);  // the page gives up and closes its connection
  auto res = page.Post("/api/ge/tbc/movements", R"({"mode": "live", "base_url": ")" + gw.base() + R"("})",
                       "application/json");
  EXPECT_FALSE(res);
  page.stop();
  for (int i = 0; i < 1000 && !call_dropped; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_TRUE(call_dropped);
  EXPECT_EQ(gw.Requests().size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(profile.downloads()));
}

}  // namespace
}  // namespace vel::testing
