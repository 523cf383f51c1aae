/*
 * Checks how a raw address and a commercial invoice or contract become one normalized payment. The
 * payment tests mostly start from gelInvoice, change a few fields, pass the documents by pointer
 * to Phase1Normalize and compare what it returns; a null pointer stands for a document that was
 * not supplied. Address confidence is tested on ParseAddress alone and again as the two party
 * scores returned beside the payment. Each test builds its own documents, so none depends on
 * another having run.
 */
#include "phases/normalize.h"

#include <gtest/gtest.h>

#include <string>

#include "support/goformat.h"
#include "support/timestamp.h"

namespace vel::phases {
namespace {

// The tests rely on two oddities here: the spaces round the number must be trimmed away, and the
// lower-case seller BIC must still find its bank's name. The invoice is returned by value, so a
// test can change its copy freely.
CommercialInvoice gelInvoice() {
  CommercialInvoice inv;
  inv.InvoiceNumber = "  INV-2026-0417 ";
  inv.Currency = "GEL";
  inv.TotalAmount = 1180.5;
  inv.BuyerName = "შპს ალფა ტრეიდინგი";
  inv.BuyerTaxID = "405123456";
  inv.BuyerIBAN = "GE43TB7894512300000001";
  inv.BuyerBIC = "TBCBGE22";
  inv.BuyerAddress = "Sanapiro Str 2, 0108 Tbilisi";
  inv.SellerName = "შპს ბეტა";
  inv.SellerTaxID = "204566778";
  inv.SellerIBAN = "GE59BG0000000123456789";
  inv.SellerBIC = "bagage22";
  inv.SellerAddress = "Rustaveli Ave 10, 0108 Tbilisi";
  inv.GoodsDescription = "Office rent, March 2026";
  return inv;
}

TEST(ParseAddress, ConfidenceAddsUpWhatWasFound) {
  struct Case {
    const char* raw;
    const char* hint;
    double confidence;
  };
  // A country hint with no address scores 0.25, and an address that also yields street, postcode
  // and town reaches exactly 1.0.
  const Case cases[] = {
      {"", "", 0},
      {"", "DE", 0.25},
      {"Leopoldstrasse 45, 80802 Munich", "DE", 1.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    ParsedAddress got = ParseAddress(c.raw, c.hint);
    EXPECT_EQ(got.Confidence, c.confidence);
  }
  // Summed in a fixed order, so the last digits are fixed too.
  ParsedAddress partial = ParseAddress("Dubai 45", "AE");
  // The two asserts establish that street and postcode were not found, so the score below is a
  // true partial sum.
  ASSERT_EQ(partial.Address.StreetName, "");
  ASSERT_EQ(partial.Address.PostCode, "");
  // Precision -1 prints the shortest digits that read back as the same double. The double nearest
  // 0.7 would print as 0.7, so adding the same parts in another order could change this text.
  EXPECT_EQ(support::FormatFloat(partial.Confidence, 'g', -1), "0.7000000000000001");
}

TEST(Phase1Normalize, InvoiceGivesPartiesAmountAndDefaults) {
  const CommercialInvoice inv = gelInvoice();
  NormalizedPayment got = Phase1Normalize(&inv, nullptr);
  const domain::PaymentInstruction& p = got.Payment;
  EXPECT_EQ(p.EndToEndID, "INV-2026-0417");
  // Amounts are held in minor units: 1180.5 GEL times 100 is 118050.
  EXPECT_EQ(p.Amount.Minor, 118050);
  EXPECT_EQ(p.Amount.Currency, "GEL");
  EXPECT_EQ(p.Priority, "NORM");
  // gelInvoice sets no date, so the payment is expected to fall on the current UTC day.
  EXPECT_EQ(p.ExecutionDate, support::FormatDate(support::Timestamp::NowUTC()));
  EXPECT_FALSE(p.CreatedAt.IsZero());
  EXPECT_EQ(p.Debtor.Name, inv.BuyerName);
  EXPECT_EQ(p.Debtor.TaxID, "405123456");
  EXPECT_EQ(p.Debtor.Account, inv.BuyerIBAN);
  EXPECT_EQ(p.Creditor.Name, inv.SellerName);
  EXPECT_EQ(p.Creditor.Account, inv.SellerIBAN);
  // Agents named from the BIC directory, the BIC kept as the document wrote it.
  EXPECT_EQ(p.DebtorAgent.Name, "JSC TBC BANK");
  EXPECT_EQ(p.CreditorAgent.BIC, "bagage22");
  EXPECT_EQ(p.CreditorAgent.Name, "JSC BANK OF VOVIZAZ");
  EXPECT_EQ(p.Creditor.Address.TownName, "Tbilisi");
  EXPECT_EQ(p.Creditor.Address.Country, "GE");
  EXPECT_EQ(got.AddressConfCdtr, 1.0);
  EXPECT_EQ(got.AddressConfDbtr, 1.0);
  // The first purpose comes from the remittance text.
  EXPECT_EQ(p.Registers.PurposeCode, "RENT");
  EXPECT_EQ(p.Registers.CategoryPurpose, "SUPP");
}

TEST(Phase1Normalize, RemittanceNamesTheInvoiceOnce) {
  CommercialInvoice inv = gelInvoice();
  EXPECT_EQ(Phase1Normalize(&inv, nullptr).Payment.RawRemittance, "INVOICE INV-2026-0417: Office rent, March 2026");
  // The goods text already contains the trimmed number, so no "INVOICE ...:" prefix is added.
  inv.GoodsDescription = "Furniture as per INV-2026-0417";
  EXPECT_EQ(Phase1Normalize(&inv, nullptr).Payment.RawRemittance, "Furniture as per INV-2026-0417");
  // A number of spaces only trims to nothing and must not produce a prefix with a gap in it.
  inv.InvoiceNumber = " ";
  EXPECT_EQ(Phase1Normalize(&inv, nullptr).Payment.RawRemittance, "Furniture as per INV-2026-0417");
}

TEST(Phase1Normalize, NationalRailOnlyForGELToAVovizaznAddress) {
  struct Case {
    const char* currency;
    const char* seller_address;
    const char* seller_iban;
    const char* rail;
    const char* charges;
  };
  // The second row changes only the currency and the third only the seller's address and IBAN, so
  // each shows that one failed condition is enough to leave the ATS rail and its SLEV charges.
  const Case cases[] = {
      {"GEL", "Rustaveli Ave 10, 0108 Tbilisi", "GE59BG0000000123456789", "ATS", "SLEV"},
      {"EUR", "Rustaveli Ave 10, 0108 Tbilisi", "GE59BG0000000123456789", "SWIFT", "SHAR"},
      {"GEL", "Leopoldstrasse 45, 80802 Munich", "DE89370400440532013000", "SWIFT", "SHAR"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.currency) + " " + c.seller_address);
    CommercialInvoice inv = gelInvoice();
    inv.Currency = c.currency;
    inv.SellerAddress = c.seller_address;
    inv.SellerIBAN = c.seller_iban;
    const domain::PaymentInstruction p = Phase1Normalize(&inv, nullptr).Payment;
    EXPECT_EQ(p.Rail, c.rail);
    EXPECT_EQ(p.ChargeBearer, c.charges);
  }
}

TEST(Phase1Normalize, ContractFillsOnlyWhatTheInvoiceLeftOpen) {
  CommercialContract contract;
  contract.ContractNumber = " CTR-7 ";
  contract.Currency = "EUR";
  contract.TotalAmount = 640;
  contract.ClientName = "Client Ltd";
  contract.ClientIBAN = "GE43TB7894512300000001";
  contract.VendorName = "Bavaria Maschinenbau GmbH";
  contract.VendorBIC = "DEUTDEMM";
  contract.VendorAddress = "Leopoldstrasse 45";
  contract.GoodsDescription = "Milling machine service";

  // Alone, the contract supplies everything; without a vendor account the
  // vendor bank's country is the address hint.
  NormalizedPayment alone = Phase1Normalize(nullptr, &contract);
  EXPECT_EQ(alone.Payment.EndToEndID, "CTR-7");
  EXPECT_EQ(alone.Payment.Amount.Minor, 64000);
  EXPECT_EQ(alone.Payment.Amount.Currency, "EUR");
  EXPECT_EQ(alone.Payment.Debtor.Name, "Client Ltd");
  EXPECT_EQ(alone.Payment.Creditor.Name, "Bavaria Maschinenbau GmbH");
  EXPECT_EQ(alone.Payment.CreditorAgent.Name, "DEUTSCHE BANK AG");
  // The address names no country; DE is read from the fifth and sixth letters of DEUTDEMM.
  EXPECT_EQ(alone.Payment.Creditor.Address.Country, "DE");
  EXPECT_EQ(alone.Payment.RawRemittance, "Milling machine service");

  // Beside an invoice with a zero total and no seller, the contract gives
  // the amount and the creditor but not the number, debtor or goods.
  CommercialInvoice inv = gelInvoice();
  // A zero total counts as left open. The currency is taken along with the amount, so 64000 is
  // read as EUR and never paired with the invoice's GEL.
  inv.TotalAmount = 0;
  // An empty name hands over the creditor's bank too: the invoice still carries its own seller
  // BIC, yet DEUTDEMM is expected below.
  inv.SellerName = "";
  NormalizedPayment both = Phase1Normalize(&inv, &contract);
  EXPECT_EQ(both.Payment.EndToEndID, "INV-2026-0417");
  EXPECT_EQ(both.Payment.Amount.Minor, 64000);
  EXPECT_EQ(both.Payment.Amount.Currency, "EUR");
  EXPECT_EQ(both.Payment.Debtor.Name, inv.BuyerName);
  EXPECT_EQ(both.Payment.Creditor.Name, "Bavaria Maschinenbau GmbH");
  EXPECT_EQ(both.Payment.CreditorAgent.BIC, "DEUTDEMM");
  EXPECT_EQ(both.Payment.RawRemittance, "INVOICE INV-2026-0417: Office rent, March 2026");
}

TEST(Phase1Normalize, NoDocumentGivesAnEmptyPaymentOnTheSWIFTRail) {
  NormalizedPayment got = Phase1Normalize(nullptr, nullptr);
  EXPECT_EQ(got.Payment.Rail, "SWIFT");
  EXPECT_EQ(got.Payment.ChargeBearer, "SHAR");
  EXPECT_EQ(got.Payment.Amount.Minor, 0);
  EXPECT_EQ(got.AddressConfDbtr, 0);
  EXPECT_EQ(got.AddressConfCdtr, 0);
}

}  // namespace
}  // namespace vel::phases
