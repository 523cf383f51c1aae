/*
 * Checks how several payments are gathered into one pain.001.001.09 message. Fixture payments are
 * copied, marked as releasable and adjusted, then passed as pointers together with a message id
 * and a creation time. The resulting XML is validated against the schema and queried by XPath for
 * its blocks, counts and sums, while Held is compared with the list positions of the payments left
 * out. A batch of one is also compared with the text of the single-payment builder, which ties the
 * two formats together.
 */
#include "xmlbuilder/pain001_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <libxml/xpath.h>
#include <libxml/xpathInternals.h>

#include <string>
#include <vector>

#include "fixtures/builder_payments.h"
#include "support/strings.h"
#include "xml_check.h"
#include "xmlbuilder/pain001.h"

namespace vel::xmlbuilder {
namespace {

using domain::PaymentInstruction;
using ::testing::ElementsAre;

const support::Timestamp kCreated = *support::ParseRFC3339("2026-12-15T10:20:30Z");

// Works on its own copy, so the same fixture can also be used without the flag to stand for a
// payment that is held back.
PaymentInstruction releasable(PaymentInstruction p) {
  p.Summary.CanRelease = true;
  return p;
}

// The texts of the nodes an XPath expression selects, "p" standing for the
// pain.001.001.09 namespace.
class XPathReader {
 public:
  // If the text does not parse, both pointers stay null and Texts returns nothing, so expectations
  // fail on values and nothing dereferences a null context.
  explicit XPathReader(const std::string& xml)
      : doc_(xmlReadMemory(xml.data(), static_cast<int>(xml.size()), "batch.xml", nullptr, XML_PARSE_NONET)),
        ctx_(doc_ ? xmlXPathNewContext(doc_) : nullptr) {
    if (ctx_) {
      xmlXPathRegisterNs(ctx_, BAD_CAST "p", BAD_CAST "urn:iso:std:iso:20022:tech:xsd:pain.001.001.09");
    }
  }
  ~XPathReader() {
    // The context refers to the document, so it is freed first.
    if (ctx_) xmlXPathFreeContext(ctx_);
    if (doc_) xmlFreeDoc(doc_);
  }
  std::vector<std::string> Texts(const std::string& expr) const {
    std::vector<std::string> out;
    if (!ctx_) return out;
    xmlXPathObjectPtr found = xmlXPathEvalExpression(BAD_CAST expr.c_str(), ctx_);
    // An expression that fails to evaluate, or that selects no node set, gives an empty list.
    if (found && found->nodesetval) {
      for (int i = 0; i < found->nodesetval->nodeNr; ++i) {
        xmlChar* text = xmlNodeGetContent(found->nodesetval->nodeTab[i]);
        out.emplace_back(reinterpret_cast<const char*>(text));
        // xmlNodeGetContent hands over an allocated copy; the text is already in out, so it is
        // released here on each turn.
        xmlFree(text);
      }
    }
    xmlXPathFreeObject(found);
    return out;
  }
  // Demands exactly one match. Otherwise the count is returned, such as "<0 nodes>" or "<3
  // nodes>", so a failed comparison shows whether the element was missing or repeated.
  std::string Text(const std::string& expr) const {
    const std::vector<std::string> all = Texts(expr);
    return all.size() == 1 ? all[0] : "<" + std::to_string(all.size()) + " nodes>";
  }

