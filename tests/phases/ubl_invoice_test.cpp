/*
 * Checks the UBL invoice written from a payment instruction, as text and against the schema.
 * build() makes the document and validates it, so nearly every case here is also a schema check.
 * Two complete invoices are compared with golden files; the other tests change a few fields of a
 * fixture payment and look for the lines or fragments that should follow. They cover the VAT
 * split, the fallbacks for missing values, and which elements disappear when their source is
 * empty.
 */
#include "phases/ubl_invoice.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fixtures/builder_payments.h"
#include "fixtures/golden_file.h"
#include "support/strings.h"
#include "support/timestamp.h"
#include "xml_check.h"

namespace vel::phases {
namespace {

using ::testing::Contains;
using domain::PaymentInstruction;

// Uses EXPECT and not ASSERT because gtest's ASSERT macros need a function returning void. After a
// schema error the document is still returned, and the caller's own checks run as well.
std::string build(const PaymentInstruction& p) {
  std::string doc = BuildVovizaznUBLInvoiceFromPayment(&p);
  EXPECT_EQ(testing::XSDValidationError(testing::kUBLInvoiceSchema, doc), "");
  return doc;
}

// Lines keep their indentation, so matching a whole line also fixes the depth of an element and
// tells apart equal names at different levels.
std::vector<std::string> lines(const std::string& doc) { return support::Split(doc, "\n"); }

TEST(BuildVovizaznUBLInvoiceFromPayment, GoldenInvoices) {
  struct Case {
    const char* golden;
    PaymentInstruction payment;
  };
  const Case cases[] = {
      {"ubl_domestic_gel.xml", testing::DomesticGELPayment()},
      {"ubl_foreign_usd.xml", testing::ForeignUSDPayment()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string doc = build(c.payment);
    testing::ExpectMatchesGolden(doc, c.golden);
    // The text stops at the closing tag, with no line feed after it.
    EXPECT_TRUE(support::HasSuffix(doc, "\n</Invoice>"));
  }
}

TEST(BuildVovizaznUBLInvoiceFromPayment, AbsentInstructionGivesEmptyText) {
  EXPECT_EQ(BuildVovizaznUBLInvoiceFromPayment(nullptr), "");
}

// The amount includes VAT: the standard 18 % is taken out of it, and net and
// tax are each rounded to cents on their own.
TEST(BuildVovizaznUBLInvoiceFromPayment, VATCategoryAndAmounts) {
  struct Case {
    const char* what;
    int64_t minor;
    const char* currency;
    const char* creditor_country;
    const char* treasury_code;
    const char* category;
    const char* percent;
    const char* net;
    const char* tax;
    const char* gross;
  };
  // VAT is taken out only when the currency is GEL or empty, the creditor's country is exactly GE
  // and there is no treasury code; otherwise the category is Z and net equals gross. For 10000 the
  // net is 100 / 1.18 = 84.745..., written 84.75, and the tax 15.254... is written 15.25. For a
  // single tetri the net of 0.0084... rounds up to 0.01 and the tax of 0.0015... down to 0.00. KWD
  // counts three minor digits, so 1180000 is 1180.
  const Case cases[] = {
      {"standard", 118000, "GEL", "GE", "", "S", "18.00", "1000.00", "180.00", "1180.00"},
      {"rounded apart", 10000, "GEL", "GE", "", "S", "18.00", "84.75", "15.25", "100.00"},
      {"one tetri", 1, "GEL", "GE", "", "S", "18.00", "0.01", "0.00", "0.01"},
      {"EUR", 118000, "EUR", "GE", "", "Z", "0.00", "1180.00", "0.00", "1180.00"},
      {"creditor abroad", 118000, "GEL", "TR", "", "Z", "0.00", "1180.00", "0.00", "1180.00"},
      {"lower-case country", 118000, "GEL", "ge", "", "Z", "0.00", "1180.00", "0.00", "1180.00"},
      {"budget payment", 118000, "GEL", "GE", "101001000", "Z", "0.00", "1180.00", "0.00", "1180.00"},
      {"empty currency is GEL", 118000, "", "GE", "", "S", "18.00", "1000.00", "180.00", "1180.00"},
      {"three minor digits", 1180000, "KWD", "GE", "", "Z", "0.00", "1180.00", "0.00", "1180.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each row starts from a fresh fixture, so the changes of one case cannot leak into the next.
    PaymentInstruction p = testing::DomesticGELPayment();
    p.Amount = {c.minor, c.currency};
    p.Creditor.Address.Country = c.creditor_country;
    p.Registers.TreasuryCode = c.treasury_code;
    const std::string doc = build(p);
    const auto ls = lines(doc);
    // An empty currency must come out as GEL in the document currency and in every currencyID
    // alike.
    const std::string ccy = *c.currency ? c.currency : "GEL";
    auto amount = [&](const char* indent, const char* element, const char* value) {
      return std::string(indent) + "<" + element + " currencyID=\"" + ccy + "\">" + value + "</" + element + ">";
    };
    EXPECT_THAT(ls, Contains("  <cbc:DocumentCurrencyCode>" + ccy + "</cbc:DocumentCurrencyCode>"));
    // TaxAmount occurs at two depths, so the number of leading spaces decides which one is
    // matched: four here, six for the one beside TaxableAmount.
    EXPECT_THAT(ls, Contains(amount("    ", "cbc:TaxAmount", c.tax)));
    EXPECT_THAT(ls, Contains(amount("      ", "cbc:TaxableAmount", c.net)));
    EXPECT_THAT(ls, Contains(amount("      ", "cbc:TaxAmount", c.tax)));
    EXPECT_THAT(ls, Contains(amount("    ", "cbc:LineExtensionAmount", c.net)));
    EXPECT_THAT(ls, Contains(amount("    ", "cbc:TaxExclusiveAmount", c.net)));
    EXPECT_THAT(ls, Contains(amount("    ", "cbc:TaxInclusiveAmount", c.gross)));
    EXPECT_THAT(ls, Contains(amount("    ", "cbc:PayableAmount", c.gross)));
    EXPECT_THAT(ls, Contains(amount("      ", "cbc:PriceAmount", c.net)));
    const std::string category = std::string("<cbc:ID>") + c.category + "</cbc:ID>\n";
    const std::string percent = std::string("<cbc:Percent>") + c.percent + "</cbc:Percent>\n";
    // The category and rate are written twice under different element names, and the two places
    // have to agree.
    EXPECT_TRUE(support::Contains(doc, "<cac:TaxCategory>\n        " + category + "        " + percent));
    EXPECT_TRUE(support::Contains(doc, "<cac:ClassifiedTaxCategory>\n        " + category + "        " + percent));
  }
}

TEST(BuildVovizaznUBLInvoiceFromPayment, IdentifierAndDateFallbacks) {
  PaymentInstruction p = testing::DomesticGELPayment();
  p.EndToEndID = "";
  p.ExecutionDate = "";
  const std::string today = support::FormatDate(support::Timestamp::NowUTC());
  // The invoice still gets a number when the end-to-end identifier is missing, but PaymentID stays
  // an empty element and does not borrow that number. The empty execution date is replaced by the
  // current UTC date.
  const auto ls = lines(build(p));
  EXPECT_THAT(ls, Contains("  <cbc:ID>MSG-20261215-000001</cbc:ID>"));
  EXPECT_THAT(ls, Contains("    <cbc:PaymentID></cbc:PaymentID>"));
  EXPECT_THAT(ls, Contains("  <cbc:IssueDate>" + today + "</cbc:IssueDate>"));
}

TEST(BuildVovizaznUBLInvoiceFromPayment, TaxSchemesFollowTheRegisters) {
  PaymentInstruction p = testing::DomesticGELPayment();
  const std::string doc = build(p);
  // The two blocks have the same shape but different schemes: VAT for one number, RS.GE-TIN for
  // the other.
  EXPECT_TRUE(support::Contains(doc,
                                "      <cac:PartyTaxScheme>\n"
                                "        <cbc:CompanyID>204566778</cbc:CompanyID>\n"
                                "        <cac:TaxScheme><cbc:ID>VAT</cbc:ID></cac:TaxScheme>\n"
                                "      </cac:PartyTaxScheme>\n"));
  EXPECT_TRUE(support::Contains(doc,
                                "      <cac:PartyTaxScheme>\n"
                                "        <cbc:CompanyID>GE-405123456</cbc:CompanyID>\n"
                                "        <cac:TaxScheme><cbc:ID>RS.GE-TIN</cbc:ID></cac:TaxScheme>\n"
                                "      </cac:PartyTaxScheme>\n"));

  // Without the register numbers the whole block goes, so no empty CompanyID is left behind.
  p.Registers.CreditorTaxID = "";
  p.Registers.DebtorTaxID = "";
  EXPECT_FALSE(support::Contains(build(p), "PartyTaxScheme"));
}

TEST(BuildVovizaznUBLInvoiceFromPayment, LineDescriptionFallsBackAndIsEscaped) {
  struct Case {
    const char* clean;
    const char* raw;
    const char* description;
  };
  // The cleaned remittance comes first, then the raw one with its outer blanks trimmed, then a
  // fixed phrase. Apostrophes are escaped as well as ampersands and angle brackets.
  const Case cases[] = {
      {"Goods & <services>", "raw", "Goods &amp; &lt;services&gt;"},
      {"", "  Raw 'remittance' ", "Raw &apos;remittance&apos;"},
      {"", "", "Commercial Settlement"},
  };
  for (const auto& c : cases) {
    PaymentInstruction p = testing::DomesticGELPayment();
    p.Registers.CleanRemittance = c.clean;
    p.RawRemittance = c.raw;
    EXPECT_THAT(lines(build(p)), Contains(std::string("      <cbc:Description>") + c.description + "</cbc:Description>"));
  }
}

TEST(BuildVovizaznUBLInvoiceFromPayment, CustomerIsAlwaysInGEAndEmptyAddressPartsAreLeftOut) {
  PaymentInstruction p = testing::ForeignUSDPayment();
  p.Debtor.Address = {};
  p.Debtor.Address.Country = "DE";
  p.Creditor.Address = {};
  // An empty BIC removes the whole branch element, not just its identifier.
  p.CreditorAgent.BIC = "";
  const std::string doc = build(p);
  // Supplier: only the (empty) country; customer: GE whatever its address says.
  EXPECT_TRUE(support::Contains(doc,
                                "      <cac:PostalAddress>\n"
                                "        <cac:Country>\n"
                                "          <cbc:IdentificationCode></cbc:IdentificationCode>\n"));
  // Country follows directly on the opening of PostalAddress in both fragments, which shows that
  // no street, town or post code element was written before it.
  EXPECT_TRUE(support::Contains(doc,
                                "      <cac:PostalAddress>\n"
                                "        <cac:Country>\n"
                                "          <cbc:IdentificationCode>GE</cbc:IdentificationCode>\n"));
  EXPECT_FALSE(support::Contains(doc, "FinancialInstitutionBranch"));
}

}  // namespace
}  // namespace vel::phases
