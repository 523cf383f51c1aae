/*
 * Checks the payment order document that BuildTBCImportPaymentOrderSOAP renders from a
 * PaymentInstruction. Most tests take a ready-made payment, change a few fields and pass it
 * through build(), which also checks that the result is well-formed. They then look for whole
 * lines made by leaf(), or for a fragment where neighbouring lines matter. Golden files cover four
 * complete orders, while the remaining tests cover the choice of order variant, the defaults and
 * fallbacks, the length cuts and the envelope. Settings are installed before each test because the
 * default credentials are read from them.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/builder_payments.h"
#include "fixtures/golden_file.h"
#include "fixtures/test_settings.h"
#include "support/strings.h"
#include "xml_check.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::xmlbuilder {
namespace {

using ::testing::Contains;
using domain::PaymentInstruction;

class PaymentOrder : public ::testing::Test {
 protected:
  void SetUp() override { testing::InstallTestSettings(); }

  // Renders with fixed credentials, so the settings' defaults play no part here. A malformed
  // document is reported without ending the test, and the text is still returned for the caller's
  // own checks.
  static std::string build(const PaymentInstruction& p) {
    std::string doc = BuildTBCImportPaymentOrderSOAP(&p, "clerk", "pw", "n1");
    EXPECT_EQ(testing::XMLWellFormedError(doc), "");
    return doc;
  }
  // Splitting into lines lets a test match an element exactly, indentation included, where a
  // substring search could also succeed inside a longer line.
  static std::vector<std::string> lines(const PaymentInstruction& p) { return support::Split(build(p), "\n"); }
};

// The twelve spaces are the indentation of an order's direct child elements. The value is inserted
// as it is, so a caller must pass it already escaped.
std::string leaf(const std::string& name, const std::string& value) {
  return "            <myg:" + name + ">" + value + "</myg:" + name + ">";
}

TEST_F(PaymentOrder, GoldenOrders) {
  struct Case {
    const char* golden;
    PaymentInstruction payment;
  };
  const Case cases[] = {
      {"soap_order_national.xml", testing::DomesticGELPayment()},
      {"soap_order_foreign.xml", testing::ForeignUSDPayment()},
      {"soap_order_treasury.xml", testing::TreasuryPayment()},
      {"soap_order_within_bank.xml", testing::WithinBankEURPayment()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    testing::ExpectMatchesGolden(build(c.payment), c.golden);
  }
}

TEST_F(PaymentOrder, AbsentInstructionGivesEmptyText) {
  // A null instruction gives no envelope at all, rather than an envelope with an empty body.
  EXPECT_EQ(BuildTBCImportPaymentOrderSOAP(nullptr, "", "", ""), "");
}

TEST_F(PaymentOrder, OrderTypeChoosesTheVariant) {
  struct Case {
    const char* what;
    PaymentInstruction payment;
    // Empty leaves the variant to be worked out from the payment; other text is taken as the
    // requested type.
    const char* order_type;
    std::string comment;
    std::string type;
  };
  PaymentInstruction own = testing::WithinBankEURPayment();
  // Giving both parties the same tax ID is the only change, and it turns a transfer within the
  // bank into one between own accounts.
  own.Creditor.TaxID = own.Debtor.TaxID;
  // The last two cases use a foreign USD payment so that the national result can't come from
  // classifying it: a type that isn't recognised, or lacks the "myg:" prefix, falls to the
  // national variant.
  const Case cases[] = {
      {"classified: other bank in GEL", testing::DomesticGELPayment(), "",
       "TBC Bank Specification: TransferToOtherBankNationalCurrencyPaymentOrderIo (GEL Montran ATS)",
       "myg:TransferToOtherBankNationalCurrencyPaymentOrderIo"},
      {"classified: both at TBC", testing::WithinBankEURPayment(), "",
       "TBC Bank Specification: myg:TransferWithinBankPaymentOrderIo", "myg:TransferWithinBankPaymentOrderIo"},
      {"classified: own accounts", own, "", "TBC Bank Specification: myg:TransferBetweenOwnAccountsPaymentOrderIo",
       "myg:TransferBetweenOwnAccountsPaymentOrderIo"},
      {"unlisted type is national", testing::ForeignUSDPayment(), "myg:SomethingElse",
       "TBC Bank Specification: TransferToOtherBankNationalCurrencyPaymentOrderIo (GEL Montran ATS)",
       "myg:TransferToOtherBankNationalCurrencyPaymentOrderIo"},
      {"prefix required", testing::ForeignUSDPayment(), "TransferToOtherBankForeignCurrencyPaymentOrderIo",
       "TBC Bank Specification: TransferToOtherBankNationalCurrencyPaymentOrderIo (GEL Montran ATS)",
       "myg:TransferToOtherBankNationalCurrencyPaymentOrderIo"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PaymentInstruction p = c.payment;
    p.TBCOrderType = c.order_type;
    const std::string doc = build(p);
    // The comment and the opening tag are matched as one fragment, so they must agree on the
    // variant and stand on adjacent lines.
    EXPECT_TRUE(support::Contains(doc, "         <!-- " + c.comment +
                                           " -->\n"
                                           "         <myg:singlePaymentOrder xsi:type=\"" +
                                           c.type + "\">\n"))
        << doc;
  }
}

TEST_F(PaymentOrder, DocumentNumberDefaultsTo1001) {
  // Zero and negative numbers count as not given, and 1 is the smallest number kept.
  const std::pair<int64_t, const char*> cases[] = {{0, "1001"}, {-5, "1001"}, {57, "57"}, {1, "1"}};
  for (const auto& [given, written] : cases) {
    PaymentInstruction p = testing::DomesticGELPayment();
    p.DocumentNumber = given;
    EXPECT_THAT(lines(p), Contains(leaf("documentNumber", written))) << given;
  }
}

TEST_F(PaymentOrder, ForeignChargeIsOURForDebtorBorneOnly) {
  // Only the exact text DEBT gives OUR. Lower case or a leading blank is not normalised and ends
  // as SHA, as does an empty bearer.
  const std::pair<const char*, const char*> cases[] = {
      {"DEBT", "OUR"}, {"SHAR", "SHA"}, {"CRED", "SHA"}, {"", "SHA"}, {"debt", "SHA"}, {" DEBT", "SHA"}};
  for (const auto& [bearer, charge] : cases) {
    PaymentInstruction p = testing::ForeignUSDPayment();
    p.ChargeBearer = bearer;
    EXPECT_THAT(lines(p), Contains(leaf("charge", charge))) << bearer;
  }
}

TEST_F(PaymentOrder, ForeignBeneficiaryWithoutLatinNameIsTransliteratedAndCut) {
  PaymentInstruction p = testing::ForeignUSDPayment();
  // The Latin name must be empty here, or the transliteration of the other name would not be
  // reached.
  p.Creditor.NameLatin = "";
  p.Creditor.Name = "შპს " + std::string();
  for (int i = 0; i < 40; ++i) p.Creditor.Name += "ბა";  // BABA...: 80 letters after LLC
  std::string want = "LLC ";
  // "LLC " takes 4 characters and 33 pairs take 66, which makes 70; the uncut name would have 4 +
  // 80 = 84.
  for (int i = 0; i < 33; ++i) want += "BA";  // 70 characters in all
  EXPECT_THAT(lines(p), Contains(leaf("beneficiaryName", want)));

  // No intermediary name: the code alone; no intermediary BIC: neither.
  p.IntermediaryAgt->Name = "";
  auto ls = lines(p);
  EXPECT_THAT(ls, Contains(leaf("intermediaryBankCode", "CITIUS33")));
  EXPECT_FALSE(support::Contains(build(p), "intermediaryBankName"));
  p.IntermediaryAgt->BIC = "";
  p.IntermediaryAgt->Name = "Citibank";
  // The shorter search text covers both the code and the name element, so a name without a BIC
  // must leave neither.
  EXPECT_FALSE(support::Contains(build(p), "intermediaryBank"));
}

TEST_F(PaymentOrder, TreasuryCodeAndTaxpayerFallbacks) {
  PaymentInstruction p = testing::TreasuryPayment();
  p.Registers.TreasuryCode = "";
  p.Creditor.TaxID = "";
  p.UltimateDebtor->TaxID = "";  // a name alone adds no taxpayer
  std::string doc = build(p);
  // With both possible sources empty the code becomes 101001000. Joining the closing tag to that
  // line proves that no taxpayer element follows it.
  EXPECT_TRUE(support::Contains(doc, leaf("treasuryCode", "101001000") + "\n         </myg:singlePaymentOrder>"))
      << doc;

  // The register's treasury code is still empty, so the creditor's tax ID must now take its place
  // ahead of the fixed default.
  p.Creditor.TaxID = "300775511";
  p.UltimateDebtor->TaxID = "01001012345";
  p.UltimateDebtor->Name = std::string(120, 'N');
  auto ls = lines(p);
  EXPECT_THAT(ls, Contains(leaf("treasuryCode", "300775511")));
  EXPECT_THAT(ls, Contains(leaf("taxpayerCode", "01001012345")));
  // The taxpayer name is cut at 100 characters, so 20 of the 120 are dropped.
  EXPECT_THAT(ls, Contains(leaf("taxpayerName", std::string(100, 'N'))));
}

TEST_F(PaymentOrder, NationalOrderDefaultsTheBeneficiaryTaxCodeAndKeepsTheNameAsHeld) {
  PaymentInstruction p = testing::DomesticGELPayment();
  p.Registers.CreditorTaxID = "";
  // The amount is held in hundredths: 1500 is written as 15.00.
  p.Amount = {1500, "USD"};  // a national order is a GEL order whatever the amount says
  auto ls = lines(p);
  EXPECT_THAT(ls, Contains(leaf("beneficiaryTaxCode", "204876543")));
  // The name keeps its own script, unlike in the foreign order; only the ampersand is escaped.
  EXPECT_THAT(ls, Contains(leaf("beneficiaryName", "შპს ბეტა &amp; კო")));
  // Amount and currency sit one level deeper than leaf() indents, so these lines are spelled out.
  EXPECT_THAT(ls, Contains("               <myg:amount>15.00</myg:amount>"));
  EXPECT_THAT(ls, Contains("               <myg:currency>GEL</myg:currency>"));
}

// The user name and nonce come from the settings; the password never does.
TEST_F(PaymentOrder, EnvelopeDeclaresXsiAndTakesConfiguredCredentials) {
  const PaymentInstruction p = testing::WithinBankEURPayment();
  // The builder is called directly because build() always supplies credentials, which would hide
  // the defaults.
  const std::string doc = BuildTBCImportPaymentOrderSOAP(&p, "", "", "");
  // The xsi namespace has to be declared on the envelope because the order element carries an
  // xsi:type attribute.
  EXPECT_TRUE(support::HasPrefix(
      doc,
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
      "xmlns:myg=\"http://dbi.test.invalid/payment-orders\" "
      "xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\" "
      "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n"
      "   <soapenv:Header>\n"
      "      <wsse:Security>\n"
      "         <wsse:UsernameToken>\n"
      "            <wsse:Username>CFGUSERX</wsse:Username>\n"
      "            <wsse:Password>********</wsse:Password>\n"
      "            <wsse:Nonce>424242</wsse:Nonce>\n"));
  EXPECT_TRUE(support::HasSuffix(doc, "   </soapenv:Body>\n</soapenv:Envelope>"));
}

}  // namespace
}  // namespace vel::xmlbuilder
