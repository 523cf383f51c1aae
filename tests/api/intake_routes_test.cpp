#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fixtures/test_settings.h"
#include "support/encoding.h"
#include "support/json.h"
#include "test_server.h"
#include "testing/documents.h"

namespace vel::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class IntakeRoutesTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestSettings(); }

  json::Node parseInvoice(const json::Object& body, int want_status) {
    return server.PostForJSON("/api/ge/parse-invoice", json::Marshal(body), want_status);
  }
  json::Node loadDoc(const std::string& body, int want_status) {
    return server.PostForJSON("/api/ge/m2m/load-doc", body, want_status);
  }

  TestServer server;
};

TEST_F(IntakeRoutesTest, SampleQRLinkAloneGivesReportAndPayment) {
  const json::Node answer = parseInvoice(json::Object().Set("sample_id", "QR_GE_NBG"), 200);
  EXPECT_EQ(answer["ok"], true);
  const json::Node& report = answer["report"];
  EXPECT_EQ(report["source_format"], "QR_GE_NBG");
  EXPECT_EQ(report["address_conf_dbtr"], 1);
  EXPECT_THAT(report["raw_text_preview"].get<std::string>(), StartsWith("nbg://pay?"));
  EXPECT_THAT(report["qr_payload"].get<std::string>(), StartsWith("BCD\n002\n1\nSCT\n"));
  EXPECT_THAT(report["qr_svg"].get<std::string>(), StartsWith("<svg"));
  EXPECT_THAT(report["qr_code_svg"].get<std::string>(), HasSubstr("<path "));
  EXPECT_EQ(answer["payment"]["creditor"]["account"], "GE40BG0000000583104726");
  EXPECT_EQ(answer["payment"], report["payment"]);
  EXPECT_EQ(report["m2m"]["payment"], report["payment"]);
  EXPECT_FALSE(report["m2m"]["transaction_uuid"].get<std::string>().empty());
}

TEST_F(IntakeRoutesTest, SampleTextWinsOverPastedTextAndUnknownSamplesAreIgnored) {
  const std::string pasted = "Invoice No: PASTE-1\nAmount Due: USD 10.00";
  json::Node answer = parseInvoice(json::Object().Set("sample_id", "RAW_INV_DE").Set("raw_text", pasted), 200);
  EXPECT_EQ(answer["payment"]["end_to_end_id"], "RPT-2024-0917");
  EXPECT_EQ(answer["report"]["source_format"], "INVOICE_TEXT");

  answer = parseInvoice(json::Object().Set("sample_id", "NO_SUCH").Set("raw_text", "  " + pasted + "\n"), 200);
  EXPECT_EQ(answer["payment"]["end_to_end_id"], "PASTE-1");
  EXPECT_EQ(answer["report"]["raw_text_preview"], pasted);
}

TEST_F(IntakeRoutesTest, UploadedFilesAndErrors) {
  const std::string docx = MakeDOCX(WordParagraph("Invoice No: DOCX-9") + WordParagraph("Amount Due: EUR 12.50"));
  json::Node answer = parseInvoice(
      json::Object()
          .Set("filename", "Scan.DOCX")
          .Set("file_base64", "data:application/vnd.openxmlformats;base64," + support::Base64StdEncode(docx)),
      200);
  EXPECT_EQ(answer["report"]["source_format"], "DOCX");
  EXPECT_EQ(answer["payment"]["end_to_end_id"], "DOCX-9");

  answer = parseInvoice(json::Object().Set("file_base64", "not base64!"), 400);
  EXPECT_EQ(answer["ok"], false);
  EXPECT_THAT(answer["error"].get<std::string>(), StartsWith("decode file base64: illegal base64 data"));
  answer = parseInvoice(json::Object().Set("raw_text", " \n "), 400);
  EXPECT_EQ(answer["error"], "document or QR payload is empty");
  answer = server.PostForJSON("/api/ge/parse-invoice", "{\"raw_text\": 5}", 400);
  EXPECT_EQ(answer["ok"], false);
}

TEST_F(IntakeRoutesTest, BodyBeyondEightMiBIsCutAndFailsToDecode) {
  const std::string body = "{\"raw_text\": \"" + std::string(9 << 20, 'a') + "\"}";
  const json::Node answer = server.PostForJSON("/api/ge/parse-invoice", body, 400);
  EXPECT_EQ(answer["ok"], false);
}

TEST_F(IntakeRoutesTest, LoadDocFromSamplesAndPostedDocuments) {
  json::Node answer = loadDoc(R"({"doc_id": "CTR_TR"})", 200);
  EXPECT_EQ(answer["ok"], true);
  EXPECT_EQ(answer["payment"]["amount"]["currency"], "USD");
  EXPECT_EQ(answer["payment"]["creditor"]["account"], "TR020006200119000006298765");
  EXPECT_EQ(answer["m2m"]["address_conf_cdtr"], answer["address_conf_cdtr"]);
  EXPECT_GT(answer["address_conf_dbtr"].get<double>(), 0);
  EXPECT_EQ(answer["summary"], answer["m2m"]["summary"]);

  answer = loadDoc(R"({"doc_id": "INV_GE_DOM"})", 200);
  EXPECT_EQ(answer["payment"]["rail"], "ATS");
  EXPECT_EQ(answer["payment"]["amount"]["currency"], "GEL");

  answer = loadDoc(R"({"doc_id": "", "invoice": {"invoice_number": "P-1", "currency": "EUR", "total_amount": 5,
                      "seller_name": "Posted Seller GmbH", "seller_iban": "DE70500400000642871530"}})",
                   200);
  EXPECT_EQ(answer["payment"]["end_to_end_id"], "P-1");
  EXPECT_EQ(answer["payment"]["creditor"]["name"], "Posted Seller GmbH");

  answer = loadDoc(R"({"doc_id": "NOPE"})", 400);
  EXPECT_EQ(answer["error"], "no invoice or contract provided");
  answer = loadDoc("{", 400);
  EXPECT_EQ(answer["ok"], false);
}

}  // namespace
}  // namespace vel::testing
