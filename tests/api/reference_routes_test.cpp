/*
 * Checks the reference-data listing and the BIC lookup of a test server against known record
 * counts and chosen records. Two fixture helpers send a GET or a POST, expect status 200 and
 * return the parsed body for the tests to index. The expected numbers are fixed here, so a change
 * to the reference data needs a matching change in these tests.
 */
#include <gtest/gtest.h>

#include "support/json.h"
#include "test_server.h"

namespace vel::testing {
namespace {

class ReferenceRoutes : public ::testing::Test {
 protected:
  // Failures are recorded with EXPECT and a default node is returned, because ASSERT can't be used
  // in a function that returns a value.
  json::Node getJSON(const std::string& path) {
    auto res = server.Get(path);
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, 200);
    auto doc = json::Parse(res->body);
    EXPECT_TRUE(doc.ok());
    return doc.ok() ? *doc : json::Node();
  }
  // Expects 200 for malformed bodies too, since the lookup answers those as not found. The request
  // body is printed on a wrong status to tell looped cases apart.
  json::Node postJSON(const std::string& path, const std::string& body) {
    auto res = server.Post(path, body);
    EXPECT_TRUE(res);
    if (!res) return {};
    EXPECT_EQ(res->status, 200) << body;
    auto doc = json::Parse(res->body);
    EXPECT_TRUE(doc.ok());
    return doc.ok() ? *doc : json::Node();
  }
  TestServer server;
};

TEST_F(ReferenceRoutes, CountsAgreeWithTheLists) {
  json::Node doc = getJSON("/api/ge/reference-data");
  EXPECT_EQ(doc["ok"], true);
  EXPECT_EQ(doc["rulepack_version"], "2.3.1");
  const json::Node& counts = doc["counts"];
  // Fourteen counts: the eleven lists looped over below, plus georgian_banks, iban_countries and
  // reject_codes, which are checked separately.
  ASSERT_EQ(counts.size(), 14u);
  EXPECT_EQ(counts["georgian_banks"], 14);
  // Checked apart from the loop because the member is called "banks" while its count is
  // "georgian_banks", and it is read by bank code, not by position.
  EXPECT_EQ(doc["banks"].size(), 14u);
  for (const char* list : {"client_rules", "purpose_codes", "category_purposes", "countries", "currencies",
                           "treasury_codes", "georgian_cities", "tbilisi_districts", "international_hubs",
                           "bic_directory", "bank_profiles"}) {
    ASSERT_TRUE(doc[list].is_array()) << list;
    EXPECT_EQ(counts[list], doc[list].size()) << list;
  }
  // Their lists are not published, only their sizes.
  EXPECT_FALSE(doc.contains("iban_countries") || doc.contains("reject_codes"));
  EXPECT_EQ(counts["iban_countries"], 89);
  EXPECT_EQ(counts["reject_codes"], 344);

  // Comparing a count with its own list can't notice a lost record, as both would shrink together.
  // These fixed sizes do.
  const std::map<std::string, int> sizes = {
      {"client_rules", 48},     {"purpose_codes", 366},    {"category_purposes", 49}, {"countries", 249},
      {"currencies", 177},      {"treasury_codes", 10},    {"georgian_cities", 35},   {"tbilisi_districts", 16},
      {"international_hubs", 27}, {"bic_directory", 101}, {"bank_profiles", 9}};
  for (const auto& [list, n] : sizes) EXPECT_EQ(counts[list], n) << list;
}

// Spot checks by position, so inserting or sorting records breaks them even when the contents stay
// right.
TEST_F(ReferenceRoutes, ListsKeepTheirRecordKeysAndOrder) {
  json::Node doc = getJSON("/api/ge/reference-data");
  EXPECT_EQ(doc["purpose_codes"][0]["code"], "ACCT");
  EXPECT_EQ(doc["purpose_codes"][0]["category_purpose"], "CASH");
  // Index 48 is the last of the 49 records, so this covers the end of the list; bank_profiles
  // index 8 below does the same for nine.
  EXPECT_EQ(doc["category_purposes"][48]["code"], "CRYP");
  EXPECT_EQ(doc["client_rules"][0]["text"]["ka"]["title"], "მიმღების მისამართი არ არის სტრუქტურირებული");
  EXPECT_EQ(doc["georgian_cities"][0]["default_post_code"], "0108");
  EXPECT_EQ(doc["international_hubs"][0]["aliases"][1], "München");
  EXPECT_EQ(doc["bic_directory"][2]["corrs_by_ccy"]["USD"], "CITIUS33");
  EXPECT_EQ(doc["bank_profiles"][8]["sandbox_url"], "http://127.0.0.1:8080/api/messages");
  // A bank without this data omits the key instead of sending an empty value.
  EXPECT_FALSE(doc["banks"]["NB"].contains("primary_corrs"));
}

TEST_F(ReferenceRoutes, LookupBIC) {
  // The lookup ignores case and spaces and drops the XXX branch suffix: "tbcb ge22xxx" finds
  // TBCBGE22.
  json::Node found = postJSON("/api/ge/m2m/lookup-bic", R"({"bic": "tbcb ge22xxx"})");
  EXPECT_EQ(found["ok"], true);
  EXPECT_EQ(found["found"], true);
  EXPECT_EQ(found["entry"]["bic"], "TBCBGE22");
  EXPECT_EQ(found["entry"]["bank_name_ge"], "სს თიბისი ბანკი");

  // The key is accepted in capitals too. A real branch code such as 500 is kept, so the entry
  // shows eleven characters, not eight.
  json::Node branch = postJSON("/api/ge/m2m/lookup-bic", R"({"BIC": "DEUTDEFF500"})");
  EXPECT_EQ(branch["found"], true);
  EXPECT_EQ(branch["entry"]["bic"], "DEUTDEFF500");

  // Bodies that do not decode read as an empty BIC: always 200, not found,
  // with the empty entry written out.
  for (const char* body : {"not json", "", R"({"bic": 42})", R"({"bic": "TBCBGE22")"}) {
    // The last body holds a known BIC but lacks its closing brace, so nothing may be salvaged from
    // JSON that is only partly readable.
    json::Node missing = postJSON("/api/ge/m2m/lookup-bic", body);
    EXPECT_EQ(missing["ok"], true) << body;
    EXPECT_EQ(missing["found"], false) << body;
    EXPECT_EQ(missing["entry"]["bic"], "") << body;
    EXPECT_EQ(missing["entry"]["bank_name"], "") << body;
    EXPECT_EQ(missing["entry"]["active"], false) << body;
  }
}

}  // namespace
}  // namespace vel::testing
