#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fixtures/accounting_exports.h"
#include "fixtures/test_settings.h"
#include "support/charset.h"
#include "support/json.h"
#include "test_server.h"
#include "xml_check.h"

namespace vel::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class ImportBatchRouteTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestSettings(); }

  json::Node post(const std::string& body, int want_status) {
    return server.PostForJSON("/api/ge/1c-import-batch", body, want_status, "text/plain; charset=utf-8");
  }
  // Transactions queued so far, as the status route counts them.
  int64_t queuedTotal() const { return server.GetForJSON("/api/ge/m2m/status", 200)["queue_counts"]["TOTAL"]; }

  TestServer server;
};

TEST_F(ImportBatchRouteTest, Windows1251ExportAnswersEveryDocumentAndOneMessageOfTheReleasableOnes) {
  const int64_t queued_before = queuedTotal();
  const json::Node a = post(support::UTF8ToWindows1251(ThreeOrder1CExport()), 200);
  EXPECT_EQ(a["ok"], true);
  EXPECT_EQ(a["source"], "1c_exchange");
  EXPECT_EQ(a["encoding"], "Windows-1251");

  const json::Node& docs = a["documents"];
  ASSERT_EQ(docs.size(), 3u);
  int64_t ready = 0, warnings = 0, blocked = 0;
  for (size_t i = 0; i < docs.size(); ++i) {
    const json::Node& d = docs[i];
    EXPECT_EQ(d["position"], i + 1);
    EXPECT_EQ(d["document_number"], 101 + static_cast<int64_t>(i));
    EXPECT_EQ(d["payment"]["document_number"], d["document_number"]);
    EXPECT_EQ(d["summary"], d["payment"]["summary"]);
    EXPECT_EQ(d["signal"], d["summary"]["signal"]);
    ready += d["signal"] == "GREEN";
    warnings += d["signal"] == "YELLOW";
    blocked += d["signal"] == "RED";
  }
  EXPECT_EQ(docs[0]["payment"]["creditor"]["name"], "Anadolu Lojistik A.S.");
  EXPECT_EQ(docs[1]["payment"]["creditor"]["name"], "ООО Бета");
  EXPECT_FALSE(docs[1]["payment"].contains("intermediary_agent"));
  EXPECT_EQ(docs[2]["signal"], "RED");
  EXPECT_EQ(a["counts"], json::Node::parse(R"({"blocked": )" + std::to_string(blocked) + R"(, "documents": 3, "ready": )" +
                                           std::to_string(ready) + R"(, "warnings": )" + std::to_string(warnings) +
                                           "}"));

  // The first two go out; the third is held with its first blocking finding.
  ASSERT_EQ(docs[0]["summary"]["can_release"], true) << docs[0]["summary"].dump(2);
  ASSERT_EQ(docs[1]["summary"]["can_release"], true) << docs[1]["summary"].dump(2);
  const std::string xml = a["pain001_xml"];
  EXPECT_EQ(XSDValidationError(kPain001Schema, xml), "");
  EXPECT_THAT(xml, HasSubstr("<MsgId>" + a["message_id"].get<std::string>() + "</MsgId>"));
  EXPECT_THAT(xml, HasSubstr("<NbOfTxs>2</NbOfTxs>"));
  EXPECT_THAT(xml, HasSubstr("<CtrlSum>1550.25</CtrlSum>"));
  EXPECT_LT(xml.find(docs[0]["payment"]["end_to_end_id"].get<std::string>()),
            xml.find(docs[1]["payment"]["end_to_end_id"].get<std::string>()));
  ASSERT_EQ(a["held"].size(), 1u);
  const json::Node& held = a["held"][0];
  EXPECT_EQ(held["position"], 3);
  EXPECT_EQ(held["document_number"], 103);
  EXPECT_EQ(held["end_to_end_id"], docs[2]["payment"]["end_to_end_id"]);
  const json::Node& first_block = *std::find_if(docs[2]["summary"]["findings"].begin(),
                                                docs[2]["summary"]["findings"].end(),
                                                [](const json::Node& f) { return f["severity"] == "BLOCK"; });
  EXPECT_EQ(held["rule_id"], first_block["rule_id"]);
  EXPECT_EQ(held["reason"], first_block["message"]);

  EXPECT_EQ(queuedTotal(), queued_before);
}

