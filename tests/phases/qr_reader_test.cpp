/*
 * Feeds scanned QR texts to tryParseQRCodePayload and checks the payment instruction that comes
 * back. Three formats are covered: the line-based BCD form, payment links with a query string, and
 * the bar-separated ST00012 form. For each, the tests look at the values taken from the text, the
 * defaults that fill what the text leaves out, and the list of fields reported as extracted. The
 * last two tests exercise the unescaping and query splitting helpers directly.
 */
#include "phases/qr_reader.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/test_settings.h"
#include "phases/url_query.h"

namespace vel::phases {
namespace {

using ::testing::ElementsAre;

class QRReaderTest : public ::testing::Test {
 protected:
  // gtest calls this before each TEST_F, so the settings are in place before any payload is read.
  void SetUp() override { testing::InstallTestSettings(); }
};

// None of the payloads read here names a payer, so these values have to be filled in from outside
// the text.
void expectDefaultPayer(const domain::PaymentInstruction& inst) {
  EXPECT_EQ(inst.Debtor.Name, "Test Payer LLC");
  EXPECT_EQ(inst.Debtor.TaxID, "204566978");
  EXPECT_EQ(inst.Debtor.Account, "GE63TB7700000000012345");
  EXPECT_EQ(inst.Debtor.Address.StreetName, "Sanapiro Str");
  EXPECT_EQ(inst.Debtor.Address.TownName, "Tbilisi");
  EXPECT_EQ(inst.DebtorAgent.BIC, "TBCBGE22");
  EXPECT_EQ(inst.DebtorAgent.Name, "JSC TBC Bank");
}

TEST_F(QRReaderTest, EPCWithKnownBankTakesTheDirectoryTown) {
  // Leading blanks, CRLF line ends and the spaces inside the IBAN are all tolerated; the account
  // below is expected without them.
  const QRCodeRead read = tryParseQRCodePayload(
      "  BCD\r\n002\r\n1\r\nSCT\r\nDEUTDEMM\r\nAlpenwerk Maschinen GmbH\r\nDE44 5001 0517 5407 3249 31\r\n"
      "EUR64800.00\r\nGDDS\r\nRF18-2024-117\r\nInvoice 2024-117 spare parts\n");
  ASSERT_TRUE(read.Recognised);
  EXPECT_EQ(read.SourceFormat, "QR_EPC_SEPA");
  // The first entry names the format and the rest follow the reader's own order, not the
  // payload's: the BIC stands on an earlier line than the name and IBAN but is listed after them.
  // The end-to-end reference is read yet not listed.
  EXPECT_THAT(read.ExtractedFields, ElementsAre("QR:EPC_BCD", "Creditor.Name", "Creditor.IBAN", "Creditor.BIC",
                                                "Amount", "Currency", "PurposeCode", "Remittance"));
  const auto& inst = *read.Instruction;
  EXPECT_EQ(inst.Amount.Minor, 6480000);
  EXPECT_EQ(inst.Amount.Currency, "EUR");
  EXPECT_EQ(inst.EndToEndID, "RF18-2024-117");
  EXPECT_EQ(inst.Rail, "SWIFT");
  EXPECT_EQ(inst.ChargeBearer, "SHAR");
  EXPECT_EQ(inst.Creditor.Name, "Alpenwerk Maschinen GmbH");
  EXPECT_EQ(inst.Creditor.Account, "DE44500105175407324931");
  EXPECT_EQ(inst.CreditorAgent.BIC, "DEUTDEMM");
  EXPECT_EQ(inst.CreditorAgent.Name, "DEUTSCHE BANK AG");
  EXPECT_EQ(inst.Creditor.Address.Country, "DE");
  EXPECT_EQ(inst.Creditor.Address.TownName, "Munich");
  EXPECT_EQ(inst.RawRemittance, "Invoice 2024-117 spare parts");
  EXPECT_EQ(inst.Registers.PurposeCode, "GDDS");
  expectDefaultPayer(inst);
}

TEST_F(QRReaderTest, EPCWithSevenLinesFallsBackEverywhere) {
  // Seven lines are the fewest that are recognised, and they end at the IBAN. Amount, purpose,
  // reference and remittance are therefore all absent, and the payload is still accepted.
  const QRCodeRead read = tryParseQRCodePayload("BCD\n002\n1\nSCT\nZZZZATWW\nHofer KG\nAT611904300234573201");
  ASSERT_TRUE(read.Recognised);
  const auto& inst = *read.Instruction;
  EXPECT_EQ(inst.Amount.Minor, 0);
  EXPECT_EQ(inst.Amount.Currency, "EUR");
  EXPECT_EQ(inst.EndToEndID, "EPC-QR-001");
  EXPECT_EQ(inst.Creditor.Address.Country, "AT");  // from the IBAN; the BIC is unknown
  EXPECT_EQ(inst.Creditor.Address.TownName, "Munich");
  EXPECT_EQ(inst.CreditorAgent.Name, "");
  EXPECT_EQ(inst.RawRemittance, "");
}

TEST_F(QRReaderTest, EPCReferenceStandsInForMissingRemittance) {
  // The empty fifth and ninth lines, BIC and purpose, still hold their places; dropping them would
  // shift the name, account and reference.
  const QRCodeRead read = tryParseQRCodePayload("BCD\n002\n1\nSCT\n\nX\nDE44500105175407324931\nEUR1\n\nREF-9\n");
  EXPECT_EQ(read.Instruction->RawRemittance, "REF-9");
  EXPECT_EQ(read.Instruction->EndToEndID, "REF-9");
}

TEST_F(QRReaderTest, EPCAmountLine) {
  struct Case {
    const char* line;
    int64_t minor;
    const char* currency;
  };
  // A comma works as the decimal point, and missing digits are filled up: 12.5 becomes 1250 and 7
  // becomes 700. More digits than the currency has give zero instead of rounding, even when the
  // extra ones are zeros; OMR has three, so 1.234 is 1234 there but 0 in USD. The currency
  // survives an unreadable amount.
  const Case cases[] = {
      {"EUR12.5", 1250, "EUR"},     {"EUR 12,50", 1250, "EUR"}, {"USD1.234", 0, "USD"},
      {"OMR1.234", 1234, "OMR"},    {"eur12.50", 0, "EUR"},     {"EUR12 50", 0, "EUR"},
      {"EUR12.5000", 0, "EUR"},     {"EUR", 0, "EUR"},          {"CHF 7", 700, "CHF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    const QRCodeRead read =
        tryParseQRCodePayload(std::string("BCD\n002\n1\nSCT\n\nX\nDE44500105175407324931\n") + c.line + "\n");
    ASSERT_TRUE(read.Recognised);
    EXPECT_EQ(read.Instruction->Amount.Minor, c.minor);
    EXPECT_EQ(read.Instruction->Amount.Currency, c.currency);
  }
}

TEST_F(QRReaderTest, Recognition) {
  struct Case {
    const char* text;
    const char* format;  // "" when not recognised
  };
  // The BCD and ST00012 tags must match in case, while SCT and the link schemes need not. Text
  // without a scheme counts as a link when it holds both iban= and amount=, so one of them alone
  // is refused.
  const Case cases[] = {
      {"BCD\n002\n1\nsct\nB\nN\nI", "QR_EPC_SEPA"},
      {"bcd\n002\n1\nSCT\nB\nN\nI", ""},
      {"BCD\n002\n1\nSCT\nB\nN", ""},           // six lines
      {"BCD\n002\n1\nINST\nB\nN\nI", ""},       // no SCT on line four
      {"NBG://pay?iban=GE1", "QR_GE_NBG"},      // the scheme in any case
      {"gepay://x", "QR_GE_NBG"},
      {"see IBAN=GE10 and Amount=5", "QR_GE_NBG"},
      {"iban=GE10 only", ""},
      {"ST00012|Name=A", "QR_ST00012"},
      {"st00012|Name=A", ""},
      {"ST00012", ""},
      {"Invoice No: 17 Amount due EUR 10.00", ""},
      {"", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const QRCodeRead read = tryParseQRCodePayload(c.text);
    // An empty expected format doubles as the expectation that nothing was recognised.
    EXPECT_EQ(read.Recognised, *c.format != '\0');
    EXPECT_EQ(read.SourceFormat, c.format);
    // The instruction is present exactly when the text was recognised, so it may be dereferenced
    // once that flag has been checked.
    EXPECT_EQ(read.Instruction.has_value(), read.Recognised);
  }
}

TEST_F(QRReaderTest, PaymentLinkWithPercentEncodedVovizaznText) {
  // name = შპს მზიური, remittance = სასტუმრო მომსახურება (UTF-8, percent-encoded)
  const std::string link =
      "nbg://pay?iban=ge10 bg00 0000 0001 2345 67&bic=bagage22"
      "&name=%E1%83%A8%E1%83%9E%E1%83%A1+%E1%83%9B%E1%83%96%E1%83%98%E1%83%A3%E1%83%A0%E1%83%98"
      "&tin=405118237&amount=23600,00&ccy=gel&city=Batumi&street=Gorgiladze%20St&bldg=14&post=6010"
      "&remittance=%E1%83%A1%E1%83%90%E1%83%A1%E1%83%A2%E1%83%A3%E1%83%9B%E1%83%A0%E1%83%9D%20"
      "%E1%83%9B%E1%83%9D%E1%83%9B%E1%83%A1%E1%83%90%E1%83%AE%E1%83%A3%E1%83%A0%E1%83%94%E1%83%91%E1%83%90"
      "&purp=trad&e2e=GE-INV-0042";
  const QRCodeRead read = tryParseQRCodePayload(link);
  ASSERT_TRUE(read.Recognised);
  EXPECT_EQ(read.SourceFormat, "QR_GE_NBG");
  // Only some of the filled fields are reported: BIC, address, purpose code and end-to-end
  // identifier are set below but do not appear in this list.
  EXPECT_THAT(read.ExtractedFields, ElementsAre("QR:NBG_PAY", "Creditor.Name", "Creditor.TIN", "Creditor.IBAN",
                                                "Amount", "Currency", "Remittance"));
  const auto& inst = *read.Instruction;
  EXPECT_EQ(inst.Creditor.Name, "შპს მზიური");
  EXPECT_EQ(inst.RawRemittance, "სასტუმრო მომსახურება");
  EXPECT_EQ(inst.Creditor.TaxID, "405118237");
  // The link writes the IBAN in lower case and in groups; it is stored in upper case without
  // spaces.
  EXPECT_EQ(inst.Creditor.Account, "GE10BG0000000001234567");
  EXPECT_EQ(inst.CreditorAgent.BIC, "BAGAGE22");
  EXPECT_EQ(inst.Amount.Minor, 2360000);
  EXPECT_EQ(inst.Amount.Currency, "GEL");
  EXPECT_EQ(inst.EndToEndID, "GE-INV-0042");
  EXPECT_EQ(inst.Registers.PurposeCode, "TRAD");
  EXPECT_EQ(inst.Creditor.Address.Country, "GE");
  EXPECT_EQ(inst.Creditor.Address.TownName, "Batumi");
  EXPECT_EQ(inst.Creditor.Address.StreetName, "Gorgiladze St");
  EXPECT_EQ(inst.Creditor.Address.Building, "14");
  EXPECT_EQ(inst.Creditor.Address.PostCode, "6010");
  // A link in GEL goes to ATS with SLEV; the EUR link in the next test goes to SWIFT with SHAR.
  EXPECT_EQ(inst.Rail, "ATS");
  EXPECT_EQ(inst.ChargeBearer, "SLEV");
  expectDefaultPayer(inst);
}

TEST_F(QRReaderTest, PaymentLinkDefaults) {
  // There is no scheme here, so iban= and amount= together make it a link. The unreadable amount
  // becomes zero and does not cause the payload to be refused.
  const QRCodeRead read = tryParseQRCodePayload("pay here: IBAN=GE10BG0000000001234567&amount=abc");
  ASSERT_TRUE(read.Recognised);
  const auto& inst = *read.Instruction;
  EXPECT_EQ(inst.Amount.Currency, "GEL");
  EXPECT_EQ(inst.Amount.Minor, 0);
  EXPECT_EQ(inst.EndToEndID, "QR-GE-001");
  EXPECT_EQ(inst.Creditor.Address.TownName, "Tbilisi");
  EXPECT_EQ(inst.Creditor.Address.Country, "GE");
  EXPECT_EQ(inst.RawRemittance, "QR Payment");
  EXPECT_EQ(inst.Rail, "ATS");

  // The invoice number stands in for the end-to-end identifier, the purpose
  // text for the remittance; a foreign currency leaves the national rail.
  const QRCodeRead eur =
      tryParseQRCodePayload("gepay://p?currency=eur&amount=10.5&invoice=INV-7&purpose=rent&country=de");
  EXPECT_EQ(eur.Instruction->Amount.Currency, "EUR");
  EXPECT_EQ(eur.Instruction->Amount.Minor, 1050);
  EXPECT_EQ(eur.Instruction->EndToEndID, "INV-7");
  EXPECT_EQ(eur.Instruction->RawRemittance, "rent");
  EXPECT_EQ(eur.Instruction->Creditor.Address.Country, "DE");
  EXPECT_EQ(eur.Instruction->Rail, "SWIFT");
  EXPECT_EQ(eur.Instruction->ChargeBearer, "SHAR");
}

TEST_F(QRReaderTest, ST00012ReadsMinorUnitsAndLeavesRailEmpty) {
  // Keys are trimmed and compared without regard to case, so "sum " is the same key as Sum and its
  // later value, 150000, replaces 100. The part without an equals sign and the one with an empty
  // key are passed over.
  const QRCodeRead read = tryParseQRCodePayload(
      "ST00012|Name=OOO Vector|PersonalAcc=40702810900000012345|BIC=044525225|PayeeINN=1|PayeeTIN=7707083893"
      "|Sum=100|sum = 150000 |Purpose=Оплата по счету 12|noequals|=orphan");
  ASSERT_TRUE(read.Recognised);
  EXPECT_EQ(read.SourceFormat, "QR_ST00012");
  EXPECT_THAT(read.ExtractedFields,
              ElementsAre("QR:ST00012", "Creditor.Name", "Creditor.Account", "Amount", "Remittance"));
  const auto& inst = *read.Instruction;
  // Sum is already in minor units, so 150000 is kept as it stands and means 1500.00.
  EXPECT_EQ(inst.Amount.Minor, 150000);
  EXPECT_EQ(inst.Amount.Currency, "GEL");
  EXPECT_EQ(inst.Amount.FormatDecimal(), "1500.00");
  EXPECT_EQ(inst.Creditor.Name, "OOO Vector");
  EXPECT_EQ(inst.Creditor.Account, "40702810900000012345");
  EXPECT_EQ(inst.Creditor.TaxID, "7707083893");
  EXPECT_EQ(inst.CreditorAgent.BIC, "044525225");
  EXPECT_EQ(inst.Creditor.Address.TownName, "Tbilisi");
  EXPECT_EQ(inst.Creditor.Address.Country, "GE");
  EXPECT_EQ(inst.RawRemittance, "Оплата по счету 12");
  EXPECT_EQ(inst.Rail, "");
  EXPECT_EQ(inst.ChargeBearer, "");
  EXPECT_EQ(inst.EndToEndID, "");

  // A sum in minor units has to be a whole number, so 12.50 gives zero, while the currency is
  // still taken and put in upper case.
  const QRCodeRead rub = tryParseQRCodePayload("ST00012|Sum=12.50|Currency=rub");
  EXPECT_EQ(rub.Instruction->Amount.Minor, 0);
  EXPECT_EQ(rub.Instruction->Amount.Currency, "RUB");
}

TEST(SimpleURLUnescape, DecodesOnlyWellFormedEscapes) {
  struct Case {
    const char* in;
    const char* out;
  };
  // A percent sign without two hex digits after it stays as it is, and reading goes on at the very
  // next character. In %%41 the first sign is therefore kept and %41 still becomes A. The plus
  // that %2B yields is not turned into a space afterwards.
  const Case cases[] = {
      {"a+b", "a b"},   {"%41", "A"},     {"x%4", "x%4"},   {"%", "%"},       {"%zz1", "%zz1"},
      {"%4g", "%4g"},   {"%2B", "+"},     {"%e1%83%90", "ა"}, {"100%", "100%"}, {"%%41", "%A"},
  };
  for (const auto& c : cases) EXPECT_EQ(simpleURLUnescape(c.in), c.out) << c.in;
}

TEST(ParseURLQuerySimple, KeysAndValues) {
  // The text is split at each ampersand before values are unescaped, so %26 can put an ampersand
  // into v. Only the first equals sign of a part separates key from value, which leaves x=y for e.
  // Keys are trimmed and put in lower case, and the later NAME wins. That leaves five entries:
  // name, v, k%20x, empty and e.
  const auto q = parseURLQuerySimple(" Name =first&v=a%20b+c%26&=skip&flag&NAME=second&k%20x=1&empty=&e=x=y");
  EXPECT_EQ(q.at("name"), "second");
  EXPECT_EQ(q.at("v"), "a b c&");
  EXPECT_EQ(q.at("k%20x"), "1");  // keys are not unescaped
  EXPECT_EQ(q.at("empty"), "");
  EXPECT_EQ(q.at("e"), "x=y");
  EXPECT_EQ(q.count("flag"), 0u);
  EXPECT_EQ(q.count(""), 0u);
  EXPECT_EQ(q.size(), 5u);
}

}  // namespace
}  // namespace vel::phases
