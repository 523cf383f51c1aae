/*
 * Checks the reading of free invoice text, first by its building blocks and then as a whole. The
 * blocks parse numbers, split the text into seller, buyer and purpose, take party details from a
 * section, and collect IBANs and BICs. parseFreeTextInvoiceIntoPayment yields the payment, the
 * list of extracted fields and a confidence for each address. What the text does not say about the
 * payer comes from the installed test profile, so several expected values appear in no input here.
 */
#include "phases/invoice_parser.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/test_settings.h"
#include "phases/sample_documents.h"

namespace vel::phases {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

class InvoiceParserTest : public ::testing::Test {
 protected:
  // Supplies the payer profile that the whole-invoice tests compare against. Tests declared with
  // plain TEST run without it and cover functions that work on their text alone.
  void SetUp() override { testing::InstallTestSettings(); }
};

// With both marks present, the later one is the decimal mark. A lone comma is decimal in
// "23600,00" but separates thousands in "64,800", where three digits follow. Text that is no
// number, overflows or reads as "nan" gives 0, so callers can't tell these from a real zero.
TEST(ParseCleanFloat, EitherDecimalMarkAndThousandsSeparators) {
  const std::pair<const char*, double> cases[] = {
      {"64,800.00", 64800},  {"64.800,00", 64800}, {"23600,00", 23600}, {"64,800", 64800},
      {"1 234 567,89", 1234567.89}, {"1'234.56", 1234.56}, {" 12.5 ", 12.5}, {"", 0}, {"abc", 0}, {"1e400", 0}, {"nan", 0},
  };
  for (const auto& [text, want] : cases) {
    EXPECT_DOUBLE_EQ(parseCleanFloat(text), want) << text;
  }
}

TEST_F(InvoiceParserTest, AmountAndCurrency) {
  struct Case {
    const char* text;
    int64_t minor;  // 0: no amount
    const char* currency;
  };
  // An amount needs exactly two decimals. After a label such as Total either decimal mark will do;
  // without one, the currency has to stand beside the number and the decimal mark has to be a
  // point. EUR is assumed only when an amount was found, which is why the refused cases expect an
  // empty currency.
  const Case cases[] = {
      {"Amount Due: EUR 64,800.00", 6480000, "EUR"},
      {"თანხა: 23600.00 GEL", 2360000, "GEL"},
      {"total amount = 99,50", 9950, "EUR"},  // no currency named
      {"payable: 500 USD", 0, ""},            // no decimals
      {"Total: 1.234,56 EUR", 123456, "EUR"},
      {"Итого: 1'234.56 CHF", 123456, "CHF"},
      {"Total: 1.234 EUR", 0, ""},            // not two decimals: not an amount
      {"Bank charges 1.234,56 EUR", 0, ""},   // no label, comma decimal
      {"We ask for USD 1,250.00 by Friday", 125000, "USD"},
      {"Please transfer 310.40 GBP", 31040, "GBP"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const ParsedInvoice parsed = parseFreeTextInvoiceIntoPayment(c.text);
    EXPECT_EQ(parsed.Instruction.Amount.Minor, c.minor);
    EXPECT_EQ(parsed.Instruction.Amount.Currency, c.currency);
  }
}

// The seller words have to be tried before the buyer words, since the Georgian word for seller
// contains the one for buyer. A header line switches the section and is not itself kept, and text
// before the first header belongs to none.
TEST(SplitInvoiceSections, HeadersKeywordsAndPurpose) {
  const InvoiceSections s = splitInvoiceSections(
      "Invoice 12\n"
      "გამყიდველი / Seller\n"  // holds the word for buyer too
      "Alpha LLC\n"
      "\n"
      "Taxpayer details\n"  // contains PAYER
      "Beta LLC\n"
      "Description: consulting\n"
      "  March 2024  \n"
      "Supplier\n"
      "Second line\n");
  // The later "Supplier" header reopens the seller section, so its line is appended and does not
  // replace the earlier one.
  EXPECT_EQ(s.Seller, "Alpha LLC\nSecond line");
  EXPECT_EQ(s.Buyer, "Beta LLC");
  // Lines after "Description:" continue the purpose until the next header; they are trimmed and
  // joined by a blank.
  EXPECT_EQ(s.Purpose, "consulting March 2024");
}

TEST(ExtractPartyDetailsFromSection, NameAddressAndSkippedDetails) {
  // The IBAN line comes first on purpose: it must not be taken for the name. The unlabelled
  // Georgian street line would serve as the address if no labelled one followed.
  PartyDetails p = extractPartyDetailsFromSection(
      "IBAN: GE29NB0000000101904917\nName: Alpha Trading LLC\nრუსთაველის გამზირი 12, თბილისი\n"
      "ს/კ 205334871\nAddress: Chavchavadze Ave 5, Tbilisi");
  EXPECT_EQ(p.Name, "Alpha Trading LLC");
  EXPECT_EQ(p.Address, "Chavchavadze Ave 5, Tbilisi");  // the explicit line overrides
  EXPECT_EQ(p.TaxID, "205334871");

  // Bank and tax lines alone must leave name and address empty and not fill them with the nearest
  // text.
  p = extractPartyDetailsFromSection("SWIFT: TBCBGE22\nBank: TBC\nTax ID 205334871");
  EXPECT_EQ(p.Name, "");
  EXPECT_EQ(p.Address, "");
}

TEST_F(InvoiceParserTest, IBANCollection) {
  // A valid IBAN in print form, the same with one check digit wrong, and a
  // hyphenated one glued to a word (not collected: a letter precedes it).
  EXPECT_THAT(collectValidIBANs("pay to GE29 NB00 0000 0101 9049 17 or GE28NB0000000101904917"),
              ElementsAre("GE29NB0000000101904917"));
  // Hyphens are removed like blanks, and the second spelling of the same account is not listed
  // again.
  EXPECT_THAT(collectValidIBANs("DE70-5004-0000-0642-8715-30, again DE70500400000642871530; xGE29NB0000000101904917"),
              ElementsAre("DE70500400000642871530"));
  EXPECT_THAT(collectValidIBANs("short GE29"), IsEmpty());
}

TEST_F(InvoiceParserTest, TwoIBANsWithoutHeaders) {
  // Without headers the order decides: the first IBAN is the creditor's, and a second one is the
  // debtor's only if it is Georgian.
  ParsedInvoice p = parseFreeTextInvoiceIntoPayment("DE70500400000642871530 then GE29NB0000000101904917");
  EXPECT_EQ(p.Instruction.Creditor.Account, "DE70500400000642871530");
  EXPECT_EQ(p.Instruction.Debtor.Account, "GE29NB0000000101904917");
  EXPECT_THAT(p.ExtractedFields, Contains("Debtor.IBAN:GE29NB0000000101904917"));

  // A foreign second IBAN is not taken for the payer's: the profile stays.
  p = parseFreeTextInvoiceIntoPayment("GE29NB0000000101904917 then DE70500400000642871530");
  EXPECT_EQ(p.Instruction.Creditor.Account, "GE29NB0000000101904917");
  EXPECT_EQ(p.Instruction.Debtor.Account, "GE63TB7700000000012345");
}

// The labelled ABCDXX12 is dropped because XX, its fifth and sixth characters, is no country.
// Results are in capitals whatever the input. Without a label, ordinary words of eight capitals
// such as CONTRACT have the shape of a BIC, which is why the directory has to confirm them.
TEST_F(InvoiceParserTest, BICCollection) {
  // Labelled: any case, real country code. Bare: only what the directory knows.
  EXPECT_THAT(collectPlausibleBICs("BIC: cobadeff and swift code - BAGAGE22XXX, bic: ABCDXX12"),
              ElementsAre("COBADEFF", "BAGAGE22XXX"));
  EXPECT_THAT(collectPlausibleBICs("ABCDEFGH TBCBGE22 CONTRACT"), ElementsAre("TBCBGE22"));
  EXPECT_THAT(collectPlausibleBICs("PURPOSES ACCOUNTS"), IsEmpty());
}

TEST_F(InvoiceParserTest, SellerAndBuyerFillCreditorAndDebtor) {
  // The full stop and the carriage return after the invoice number must not end up in the
  // reference. The buyer's name has no label, and its address follows the IBAN, so neither may
  // depend on a fixed order of lines.
  const ParsedInvoice p = parseFreeTextInvoiceIntoPayment(
      "Invoice No: INV-2024/77.\r\n"
      "Total: GEL 1,180.00\r\n"
      "SELLER\r\n"
      "Name: Alpha Trading LLC\r\n"
      "ს/კ 205334871\r\n"
      "Address: 12 Rustaveli Ave, Tbilisi 0108, Georgia\r\n"
      "IBAN: GE29 NB00 0000 0101 9049 17\r\n"
      "BIC: BAGAGE22\r\n"
      "BUYER\r\n"
      "Beta Logistics LLC\r\n"
      "IBAN: GE76TB4400000060218753\r\n"
      "Address: 5 Chavchavadze Ave, Kutaisi\r\n");
  const domain::PaymentInstruction& inst = p.Instruction;
  EXPECT_EQ(inst.EndToEndID, "INV-2024/77");
  EXPECT_EQ(inst.Creditor.Name, "Alpha Trading LLC");
  EXPECT_EQ(inst.Creditor.TaxID, "205334871");
  EXPECT_EQ(inst.Creditor.Account, "GE29NB0000000101904917");
  EXPECT_EQ(inst.CreditorAgent.BIC, "BAGAGE22");
  EXPECT_FALSE(inst.CreditorAgent.Name.empty());  // from the BIC directory
  EXPECT_EQ(inst.Creditor.Address.Country, "GE");
  EXPECT_EQ(inst.Creditor.Address.TownName, "Tbilisi");
  EXPECT_EQ(inst.Debtor.Name, "Beta Logistics LLC");
  EXPECT_EQ(inst.Debtor.Account, "GE76TB4400000060218753");
  EXPECT_EQ(inst.Debtor.TaxID, "204566978");  // the profile's: the buyer names none
  EXPECT_EQ(inst.Debtor.Address.TownName, "Kutaisi");
  EXPECT_GT(p.AddressConfCdtr, 0.8);
  // The invoice gives no description, so the remittance text is made from its number.
  EXPECT_EQ(inst.RawRemittance, "PAYMENT ACCORDING TO INVOICE INV-2024/77");
  EXPECT_EQ(inst.Rail, "ATS");
  EXPECT_EQ(inst.ChargeBearer, "SLEV");
  // The order is part of the check. The purpose code is taken from the result itself, so this only
  // shows that the list and the payment agree on it.
  EXPECT_THAT(p.ExtractedFields,
              ElementsAre("InvoiceNumber:INV-2024/77", "Amount:1180.00 GEL", "Creditor.IBAN:GE29NB0000000101904917",
                          "Debtor.IBAN:GE76TB4400000060218753", "Creditor.BIC:BAGAGE22",
                          "Creditor.Name:Alpha Trading LLC", "Debtor.Name:Beta Logistics LLC",
                          "Creditor.PMPGAddress:GE/Tbilisi", "Debtor.PMPGAddress:GE/Kutaisi",
                          "PurposeCode:" + inst.Registers.PurposeCode));
}

TEST_F(InvoiceParserTest, WithoutABuyerThePayerProfileStays) {
  // The description is used as the remittance text as it stands, and there is neither an amount
  // nor a buyer section.
  const ParsedInvoice p = parseFreeTextInvoiceIntoPayment("SELLER\nAlpha LLC\nTbilisi\nDescription: rent");
  const domain::PaymentInstruction& inst = p.Instruction;
  EXPECT_EQ(inst.Debtor.Name, "Test Payer LLC");
  EXPECT_EQ(inst.Debtor.Address.StreetName, "Sanapiro Str");
  EXPECT_EQ(inst.Debtor.Address.PostCode, "0108");
  EXPECT_DOUBLE_EQ(p.AddressConfDbtr, 0.25);  // the town-less parse still reports its figure
  EXPECT_EQ(inst.RawRemittance, "rent");
  EXPECT_EQ(inst.Amount.Minor, 0);
  EXPECT_EQ(inst.Rail, "SWIFT");  // no GEL amount
}

TEST_F(InvoiceParserTest, BuyerBankUnknownToTheDirectoryDropsTheProfileBankName) {
  // The label and the real country code GE are enough for this BIC to be accepted. The profile's
  // bank name has to go with the profile's BIC, or the payment would name one bank and carry the
  // code of another.
  const ParsedInvoice p = parseFreeTextInvoiceIntoPayment("BUYER\nGamma LLC\nBIC: ZZZZGE22\n");
  EXPECT_EQ(p.Instruction.DebtorAgent.BIC, "ZZZZGE22");
  EXPECT_EQ(p.Instruction.DebtorAgent.Name, "");
}

TEST_F(InvoiceParserTest, SampleInvoicesReadCompletely) {
  // The German sample is payable in EUR and goes by SWIFT, while the Georgian one below is in GEL
  // and goes by ATS.
  ParsedInvoice de = parseFreeTextInvoiceIntoPayment(SampleTexts().at("RAW_INV_DE"));
  EXPECT_EQ(de.Instruction.Amount.Minor, 6480000);
  EXPECT_EQ(de.Instruction.Amount.Currency, "EUR");
  const domain::PostalAddress& seller = de.Instruction.Creditor.Address;
  EXPECT_EQ(seller.Country, "DE");
  EXPECT_EQ(seller.TownName, "Mannheim");
  EXPECT_EQ(seller.StreetName, "Hafenstrasse");
  EXPECT_EQ(seller.Building, "12");
  EXPECT_EQ(seller.PostCode, "68159");
  // Full confidence goes with an address in which country, town, street, building and post code
  // were all found.
  EXPECT_DOUBLE_EQ(de.AddressConfCdtr, 1.0);
  EXPECT_EQ(de.Instruction.Debtor.TaxID, "405612874");
  EXPECT_EQ(de.Instruction.Debtor.Address.TownName, "Tbilisi");
  EXPECT_EQ(de.Instruction.Rail, "SWIFT");

  ParsedInvoice ge = parseFreeTextInvoiceIntoPayment(SampleTexts().at("RAW_INV_GE"));
  EXPECT_EQ(ge.Instruction.EndToEndID, "GE-2024-0311");
  EXPECT_EQ(ge.Instruction.Amount.Minor, 2360000);
  EXPECT_EQ(ge.Instruction.Creditor.Account, "GE40BG0000000583104726");
  EXPECT_EQ(ge.Instruction.Debtor.Account, "GE76TB4400000060218753");
  EXPECT_EQ(ge.Instruction.Rail, "ATS");
}

}  // namespace
}  // namespace vel::phases
