// Every XML text that any route answers is namespace-well-formed, with the
// test settings and with no settings at all (as the terminal runs when it is
// started by hand without a settings file). Without the DBI namespace the
// bank SOAP documents are left out, never written with an empty namespace.
// No answer carries the configured WS-Security password.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/sample_payments.h"
#include "fixtures/test_settings.h"
#include "support/settings.h"
#include "support/json.h"
#include "test_server.h"
#include "xml_check.h"

namespace vel::testing {
namespace {

using ::testing::HasSubstr;

struct Call {
  const char* method;
  const char* path;
  std::string body;
};

std::vector<Call> everyRouteWithXML() {
  std::vector<Call> calls = {
      {"GET", "/api/ge/banks", ""},
      {"GET", "/api/ge/reference-data", ""},
      {"POST", "/api/ge/m2m/lookup-bic", R"({"bic": "DEUTDEFF"})"},
      {"POST", "/api/ge/parse-address", R"({"raw_address": "Sanapiro Str 2, 0108 Tbilisi", "country": "GE"})"},
      {"POST", "/api/ge/validate-iban", R"({"iban": "GE29NB0000000101904917"})"},
      {"POST", "/api/ge/transliterate", R"({"text": "<შპს> & Co"})"},
      {"POST", "/api/ge/m2m/load-doc", R"({"doc_id": "CTR_TR"})"},
      {"POST", "/api/ge/m2m/load-doc", R"({"doc_id": "INV_GE_DOM"})"},
      {"POST", "/api/ge/1c-import",
       R"({"payment_order": {"Amount": "99.90", "Currency": "USD", "PayeeName": "Acme <Freight> & Co"}})"},
      {"POST", "/api/ge/tbc/movements", R"({"mode": "dryrun", "username": "a<b", "period_from": "2026-01-01",
                                             "period_to": "2026-01-31"})"},
  };
  for (const char* code : fixtures::kSamplePaymentCodes) {
    calls.push_back({"POST", "/api/ge/process", json::Marshal(*fixtures::SamplePayment(code))});
  }
  for (const char* sample : {"RAW_INV_DE", "RAW_INV_GE", "QR_EPC_DE", "QR_GE_NBG"}) {
    calls.push_back({"POST", "/api/ge/parse-invoice", json::Marshal(json::Object().Set("sample_id", sample))});
  }
  calls.push_back({"GET", "/api/ge/m2m/status", ""});
  return calls;
}

// Every string member, at any depth, that is an XML document: the messages
// open with the XML declaration, the QR pictures with <svg. (Element names
// quoted in findings and hints are not documents.)
void collectXML(const json::Node& node, const std::string& at, std::vector<std::pair<std::string, std::string>>& out) {
  if (node.is_object()) {
    for (auto it = node.begin(); it != node.end(); ++it) collectXML(it.value(), at + "." + it.key(), out);
  } else if (node.is_array()) {
    for (size_t i = 0; i < node.size(); ++i) collectXML(node[i], at + "[" + std::to_string(i) + "]", out);
  } else if (node.is_string()) {
    const std::string& s = node.get_ref<const std::string&>();
    if (s.rfind("<?xml", 0) == 0 || s.rfind("<svg", 0) == 0) out.emplace_back(at, s);
  }
}

class XMLAnswersTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    if (GetParam()) {
      InstallTestSettings();
    } else {
      support::InstallSettings(support::Settings{});
    }
  }
  void TearDown() override { InstallTestSettings(); }

  TestServer server;
};

TEST_P(XMLAnswersTest, EveryXMLTextIsNamespaceWellFormed) {
  std::vector<std::pair<std::string, std::string>> xml;
  for (const Call& call : everyRouteWithXML()) {
    httplib::Client c = server.Client();
    auto res = std::string(call.method) == "GET" ? c.Get(call.path) : c.Post(call.path, call.body, "application/json");
    ASSERT_TRUE(res) << call.path;
    auto doc = json::Parse(res->body);
    ASSERT_TRUE(doc.ok()) << call.path << ": " << res->body.substr(0, 200);
    collectXML(*doc, call.path, xml);
  }
  size_t soap_orders = 0;
  for (const auto& [where, text] : xml) {
    EXPECT_EQ(XMLWellFormedError(text), "") << where << "\n" << text.substr(0, 400);
    if (text.find("ImportSinglePaymentOrdersRequestIo") != std::string::npos) ++soap_orders;
  }
  // Documents of every kind were looked at: pain.001, UBL and the QR
  // pictures always; the bank SOAP orders only where they can be built.
  EXPECT_GT(xml.size(), 40u);
  if (GetParam()) {
    EXPECT_GT(soap_orders, 20u);
  } else {
    EXPECT_EQ(soap_orders, 0u);
  }
}

