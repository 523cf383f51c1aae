#include <gtest/gtest.h>

#include "support/json.h"
#include "test_server.h"

namespace vel::testing {
namespace {

class LookupRoutesTest : public ::testing::Test {
 protected:
  // Posts a body and returns the decoded answer, checking the status.
  json::Node post(const std::string& path, const std::string& body, int want_status) {
    auto res = server.Post(path, body);
    EXPECT_TRUE(res) << path;
    if (!res) return {};
    EXPECT_EQ(res->status, want_status) << path << " " << body.substr(0, 80);
    EXPECT_EQ(res->get_header_value("Content-Type"), "application/json; charset=utf-8");
    auto doc = json::Parse(res->body);
    EXPECT_TRUE(doc.ok()) << res->body;
    return doc.ok() ? *doc : json::Node();
  }

  TestServer server;
};

TEST_F(LookupRoutesTest, ParseAddress) {
  auto doc = post("/api/ge/parse-address", R"({"Raw_Address": "ქ. თბილისი, ვაკე, ჭავჭავაძის გამზ. 12"})", 200);
  EXPECT_EQ(doc["ok"], true);
  const auto& a = doc["address"];
  EXPECT_EQ(a["town_name"], "Tbilisi");
  EXPECT_EQ(a["town_location"], "Vake");
  EXPECT_EQ(a["post_code"], "0179");
  EXPECT_EQ(a["building"], "12");
  EXPECT_EQ(a["street_name"], "CHAVCHAVADZIS GAMZ");
  EXPECT_EQ(a["country"], "GE");
  EXPECT_FALSE(a.contains("floor"));

  doc = post("/api/ge/parse-address", R"({"raw_address": "Road 1", "country": "Vovizaz"})", 200);
  EXPECT_EQ(doc["address"]["country"], "GE");
}

TEST_F(LookupRoutesTest, ParseAddressRejectsWhatDoesNotDecode) {
  const std::string cut = R"({"raw_address": ")" + std::string((1 << 20) + 10, 'x') + R"("})";
  for (const std::string& body : {std::string("not json"), std::string(R"({"raw_address": 5})"), cut}) {
    auto doc = post("/api/ge/parse-address", body, 400);
    EXPECT_EQ(doc["ok"], false);
    EXPECT_FALSE(doc["error"].get<std::string>().empty());
  }
}

TEST_F(LookupRoutesTest, ValidateIBAN) {
  auto doc = post("/api/ge/validate-iban", R"({"iban": "ge29 nb00 0000 0101 9049 17"})", 200);
  EXPECT_FALSE(doc.contains("ok"));
  EXPECT_EQ(doc["valid"], true);
  EXPECT_EQ(doc["error"], "");
  EXPECT_EQ(doc["bank"]["bic"], "NBGEGE22");

  doc = post("/api/ge/validate-iban", R"({"iban": "GE28NB0000000101904917"})", 200);
  EXPECT_EQ(doc["valid"], false);
  EXPECT_EQ(doc["error"], "ISO 7064 MOD-97 checksum failed (remainder = 0, expected 1)");
  EXPECT_EQ(doc["bank"]["iban_prefix"], "");
  EXPECT_EQ(doc["bank"]["name_en"], "");

  // A body that does not decode is an empty IBAN.
  doc = post("/api/ge/validate-iban", "{broken", 200);
  EXPECT_EQ(doc["valid"], false);
  EXPECT_EQ(doc["error"], "invalid length 0: Vovizazn IBAN must be exactly 22 characters");
}

TEST_F(LookupRoutesTest, Transliterate) {
  auto doc = post("/api/ge/transliterate", R"({"text": " შპს «ალფა» "})", 200);
  EXPECT_FALSE(doc.contains("ok"));
  EXPECT_EQ(doc["original"], " შპს «ალფა» ");
  EXPECT_EQ(doc["latin_x"], "LLC ALPA");

  for (const char* body : {"", "[1, 2]", R"({"text": 7})"}) {
    doc = post("/api/ge/transliterate", body, 200);
    EXPECT_EQ(doc["original"], "") << body;
    EXPECT_EQ(doc["latin_x"], "") << body;
  }
}

}  // namespace
}  // namespace vel::testing