 private:
  // The declaration order matters: doc_ is initialised before ctx_, whose initialiser reads it.
  xmlDocPtr doc_;
  xmlXPathContextPtr ctx_;
};

TEST(BuildPain001V09Batch, OneBlockPerDebtorAccountDateAndChargeBearerWithTheirCountsAndSums) {
  const PaymentInstruction gel = releasable(testing::DomesticGELPayment());  // 1180.00 GEL, 12-16, SHAR
  const PaymentInstruction tax = releasable(testing::TreasuryPayment());     // 750.25 GEL, 12-16, SHAR
  const PaymentInstruction usd = releasable(testing::ForeignUSDPayment());   // 25000.50 USD, 12-17, DEBT
  PaymentInstruction blocked = testing::DomesticGELPayment();
  blocked.EndToEndID = "BLOCKED";
  // The same account and day, charges borne by the payer, in three currencies.
  PaymentInstruction debt_gel = gel;
  debt_gel.ChargeBearer = "DEBT";
  debt_gel.EndToEndID = "DEBT-GEL";
  PaymentInstruction debt_jpy = debt_gel;
  // Amounts are in minor units: 5000 JPY has no decimals and stays 5000, while 1234 BHD below has
  // three and becomes 1.234.
  debt_jpy.Amount = {5000, "JPY"};
  debt_jpy.EndToEndID = "DEBT-JPY";
  PaymentInstruction debt_bhd = debt_gel;
  debt_bhd.Amount = {1234, "BHD"};
  debt_bhd.EndToEndID = "DEBT-BHD";

  // The blocked payment at index 2 and the null at index 4 are the ones expected in Held. The tax
  // payment follows a USD one but must still join the block opened by the first GEL payment.
  const std::vector<const PaymentInstruction*> list = {&gel, &usd, &blocked, &tax, nullptr, &debt_gel, &debt_jpy,
                                                       &debt_bhd};
  const Pain001Batch batch = BuildPain001V09Batch(list, "VEL-GE-B-20261215102030-abcdef", kCreated);
  EXPECT_THAT(batch.Held, ElementsAre(2u, 4u));
  // Stops the test on an invalid message, since the queries below would only repeat the failure.
  ASSERT_EQ(testing::XSDValidationError(testing::kPain001Schema, batch.XML), "");
  EXPECT_TRUE(support::HasSuffix(batch.XML, "</Document>"));

  const XPathReader x(batch.XML);
  EXPECT_EQ(x.Text("/p:Document/p:CstmrCdtTrfInitn/p:GrpHdr/p:MsgId"), "VEL-GE-B-20261215102030-abcdef");
  EXPECT_EQ(x.Text("//p:GrpHdr/p:CreDtTm"), "2026-12-15T10:20:30Z");
  // Eight entries less the two held ones.
  EXPECT_EQ(x.Text("//p:GrpHdr/p:NbOfTxs"), "6");
  // 1180.00 + 25000.50 + 750.25 + 1180.00 + 5000 + 1.234
  EXPECT_EQ(x.Text("//p:GrpHdr/p:CtrlSum"), "33111.984");
  // A USD payment is in the message, so the initiating party is named in Latin.
  EXPECT_EQ(x.Text("//p:GrpHdr/p:InitgPty/p:Nm"), "LLC ALPA TREIDINGI");

  EXPECT_THAT(x.Texts("//p:PmtInf/p:PmtInfId"),
              ElementsAre("VEL-GE-B-20261215102030-abcdef-1", "VEL-GE-B-20261215102030-abcdef-2",
                          "VEL-GE-B-20261215102030-abcdef-3"));
  EXPECT_THAT(x.Texts("//p:PmtInf/p:NbOfTxs"), ElementsAre("2", "1", "3"));
  // Block 1 is 1180.00 + 750.25, and block 3 is 1180.00 + 5000 + 1.234 across three currencies.
  // Each sum shows as many decimals as its most precise amount needs.
  EXPECT_THAT(x.Texts("//p:PmtInf/p:CtrlSum"), ElementsAre("1930.25", "25000.50", "6181.234"));
  EXPECT_THAT(x.Texts("//p:PmtInf/p:ReqdExctnDt/p:Dt"), ElementsAre("2026-12-16", "2026-12-17", "2026-12-16"));
  EXPECT_THAT(x.Texts("//p:PmtInf/p:ChrgBr"), ElementsAre("SHAR", "DEBT", "DEBT"));
  // Transactions in file order within their blocks; the held ones absent.
  EXPECT_THAT(x.Texts("//p:PmtInf[1]/p:CdtTrfTxInf/p:PmtId/p:EndToEndId"), ElementsAre("INV-2026-0417", "TAX-2026-Q4"));
  EXPECT_THAT(x.Texts("//p:PmtInf[3]/p:CdtTrfTxInf/p:PmtId/p:EndToEndId"),
              ElementsAre("DEBT-GEL", "DEBT-JPY", "DEBT-BHD"));
  EXPECT_THAT(x.Texts("//p:PmtInf[3]/p:CdtTrfTxInf/p:Amt/p:InstdAmt"), ElementsAre("1180.00", "5000", "1.234"));

  // Goods and tax payments differ in category purpose: each transaction
  // carries its own payment type; the single USD one shares its block's.
  EXPECT_TRUE(x.Texts("//p:PmtInf[1]/p:PmtTpInf").empty());
  EXPECT_THAT(x.Texts("//p:PmtInf[1]/p:CdtTrfTxInf/p:PmtTpInf/p:CtgyPurp/p:Cd"), ElementsAre("SUPP", "TAXS"));
  EXPECT_EQ(x.Text("//p:PmtInf[2]/p:PmtTpInf/p:InstrPrty"), "HIGH");
  EXPECT_TRUE(x.Texts("//p:PmtInf[2]/p:CdtTrfTxInf/p:PmtTpInf").empty());
  // The debtor account's currency only where the block has one; Latin names
  // only where a block's payment travels outside domestic GEL.
  EXPECT_THAT(x.Texts("//p:PmtInf/p:DbtrAcct/p:Ccy"), ElementsAre("GEL", "USD"));
  // Block 3 opens with a GEL payment but also holds JPY and BHD, so its one debtor name is in
  // Latin.
  EXPECT_THAT(x.Texts("//p:PmtInf/p:Dbtr/p:Nm"),
              ElementsAre("შპს ალფა ტრეიდინგი", "LLC ALPA TREIDINGI", "LLC ALPA TREIDINGI"));
}

TEST(BuildPain001V09Batch, EachTransactionIsWrittenAsTheSinglePaymentMessageWritesIt) {
  for (PaymentInstruction p : {testing::ForeignUSDPayment(), testing::DLTEscrowPayment(), testing::TreasuryPayment()}) {
    p.Summary.CanRelease = true;
    const std::string single = BuildPain001V09(&p);
    // Passing the payment's own message id and creation time makes the group headers equal, so
    // that the whole texts can be compared below.
    const std::string batch = BuildPain001V09Batch({&p}, p.MessageID, p.CreatedAt).XML;
    auto transaction = [](const std::string& doc) {
      // Each document holds one transaction, so the first match is the right one. If the tag is
      // missing, substr throws on npos, and two absent transactions cannot pass as equal.
      const size_t from = doc.find("    <CdtTrfTxInf>");
      return doc.substr(from, doc.find("</CdtTrfTxInf>") - from);
    };
    EXPECT_EQ(transaction(batch), transaction(single)) << p.EndToEndID;
    // One payment: the batch differs from the single message only in the
    // block's identifier.
    EXPECT_EQ(support::ReplaceAll(batch, "<PmtInfId>" + p.MessageID + "-1<", "<PmtInfId>" + p.InstructionID + "<"),
              single);
  }
}

TEST(BuildPain001V09Batch, NothingReleasableAndLongIdentifiers) {
  PaymentInstruction blocked = testing::DomesticGELPayment();
  const Pain001Batch none = BuildPain001V09Batch({&blocked, nullptr}, "MSG", kCreated);
  EXPECT_EQ(none.XML, "");
  // Held lists null entries as well as payments that may not be released.
  EXPECT_THAT(none.Held, ElementsAre(0u, 1u));
  EXPECT_EQ(BuildPain001V09Batch({}, "MSG", kCreated).XML, "");

  // Block identifiers stay within 35 characters whatever the message id.
  const PaymentInstruction p = releasable(testing::DomesticGELPayment());
  const std::string xml = BuildPain001V09Batch({&p}, std::string(35, 'M'), kCreated).XML;
  EXPECT_EQ(testing::XSDValidationError(testing::kPain001Schema, xml), "");
  // The suffix "-1" takes two of the 35 characters, so the message id is cut to 33 before it is
  // added.
  EXPECT_EQ(XPathReader(xml).Text("//p:PmtInfId"), std::string(33, 'M') + "-1");
}

}  // namespace
}  // namespace vel::xmlbuilder