// The bank SOAP documents in the answers are shown and saved, never sent: a
// password the request did not bring is withheld there, and the configured
// one appears nowhere in any answer.
TEST(ConfiguredPassword, NoAnswerCarriesIt) {
  InstallTestSettings();
  const std::string configured = support::GetSetting(support::setting::kWSSEPassword);
  ASSERT_FALSE(configured.empty());
  TestServer server;
  size_t withheld = 0;
  for (const Call& call : everyRouteWithXML()) {
    httplib::Client c = server.Client();
    auto res = std::string(call.method) == "GET" ? c.Get(call.path) : c.Post(call.path, call.body, "application/json");
    ASSERT_TRUE(res) << call.path;
    EXPECT_EQ(res->body.find(configured), std::string::npos) << call.path;
    auto doc = json::Parse(res->body);
    ASSERT_TRUE(doc.ok()) << call.path;
    std::vector<std::pair<std::string, std::string>> xml;
    collectXML(*doc, call.path, xml);
    for (const auto& [where, text] : xml) {
      if (text.find("<wsse:Password>") == std::string::npos) continue;
      EXPECT_THAT(text, HasSubstr("<wsse:Password>********</wsse:Password>")) << where;
      ++withheld;
    }
  }
  // Process, both intake routes, the import and the dry run were looked at.
  EXPECT_GT(withheld, 20u);
}

INSTANTIATE_TEST_SUITE_P(Settings, XMLAnswersTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "Configured" : "NoSettingsFile"; });

class NoDBINamespaceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    InstallTestSettings();
    auto s = *support::CurrentSettings();
    s.Set(support::setting::kBankDBINamespace, "  ");
    support::InstallSettings(std::move(s));
  }
  void TearDown() override { InstallTestSettings(); }

  TestServer server;
};

TEST_F(NoDBINamespaceTest, ProcessingSucceedsWithTheSOAPOrderMarkedUnavailable) {
  for (const char* route : {"/api/ge/process", "/api/ge/1c-import"}) {
    const std::string body = std::string(route) == "/api/ge/process"
                                 ? json::Marshal(*fixtures::SamplePayment("DE"))
                                 : R"({"payment_order": {"Amount": "5", "Currency": "USD", "PayeeName": "Acme"}})";
    json::Node answer = server.PostForJSON(route, body, 200);
    EXPECT_EQ(answer["ok"], true) << route;
    EXPECT_EQ(answer["tbc_soap"], "") << route;
    EXPECT_THAT(answer["tbc_soap_unavailable"].get<std::string>(), HasSubstr("bank.dbi_namespace")) << route;
    EXPECT_THAT(answer["pain001_xml"].get<std::string>(), HasSubstr("<CstmrCdtTrfInitn>")) << route;
  }
}

TEST_F(NoDBINamespaceTest, DryRunNamesTheMissingSettingInsteadOfADocument) {
  json::Node answer = server.PostForJSON("/api/ge/tbc/movements", R"({"mode": "dryrun"})", 500);
  EXPECT_EQ(answer["ok"], false);
  EXPECT_THAT(answer["error"].get<std::string>(), HasSubstr("bank.dbi_namespace"));
  EXPECT_FALSE(answer.contains("soap_envelope"));
  // A filter the bank would refuse is still reported as such first.
  answer = server.PostForJSON("/api/ge/tbc/movements", R"({"mode": "dryrun", "movement_id": "1", "account_number": "GE48TB7873440574631292"})", 400);
  EXPECT_THAT(answer["error"].get<std::string>(), ::testing::Not(HasSubstr("bank.dbi_namespace")));
}

}  // namespace
}  // namespace vel::testing
