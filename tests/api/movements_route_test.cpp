#include <gtest/gtest.h>

#include <string>

#include "fixtures/test_settings.h"
#include "support/json.h"
#include "support/strings.h"
#include "test_server.h"

namespace vel::testing {
namespace {

class MovementsRouteTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestSettings(); }

  json::Node post(const std::string& body, int want_status) {
    auto res = server.Post("/api/ge/tbc/movements", body);
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, want_status) << res->body;
    auto doc = json::Parse(res->body);
    EXPECT_TRUE(doc.ok()) << res->body;
    return doc.ok() ? *doc : json::Node{};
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

  // Anything else is the live suite, which this build does not have yet.
  json::Node live = post(R"({"mode": "rest"})", 501);
  EXPECT_EQ(live["ok"], false);
  EXPECT_TRUE(live.contains("error"));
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

}  // namespace
}  // namespace vel::testing
