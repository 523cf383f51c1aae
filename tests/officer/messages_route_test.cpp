// POST /api/messages: booking a pain.001 message, its receipt and status
// report, idempotency by MsgId, and every way a message is refused.
#include <gtest/gtest.h>

#include <regex>

#include "fixtures/sample_payments.h"
#include "officer/officer_fixture.h"
#include "support/strings.h"
#include "validator/engine.h"
#include "xml_check.h"

namespace vel {
namespace {

using testing::Pain001Of;

// Renders sample payments as pain.001 text, alters that text where a case needs it, posts it to
// the service and checks the status and JSON of the answer. As an answer alone does not prove what
// was stored, most tests then read the payment list and the length of the audit chain, which holds
// one genesis entry before anything is booked. The edits search for literal tags, indentation and
// amounts, so they depend on how Pain001Of lays out its output. The expected IDs and counts rely
// on each test starting with an empty book.
const std::regex kUETRv4("[a-f0-9]{8}-[a-f0-9]{4}-4[a-f0-9]{3}-[89ab][a-f0-9]{3}-[a-f0-9]{12}");

class MessagesRouteTest : public testing::OfficerServiceOnEachBookTest {};

TEST_P(MessagesRouteTest, BooksAPaymentReadyWithAReceiptAndAValidStatusReport) {
  const std::string xml = Pain001Of(testing::DomesticGELPayment(), "MSG-OK-1");
  json::Node r = Answer(Submit(xml), 200);
  EXPECT_EQ(r["ok"], true);
  EXPECT_EQ(r["duplicate"], false);
  EXPECT_EQ(r["ID"], "PMT-000001");
  EXPECT_EQ(r["Book"], "Ready");
  EXPECT_EQ(r["txSts"], "ACWC");
  EXPECT_EQ(r["MsgID"], "MSG-OK-1");
  EXPECT_EQ(r["EndToEndID"], "INV-2026-0417");
  // Amounts are held in minor units: 1180.00 GEL is 118000.
  EXPECT_EQ(r["Amount"]["Minor"], 118000);
  EXPECT_EQ(r["Amount"]["CCY"], "GEL");
  EXPECT_EQ(r["Debtor"]["OrgID"], "405123456");
  EXPECT_EQ(r["CreditorAgent"]["BIC"], "BAGAGE22");
  // The pattern fixes the version digit at 4 and the variant digit at 8, 9, a or b, and takes
  // lower-case hex only.
  EXPECT_TRUE(std::regex_match(r["UETR"].get<std::string>(), kUETRv4)) << r["UETR"];
  const std::string report = r["pain002"];
  EXPECT_EQ(testing::XSDValidationError(testing::XSDPath("pain.002.001.10.xsd"), report), "") << report;
  EXPECT_NE(report.find("<OrgnlMsgId>MSG-OK-1</OrgnlMsgId>"), std::string::npos);
  EXPECT_NE(report.find("<TxSts>ACWC</TxSts>"), std::string::npos);
  // Not yet on the network: the UETR is not reported.
  EXPECT_EQ(report.find("OrgnlUETR"), std::string::npos);
}

TEST_P(MessagesRouteTest, APaymentWithABlockingFindingIsHeldWithTheTerminalsFindings) {
  domain::PaymentInstruction p = *fixtures::SamplePayment("FAULT");
  p.InstructionID = "FAULT-1";
  // What the terminal's engine says about the payment it renders.
  domain::PaymentInstruction at_terminal = p;
  // Works on a copy because the engine takes a pointer and may change the payment. The message
  // below is rendered from this same processed copy, so the service judges what the terminal
  // judged.
  const domain::ValidationSummary terminal = validator::ProcessAndValidate(&at_terminal);
  ASSERT_GT(terminal.BlockCount, 0);

  json::Node r = Answer(Submit(Pain001Of(at_terminal, "MSG-FAULT-1")), 200);
  EXPECT_EQ(r["Book"], "Hold");
  EXPECT_EQ(r["txSts"], "PDNG");
  // A set of rule IDs, so neither the order of the findings nor a rule reported twice matters to
  // the comparison.
  std::set<std::string> officer_blocks;
  for (const auto& f : r["Findings"]) {
    if (f["Severity"] == "BLOCK") officer_blocks.insert(f["RuleID"].get<std::string>());
  }
  // The account checks find the same faults in the message as in the form.
  int account_blocks = 0;
  for (const auto& f : terminal.Findings) {
    // Only blocking findings whose field path mentions an account, in either case of letters, must
    // reappear; the terminal's other findings are not required of the service.
    if (f.Severity == "BLOCK" && support::Contains(support::ToLower(f.FieldPath), "account")) {
      ++account_blocks;
      EXPECT_TRUE(officer_blocks.count(f.RuleID)) << f.RuleID;
    }
  }
  // Without this the loop could match nothing and the test would pass without comparing a single
  // rule.
  EXPECT_GT(account_blocks, 0);
  const std::string report = r["pain002"];
  EXPECT_EQ(testing::XSDValidationError(testing::XSDPath("pain.002.001.10.xsd"), report), "") << report;
  EXPECT_NE(report.find("<TxSts>PDNG</TxSts>"), std::string::npos);
  EXPECT_NE(report.find("<Prtry>"), std::string::npos);
  EXPECT_NE(report.find("<AddtlInf>"), std::string::npos);
}

TEST_P(MessagesRouteTest, TheSameMessageAgainIsAnsweredWithTheFirstReceiptAndBooksNothing) {
  const std::string xml = Pain001Of(testing::DomesticGELPayment(), "MSG-TWICE");
  json::Node first = Answer(Submit(xml), 200);
  json::Node second = Answer(Submit(xml), 200);
  EXPECT_EQ(second["duplicate"], true);
  EXPECT_EQ(second["ID"], first["ID"]);
  EXPECT_EQ(second["UETR"], first["UETR"]);
  EXPECT_EQ(second["EndToEndID"], first["EndToEndID"]);
  // The repeated receipt alone would not show that nothing was added, so the list and the audit
  // chain are counted too.
  json::Node list = Answer(Get("/api/payments"), 200);
  EXPECT_EQ(list.size(), 1u);
  json::Node audit = Answer(Get("/api/audit"), 200);
  EXPECT_EQ(audit["valid"], true);
  EXPECT_EQ(audit["length"], 3);  // genesis, the message, its payment
}

TEST_P(MessagesRouteTest, AnotherMessageUnderAUsedMsgIdIsRefusedNotAnsweredWithTheEarlierReceipt) {
  // Two payments sent within the same second may carry the same MsgId: the
  // second must not be told it was booked when it was not.
  Answer(Submit(Pain001Of(testing::DomesticGELPayment(), "MSG-REUSED")), 200);
  // The same MsgId over a different payment must give a conflict, not a duplicate receipt.
  json::Node r = Answer(Submit(Pain001Of(testing::ForeignUSDPayment(), "MSG-REUSED")), 409);
  EXPECT_EQ(r["ok"], false);
  EXPECT_NE(r["error"].get<std::string>().find("MSG-REUSED was already received with other content"),
            std::string::npos)
      << r.dump();
  json::Node list = Answer(Get("/api/payments"), 200);
  ASSERT_EQ(list.size(), 1u);
  // The payment left in the book is the first one, known by the domestic sample's EndToEndID.
  EXPECT_EQ(list[0]["EndToEndID"], "INV-2026-0417");
  EXPECT_EQ(Answer(Get("/api/audit"), 200)["length"], 3);
}

TEST_P(MessagesRouteTest, ABatchBooksEveryPaymentUnderItsBlock) {
  // Two payment information blocks, the second with two transactions.
  std::string xml = Pain001Of(testing::DomesticGELPayment(), "MSG-BATCH");
  // The cut runs from the indentation of the opening tag to the newline after the closing one, so
  // the copy can be inserted as whole lines.
  const size_t tx_start = xml.find("    <CdtTrfTxInf>");
  const size_t tx_end = xml.find("</CdtTrfTxInf>") + std::string("</CdtTrfTxInf>\n").size();
  std::string second_tx = xml.substr(tx_start, tx_end - tx_start);
  second_tx = std::regex_replace(second_tx, std::regex("INV-2026-0417"), "INV-2026-0418");
  // The 10 covers the nine characters of the closing tag and its newline.
  std::string block = xml.substr(xml.find("  <PmtInf>"), xml.find("</PmtInf>") + 10 - xml.find("  <PmtInf>"));
  std::string second_block = std::regex_replace(block, std::regex("<PmtInfId>INSTR-000001"), "<PmtInfId>BLOCK-2");
  // Stepping back 2 passes the indentation of the closing tag, so the extra transaction lands at
  // the start of that line, as the last one in the block.
  second_block.insert(second_block.find("</PmtInf>") - 2, second_tx);
  second_block = std::regex_replace(second_block, std::regex("<NbOfTxs>1</NbOfTxs>"), "<NbOfTxs>2</NbOfTxs>");
  // Two transactions of 1180.00 each make 2360.00; with the old totals the message would be
  // refused before booking.
  second_block = std::regex_replace(second_block, std::regex("<CtrlSum>1180.00<"), "<CtrlSum>2360.00<");
  xml.insert(xml.find("</CstmrCdtTrfInitn>") - 2, second_block + "\n");
  // The pattern is anchored on the group header and its MsgId because the first block carries the
  // same count and sum, which must stay. The header now covers all three transactions: 3 times
  // 1180.00 is 3540.00.
  xml = std::regex_replace(
      xml,
      std::regex("(<GrpHdr>\\s*<MsgId>MSG-BATCH</MsgId>\\s*<CreDtTm>[^<]*</CreDtTm>\\s*)<NbOfTxs>1</NbOfTxs>(\\s*)"
                 "<CtrlSum>1180.00<"),
      "$1<NbOfTxs>3</NbOfTxs>$2<CtrlSum>3540.00<");

  json::Node r = Answer(Submit(xml), 200);
  // Payments come back in document order: one from the first block, then two from BLOCK-2, so
  // index 2 is the inserted transaction.
  ASSERT_EQ(r["payments"].size(), 3u) << r.dump(2);
  EXPECT_EQ(r["payments"][0]["ID"], "PMT-000001");
  EXPECT_EQ(r["payments"][2]["ID"], "PMT-000003");
  EXPECT_EQ(r["payments"][0]["BatchID"], "INSTR-000001");
  EXPECT_EQ(r["payments"][2]["BatchID"], "BLOCK-2");
  EXPECT_EQ(r["payments"][2]["EndToEndID"], "INV-2026-0418");
  const std::string report = r["pain002"];
  EXPECT_EQ(testing::XSDValidationError(testing::XSDPath("pain.002.001.10.xsd"), report), "") << report;
  EXPECT_NE(report.find("<OrgnlPmtInfId>BLOCK-2</OrgnlPmtInfId>"), std::string::npos);
  EXPECT_NE(report.find("<OrgnlNbOfTxs>3</OrgnlNbOfTxs>"), std::string::npos);
}

// One refusal: what is sent, the status expected, and a part of the error text that must appear;
// name only labels a failure.
struct Refused {
  const char* name;
  std::string body;
  std::string key;
  std::string path;
  int status;
  const char* error_part;
};

TEST_P(MessagesRouteTest, RefusesBadKeysAndBadDocumentsAndBooksNothing) {
  const std::string good = Pain001Of(testing::DomesticGELPayment(), "MSG-REFUSED");
  // Every 1180.00 is replaced, the control sums included, so the totals still agree and the third
  // decimal is the only fault left to find.
  std::string wrong_amount = std::regex_replace(good, std::regex(R"(>1180\.00<)"), ">1180.005<");
  std::string schema_broken = std::regex_replace(good, std::regex("<PmtMtd>TRF</PmtMtd>"), "<PmtMtd>XYZ</PmtMtd>");
  std::string nested;
  for (int i = 0; i < 40; ++i) nested += "<N>";
  for (int i = 0; i < 40; ++i) nested += "</N>";
  // This document and the next are expected to be refused for having a document type at all, so
  // the result does not hang on expanding an entity or fetching the external file.
  const std::string entity_bomb =
      "<?xml version=\"1.0\"?><!DOCTYPE d [<!ENTITY a \"aaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]><d>&b;</d>";
  const std::string external =
      "<?xml version=\"1.0\"?><!DOCTYPE d SYSTEM \"http://127.0.0.1:1/x.dtd\"><d/>";
  const std::string path = "/api/messages?channel=CLIENT";
  // The statuses fall into groups: 401 for the key, 400 for an unknown channel or a body that
  // cannot be accepted as XML, and 422 for well-formed XML that is not an acceptable pain.001
  // message.
  const std::vector<Refused> cases = {
      {"no key", good, "", path, 401, "missing X-VEL-Key"},
      {"wrong key", good, "k3y-officeR", path, 401, "wrong X-VEL-Key"},
      {"longer key", good, std::string(testing::kOfficerKey) + "x", path, 401, "wrong X-VEL-Key"},
      {"other channel", good, testing::kOfficerKey, "/api/messages?channel=BANK", 400, "unknown channel"},
      {"empty", "  \n", testing::kOfficerKey, path, 400, "empty"},
      {"not XML", "{\"xml\": 1}", testing::kOfficerKey, path, 400, "malformed XML"},
      {"cut short", good.substr(0, good.size() / 2), testing::kOfficerKey, path, 400, "malformed XML"},
      {"entities", entity_bomb, testing::kOfficerKey, path, 400, "document type"},
      {"external DTD", external, testing::kOfficerKey, path, 400, "document type"},
      {"too deep", "<?xml version=\"1.0\"?>" + nested, testing::kOfficerKey, path, 400, "nested deeper"},
      {"schema", schema_broken, testing::kOfficerKey, path, 422, "not a valid pain.001.001.09"},
      {"other document", "<Document xmlns=\"urn:x\"/>", testing::kOfficerKey, path, 422, "not a valid pain.001"},
      {"decimals", wrong_amount, testing::kOfficerKey, path, 422, "more decimals than GEL allows"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    json::Node r = Answer(Submit(c.body, c.key, c.path), c.status);
    EXPECT_EQ(r["ok"], false);
    EXPECT_NE(r["error"].get<std::string>().find(c.error_part), std::string::npos) << r["error"];
  }
  EXPECT_EQ(Answer(Get("/api/payments"), 200).size(), 0u);
  // Only the genesis entry: a refused message leaves no trace in the audit chain either.
  EXPECT_EQ(Answer(Get("/api/audit"), 200)["length"], 1);
}

TEST_P(MessagesRouteTest, ABodyOverTheLimitIsRefusedUnread) {
  std::string big = Pain001Of(testing::DomesticGELPayment(), "MSG-BIG");
  // Spaces between two elements keep the document well formed, so its size is the only reason to
  // refuse it. The padding alone equals the limit, and the message around it takes the body over.
  big.insert(big.find("<RmtInf>"), std::string(officer::kMessageBodyLimit, ' '));
  json::Node r = Answer(Submit(big), 413);
  EXPECT_EQ(r["ok"], false);
  EXPECT_EQ(Answer(Get("/api/payments"), 200).size(), 0u);
}

TEST_P(MessagesRouteTest, WithNoKeyConfiguredWritesAreRefusedNamingTheSetting) {
  testing::InstallOfficerSettings("");
  // Both a missing key and some key get 503 rather than 401, so the missing setting is reported
  // before the caller's key is judged.
  json::Node r = Answer(Submit(Pain001Of(testing::DomesticGELPayment(), "MSG-NOKEY"), ""), 503);
  EXPECT_NE(r["error"].get<std::string>().find("officer.api_key"), std::string::npos) << r["error"];
  r = Answer(Submit(Pain001Of(testing::DomesticGELPayment(), "MSG-NOKEY"), "anything"), 503);
  EXPECT_EQ(Answer(Get("/api/payments"), 200).size(), 0u);
}

// The message with its n-th (from 0) occurrence of `from` written as `to`.
std::string ReplaceNth(std::string xml, const std::string& from, int n, const std::string& to) {
  size_t at = xml.find(from);
  // Each search resumes one character after the last hit; n = 1 therefore finds the second
  // occurrence.
  for (int i = 0; i < n && at != std::string::npos; ++i) at = xml.find(from, at + 1);
  // EXPECT is used because ASSERT cannot return from a function with a result. The test is marked
  // as failed and the text goes back unchanged, as replacing at npos would throw.
  EXPECT_NE(at, std::string::npos) << from;
  if (at != std::string::npos) xml.replace(at, from.size(), to);
  return xml;
}

// Two transactions of 25,000.50 and 900,000.00 GEL in one block whose own
// totals agree, under the group header's totals given.
std::string TwoTransactions(const std::string& msg_id, const std::string& header_count,
                            const std::string& header_sum) {
  std::string xml = Pain001Of(testing::DomesticGELPayment(), msg_id);
  const size_t start = xml.find("    <CdtTrfTxInf>");
  const size_t end = xml.find("</CdtTrfTxInf>") + std::string("</CdtTrfTxInf>\n").size();
  std::string second = xml.substr(start, end - start);
  second = ReplaceNth(ReplaceNth(second, ">1180.00<", 0, ">900000.00<"), "INV-2026-0417", 0, "INV-2026-0418");
  // Inserted right behind the first transaction, inside the same block.
  xml.insert(end, second);
  // The copy already reads 900000.00, so the first match is the original transaction's amount.
  xml = ReplaceNth(xml, ">1180.00</InstdAmt>", 0, ">25000.50</InstdAmt>");
  // The group header comes first in the text, so occurrence 1 belongs to the block. The block is
  // changed before the header: the other way round, a new header value would leave the block's
  // total as occurrence 0.
  xml = ReplaceNth(xml, "<NbOfTxs>1</NbOfTxs>", 1, "<NbOfTxs>2</NbOfTxs>");
  // 25000.50 + 900000.00 = 925000.50.
  xml = ReplaceNth(xml, "<CtrlSum>1180.00</CtrlSum>", 1, "<CtrlSum>925000.50</CtrlSum>");
  xml = ReplaceNth(xml, "<NbOfTxs>1</NbOfTxs>", 0, "<NbOfTxs>" + header_count + "</NbOfTxs>");
  return ReplaceNth(xml, "<CtrlSum>1180.00</CtrlSum>", 0, "<CtrlSum>" + header_sum + "</CtrlSum>");
}

TEST_P(MessagesRouteTest, ControlTotalsThatDisagreeWithTheTransactionsAreRefusedAndBookNothing) {
  const std::string one = Pain001Of(testing::DomesticGELPayment(), "MSG-TOTALS");
  struct Case {
    const char* name;
    std::string xml;
    const char* error;
  };
  // The first four cases spoil one total each, in the header or in the block. In the fifth, count
  // and sum are both wrong and the count is the one reported. The last is a cent off at a size
  // where single-precision numbers are 0.0625 apart, so 925000.49 and 925000.50 would look equal
  // there; the sums have to be compared exactly.
  const Case cases[] = {
      {"header count", ReplaceNth(one, "<NbOfTxs>1<", 0, "<NbOfTxs>2<"),
       "group header: NbOfTxs is 2 but the message carries 1 transaction"},
      {"header sum", ReplaceNth(one, "<CtrlSum>1180.00<", 0, "<CtrlSum>1.00<"),
       "group header: CtrlSum is 1.00 but the amounts of its transactions sum to 1180.00"},
      {"block count", ReplaceNth(one, "<NbOfTxs>1<", 1, "<NbOfTxs>3<"),
       "payment information block INSTR-000001: NbOfTxs is 3 but it carries 1 transaction"},
      {"block sum by a cent", ReplaceNth(one, "<CtrlSum>1180.00<", 1, "<CtrlSum>1180.01<"),
       "payment information block INSTR-000001: CtrlSum is 1180.01 but the amounts of its transactions sum to "
       "1180.00"},
      {"one of 1.00 said, two carried", TwoTransactions("MSG-TOTALS", "1", "1.00"),
       "group header: NbOfTxs is 1 but the message carries 2 transactions"},
      {"the sum of two, exactly", TwoTransactions("MSG-TOTALS", "2", "925000.49"),
       "group header: CtrlSum is 925000.49 but the amounts of its transactions sum to 925000.50"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    json::Node r = Answer(Submit(c.xml), 422);
    // The whole text is compared, so the wording, the singular or plural and the written amounts
    // are all fixed by this test.
    EXPECT_EQ(r["error"], "control totals do not agree: " + std::string(c.error) + ": nothing booked");
  }
  EXPECT_EQ(Answer(Get("/api/payments"), 200).size(), 0u);
  EXPECT_EQ(Answer(Get("/api/audit"), 200)["length"], 1);
  // Totals that agree as numbers, however written.
  json::Node r = Answer(Submit(TwoTransactions("MSG-TOTALS-OK", "2", "925000.5")), 200);
  EXPECT_EQ(r["payments"].size(), 2u);
}

// The message re-encoded: ISO-8859-1 (characters beyond it as "?"), or
// UTF-16 little-endian with its byte-order mark; its declaration says so.
std::string Encoded(const std::string& utf8, const std::string& encoding) {
  std::string out = encoding == "UTF-16" ? std::string("\xFF\xFE") : std::string();
  for (size_t i = 0; i < utf8.size();) {
    const unsigned char c = static_cast<unsigned char>(utf8[i]);
    // The lead byte of a UTF-8 sequence tells its length: below 0x80 one byte, below 0xE0 two,
    // below 0xF0 three, otherwise four.
    const int len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
    // The mask keeps the payload bits of the lead byte: 0x1F for two bytes, 0x0F for three, 0x07
    // for four. For "ü", bytes C3 BC, that leaves 3; shifting by 6 and adding 0x3C gives 0xFC.
    uint32_t cp = len == 1 ? c : c & (0x3F >> (len - 1));
    for (int k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
    i += static_cast<size_t>(len);
    // Each code point becomes one 16-bit unit, low byte first, so "ü" is written as FC 00. This
    // needs text whose code points do not go beyond U+FFFF.
    if (encoding == "UTF-16") {
      out += static_cast<char>(cp & 0xFF);
      out += static_cast<char>(cp >> 8);
    } else {
      // ISO-8859-1 bytes equal the first 256 code points, so no table is needed.
      out += cp <= 0xFF ? static_cast<char>(cp) : '?';
    }
  }
  return out;
}

TEST_P(MessagesRouteTest, AMessageInAnotherDeclaredEncodingIsKeptAndShownAsItsText) {
  domain::PaymentInstruction p = testing::ForeignUSDPayment();
  p.Creditor.Name = "Müller Söhne Maschinenbau";
  // Both names get the same text, so the search for it in the Nm element holds whichever of them
  // is rendered.
  p.Creditor.NameLatin = p.Creditor.Name;
  for (const std::string& encoding : {std::string("ISO-8859-1"), std::string("UTF-16")}) {
    SCOPED_TRACE(encoding);
    // The encoding is part of the MsgId; otherwise the second round would meet the first one's
    // message in the book.
    std::string xml = Pain001Of(p, "MSG-" + encoding);
    // The declaration is changed while the text is still UTF-8, and Encoded then converts the
    // whole, so the declaration and the bytes agree.
    xml = ReplaceNth(xml, "encoding=\"UTF-8\"", 0, "encoding=\"" + encoding + "\"");
    json::Node r = Answer(Submit(Encoded(xml, encoding)), 200);
    EXPECT_EQ(r["Creditor"]["Name"], "Müller Söhne Maschinenbau");
    json::Node shown = Answer(Get("/api/payments/" + r["ID"].get<std::string>() + "/pain001"), 200);
    const std::string text = shown["xml"];
    EXPECT_NE(text.find("<Nm>Müller Söhne Maschinenbau</Nm>"), std::string::npos) << text.substr(0, 600);
    // The text shown keeps the declaration it arrived with, although it is now delivered inside
    // JSON.
    EXPECT_NE(text.find("encoding=\"" + encoding + "\""), std::string::npos);
    EXPECT_EQ(Answer(Submit(Encoded(xml, encoding)), 200)["duplicate"], true);
  }
  // Answered with 400 for the encoding, not 422 for the schema, so an undecodable message never
  // gets as far as being validated.
  json::Node r = Answer(Submit("<?xml version=\"1.0\" encoding=\"X-NONE\"?><Document/>"), 400);
  EXPECT_NE(r["error"].get<std::string>().find("unsupported encoding X-NONE"), std::string::npos) << r["error"];
}

TEST_P(MessagesRouteTest, AReExportDifferingOnlyInItsCreationTimeIsTheSameMessage) {
  const std::string xml = Pain001Of(testing::DomesticGELPayment(), "MSG-REEXPORT");
  json::Node first = Answer(Submit(xml), 200);
  const std::regex created("<CreDtTm>[^<]*</CreDtTm>");
  // Only the first creation time is replaced, leaving everything else byte for byte the same.
  const std::string later = std::regex_replace(xml, created, "<CreDtTm>2026-12-18T09:41:00</CreDtTm>",
                                               std::regex_constants::format_first_only);
  // If the edit changed nothing, the test would only be sending the same bytes twice.
  ASSERT_NE(later, xml);
  json::Node again = Answer(Submit(later), 200);
  EXPECT_EQ(again["duplicate"], true);
  EXPECT_EQ(again["ID"], first["ID"]);
  EXPECT_EQ(again["UETR"], first["UETR"]);
  // Anything else changed as well is another message.
  Answer(Submit(std::regex_replace(later, std::regex("INV-2026-0417"), "INV-2026-0999")), 409);
  EXPECT_EQ(Answer(Get("/api/payments"), 200).size(), 1u);
}

TEST_P(MessagesRouteTest, AWriteLockHeldTooLongIsAnsweredBusyInsteadOfBookingLate) {
  // Another writer of the book (another service on the file or database)
  // holds its write lock and does not let go.
  auto other = officer::OpenDatabase(Location());
  ASSERT_TRUE(other.ok()) << other.message();
  // Begun on a second connection and kept open during the next submission, so the service has to
  // wait for the lock and then give up.
  auto held = officer::Transaction::Begin(**other);
  ASSERT_TRUE(held.ok()) << held.message();
  const std::string xml = Pain001Of(testing::DomesticGELPayment(), "MSG-BUSY");
  json::Node r = Answer(Submit(xml), 503);
  EXPECT_EQ(r["error"], "officer book busy: nothing booked; try again");
  // Ends the other writer's transaction; the retry below could not get the lock before this.
  held->reset();
  // Not a duplicate: the attempt answered as busy was not booked afterwards, once the lock was
  // free.
  EXPECT_EQ(Answer(Submit(xml), 200)["duplicate"], false);
  EXPECT_EQ(Answer(Get("/api/payments"), 200).size(), 1u);
}

// Runs every test above once for each kind of book, with the kind in the test's name.
INSTANTIATE_TEST_SUITE_P(OnEachBook, MessagesRouteTest, ::testing::ValuesIn(testing::kEachBook), testing::BookKindName);

}  // namespace
}  // namespace vel