TEST_F(ImportBatchRouteTest, ManyDocumentsKeepFileOrderAndUnreadableOnesStayInPlace) {
  // Every third order is no object; every other readable one lacks a payee.
  std::string body = "[";
  for (int n = 1; n <= 300; ++n) {
    if (n > 1) body += ",";
    if (n % 3 == 0) {
      body += "\"order " + std::to_string(n) + "\"";
      continue;
    }
    body += R"({"DocNo": )" + std::to_string(n) +
            R"(, "Amount": "12.00", "PayerName": "Alpha LLC", "PayerIBAN": "GE63TB7700000000012345",)"
            R"( "PayerTIN": "204566978",)"
            R"( "PayeeIBAN": "GE59BG0000000123456789", "PayeeCity": "Tbilisi", "PayeeStreet": "Rustaveli Ave")" +
            std::string(n % 2 ? R"(, "PayeeName": "Beta LLC"})" : "}");
  }
  body += "]";
  const json::Node a = post(body, 200);
  EXPECT_EQ(a["source"], "balance_bdo_json");
  const json::Node& docs = a["documents"];
  ASSERT_EQ(docs.size(), 300u);
  int64_t unreadable = 0;
  for (int n = 1; n <= 300; ++n) {
    const json::Node& d = docs[n - 1];
    ASSERT_EQ(d["position"], n);
    if (n % 3 == 0) {
      ++unreadable;
      EXPECT_EQ(d["error"], "Balance payment order is a JSON string, not an object");
      EXPECT_TRUE(d["payment"].is_null());
      EXPECT_EQ(d["signal"], "RED");
    } else {
      ASSERT_EQ(d["document_number"], n);
      EXPECT_FALSE(d.contains("error"));
      EXPECT_EQ(d["signal"] == "RED", n % 2 == 0) << d["summary"].dump(2);
    }
  }
  const json::Node& counts = a["counts"];
  EXPECT_EQ(counts["documents"], 300);
  EXPECT_EQ(counts["ready"].get<int64_t>() + counts["warnings"].get<int64_t>() + counts["blocked"].get<int64_t>(),
            300);
  EXPECT_GE(counts["blocked"].get<int64_t>(), unreadable);
  // Held: exactly the blocked documents, in file order, unreadable ones with
  // their error.
  std::vector<int64_t> red_positions, held_positions;
  for (const json::Node& d : docs) {
    if (d["signal"] == "RED") red_positions.push_back(d["position"]);
  }
  for (const json::Node& h : a["held"]) held_positions.push_back(h["position"]);
  EXPECT_EQ(held_positions, red_positions);
  for (const json::Node& h : a["held"]) {
    if (h["position"] == 3) {
      EXPECT_EQ(h["reason"], "Balance payment order is a JSON string, not an object");
    }
  }
  // The odd orders name their payee and go out; the even ones do not.
  const std::string xml = a["pain001_xml"];
  EXPECT_EQ(XSDValidationError(kPain001Schema, xml), "");
  EXPECT_THAT(xml, HasSubstr("<NbOfTxs>" + std::to_string(300 - red_positions.size()) + "</NbOfTxs>"));
}

TEST_F(ImportBatchRouteTest, UnreadableFilesAreOneClearError) {
  EXPECT_EQ(post("", 400)["error"], "empty 1C / Balance payload");
  EXPECT_EQ(post("[]", 400)["error"], "no payment documents in the export");
  EXPECT_THAT(post("[{", 400)["error"].get<std::string>(), StartsWith("invalid Balance JSON: "));
  // A file beyond 16 MiB would arrive cut, its last document shortened.
  const std::string huge = std::string(k1CExchangeHeader) + std::string(16 * 1024 * 1024, '#');
  const json::Node cut = post(huge, 400);
  EXPECT_EQ(cut["ok"], false);
  EXPECT_THAT(cut["error"].get<std::string>(), HasSubstr("16 MiB"));
}

TEST_F(ImportBatchRouteTest, SingleImportOfASectionedFileWarnsAndReadsTheLastDocumentOnly) {
  const json::Node a =
      server.PostForJSON("/api/ge/1c-import", ThreeOrder1CExport(), 200, "text/plain; charset=utf-8");
  EXPECT_EQ(a["payment"]["document_number"], 103);
  EXPECT_EQ(a["payment"]["creditor"]["name"], "");
  const json::Node& findings = a["summary"]["findings"];
  const auto notice = std::find_if(findings.begin(), findings.end(), [](const json::Node& f) {
    return f["rule_id"] == "GE.IMPORT.MULTIPLE_DOCUMENTS";
  });
  ASSERT_NE(notice, findings.end()) << findings.dump(2);
  EXPECT_EQ((*notice)["severity"], "WARN");
  EXPECT_THAT((*notice)["message"].get<std::string>(), HasSubstr("3 payment documents"));
  EXPECT_GE(a["summary"]["warn_count"].get<int64_t>(), 1);
  EXPECT_EQ(a["payment"]["summary"], a["summary"]);
  EXPECT_EQ(a["payment"]["findings"], findings);
}

}  // namespace
}  // namespace vel::testing
