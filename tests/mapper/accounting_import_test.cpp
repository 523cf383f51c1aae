/*
 * Checks the import that turns one 1C or Balance export into a single payment instruction. Text
 * opening with a brace is read as JSON and other text as key=value lines, after which keys in
 * Russian, Georgian or English lead to the same fields. Missing or unusable values mostly fall
 * back to defaults instead of failing, and much of the suite pins those defaults. Identifiers are
 * built from the execution date, the document number and a fingerprint of the order's content.
 * Most tests go through one parse helper and then look at a few fields of the result.
 */
#include "mapper/accounting_import.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include <string>

#include "fixtures/accounting_exports.h"
#include "support/crypto.h"
#include "support/strings.h"
#include "support/timestamp.h"

namespace vel::mapper {
namespace {

using ::testing::StartsWith;

// A failed parse is reported and a default instruction returned, so the field checks that follow
// fail as well but still run.
domain::PaymentInstruction mustParse(const std::string& text) {
  Result<domain::PaymentInstruction> got = Parse1COrBalancePayload(text);
  EXPECT_TRUE(got.ok()) << got.message();
  return got.ok() ? *got : domain::PaymentInstruction{};
}

// Has what a reader of such files must cope with: CRLF line ends, preamble lines and a # comment
// before the section, spaces around one "=", and a charge code in small letters. Other tests
// replace parts of this text, so the number 17 and the remittance wording must stay findable.
const char* const k1CExport =
    "1CClientBankExchange\r\n"
    "ВерсияФормата=1.03\r\n"
    "# exported by the accountant's workstation\r\n"
    "СекцияДокумент=Платежное поручение\r\n"
    "Номер=17\r\n"
    "Сумма=1500.50\r\n"
    "Валюта=USD\r\n"
    "Плательщик=ООО Ромашка\r\n"
    "ПлательщикИНН=204566978\r\n"
    "ПлательщикРасчСчет=GE63TB7700000000012345\r\n"
    "ПлательщикБИК=TBCBGE22\r\n"
    "Получатель = Anadolu Lojistik A.S.\r\n"
    "ПолучательРасчСчет=TR180006200119000006672315\r\n"
    "ПолучательБИК=ISBKTRIS\r\n"
    "ПолучательБанк1=TURKIYE IS BANKASI\r\n"
    "ГородПолучателя=Istanbul\r\n"
    "НазначениеПлатежа=Оплата за перевозку груза по договору 5\r\n"
    "Комиссия=our\r\n"
    "КонецДокумента\r\n";

TEST(Parse1COrBalancePayload, Reads1CExchangeTextWithRussianKeys) {
  // The execution date is today's date in UTC. It is read before the parse and, if that does not
  // match, once more afterwards, so a run that crosses midnight still passes.
  const std::string before = support::FormatDate(support::Timestamp::NowUTC());
  const domain::PaymentInstruction inst = mustParse(k1CExport);
  const std::string date = inst.ExecutionDate;
  ASSERT_TRUE(date == before || date == support::FormatDate(support::Timestamp::NowUTC()));
  // The message identifier holds the date without dashes, for example 20261215 for 2026-12-15.
  const std::string compact = support::ReplaceAll(date, "-", "");

  EXPECT_EQ(inst.Amount.Currency, "USD");
  // 1500.50 in minor units.
  EXPECT_EQ(inst.Amount.Minor, 150050);
  EXPECT_EQ(inst.Rail, "SWIFT");  // foreign currency, no payee country
  // "our" in the export means that the debtor bears the charges.
  EXPECT_EQ(inst.ChargeBearer, "DEBT");
  EXPECT_EQ(inst.DocumentNumber, 17);
  // Date, document number and a fingerprint of the order's fields.
  EXPECT_TRUE(std::regex_match(inst.MessageID, std::regex("VEL-GE-" + compact + "-17-[0-9A-F]{6}"))) << inst.MessageID;
  // Dropping the seven characters of "VEL-GE-" leaves date, number and fingerprint, which both
  // identifiers share.
  EXPECT_EQ(inst.EndToEndID, "GE-E2E-" + inst.MessageID.substr(7));
  EXPECT_EQ(inst.InstructionID, "INSTR-GE-17");
  EXPECT_EQ(inst.Priority, "NORM");

  EXPECT_EQ(inst.Debtor.Name, "ООО Ромашка");
  EXPECT_EQ(inst.Debtor.NameLatin, "LLC ROMASHKA");  // the legal form in its Latin name
  EXPECT_EQ(inst.Debtor.TaxID, "204566978");
  EXPECT_EQ(inst.Debtor.Account, "GE63TB7700000000012345");
  EXPECT_EQ(inst.DebtorAgent.BIC, "TBCBGE22");
  // No payer town or street in the export: the terminal's own address.
  EXPECT_EQ(inst.Debtor.Address.Country, "GE");
  EXPECT_EQ(inst.Debtor.Address.TownName, "Tbilisi");
  EXPECT_EQ(inst.Debtor.Address.StreetName, "Sanapiro Str");
  EXPECT_EQ(inst.Debtor.Address.Building, "2");
  EXPECT_EQ(inst.Debtor.Address.PostCode, "0108");

  EXPECT_EQ(inst.Creditor.Name, "Anadolu Lojistik A.S.");
  EXPECT_EQ(inst.Creditor.NameLatin, "ANADOLU LOJISTIK A.S.");
  EXPECT_EQ(inst.Creditor.Account, "TR180006200119000006672315");
  EXPECT_EQ(inst.Creditor.Address.TownName, "Istanbul");
  EXPECT_EQ(inst.CreditorAgent.BIC, "ISBKTRIS");
  EXPECT_EQ(inst.CreditorAgent.Name, "TURKIYE IS BANKASI");
  EXPECT_EQ(inst.RawRemittance, "Оплата за перевозку груза по договору 5");

  EXPECT_EQ(inst.AsReceived.RawSource, "1c_exchange");
  // The export ends in CRLF, which is trimmed before hashing. The line ends inside the text count.
  EXPECT_EQ(inst.AsReceived.RawPayloadHash, support::SHA256Hex(support::TrimSpace(k1CExport)));
  EXPECT_EQ(inst.AsReceived.DebtorName, "ООО Ромашка");
  EXPECT_EQ(inst.AsReceived.CreditorName, "Anadolu Lojistik A.S.");
  EXPECT_FALSE(inst.AsReceived.CapturedAt.IsZero());
  EXPECT_FALSE(inst.UltimateDebtor.has_value());
  EXPECT_FALSE(inst.IntermediaryAgt.has_value());
}

TEST(Parse1COrBalancePayload, BalanceJSONNestedPaymentOrder) {
  const domain::PaymentInstruction inst = mustParse(R"({
    "Amount": "1.00", "PayeeName": "ignored top level",
    "payment_order": {
      "DocNo": 42, "amount": 1500000, "currency": "gel",
      "PayerName": "შპს ბალანსი", "PayerTIN": 204876543, "PayerIBAN": "GE63TB7700000000012345",
      "PayeeName": "Sakhazino", "PayeeTIN": "204876543", "TreasuryCode": "101001000",
      "Purpose": null, "Remittance": "ქონების გადასახადი", "PayeeCountry": "ge",
      "Urgent": true, "Tags": ["a", {"b": 1}],
      "TaxpayerName": "ი. მაისურაძე", "TaxpayerCode": "01008012345",
      "IntrmyBic": "CHASDEFX", "IntrmyName": "J.P. MORGAN SE"
    }
  })");
  EXPECT_EQ(inst.DocumentNumber, 42);
  // The currency is raised to capitals, while the payee country further down stays as written.
  EXPECT_EQ(inst.Amount.Currency, "GEL");
  EXPECT_EQ(inst.Amount.Minor, 150000000);  // a JSON number of a million and a half
  EXPECT_EQ(inst.Rail, "ATS");
  EXPECT_EQ(inst.Debtor.Name, "შპს ბალანსი");
  EXPECT_EQ(inst.Debtor.TaxID, "204876543");  // a JSON number, with its digits
  EXPECT_EQ(inst.Creditor.Name, "Sakhazino");
  // The order also has a treasury code, and the payee's own tax number takes precedence over it.
  EXPECT_EQ(inst.Creditor.TaxID, "204876543");  // the same identifier as a string stays
  EXPECT_EQ(inst.Creditor.Address.Country, "ge");
  EXPECT_EQ(inst.RawRemittance, "<nil>");  // "Purpose" comes first and is null
  ASSERT_TRUE(inst.UltimateDebtor.has_value());
  EXPECT_EQ(inst.UltimateDebtor->Name, "ი. მაისურაძე");
  EXPECT_EQ(inst.UltimateDebtor->TaxID, "01008012345");
  // The Latin name is derived from the Georgian one. Its exact spelling is left open here.
  EXPECT_FALSE(inst.UltimateDebtor->NameLatin.empty());
  ASSERT_TRUE(inst.IntermediaryAgt.has_value());
  EXPECT_EQ(inst.IntermediaryAgt->BIC, "CHASDEFX");
  EXPECT_EQ(inst.IntermediaryAgt->Name, "J.P. MORGAN SE");
  EXPECT_EQ(inst.AsReceived.RawSource, "balance_bdo_json");
}

TEST(Parse1COrBalancePayload, KeysMatchInAnyLetterCaseAndScript) {
  EXPECT_EQ(mustParse("AMOUNT=12.00").Amount.Minor, 1200);
  EXPECT_EQ(mustParse("amount=12.00").Amount.Minor, 1200);
  // Case folding has to cover Cyrillic, not just ASCII letters.
  EXPECT_EQ(mustParse("СУММА=12.00").Amount.Minor, 1200);
  // Georgian keys work too, even one with a space in it. With no payee tax number given, the
  // treasury code fills the creditor's tax ID.
  EXPECT_EQ(mustParse("თანხა=12.00\nმიმღები=შპს ალფა\nხაზინის კოდი=101001000").Creditor.TaxID, "101001000");
  // A blank value does not hide a later key of the same field.
  EXPECT_EQ(mustParse("Payee=\nPayeeName=Beta LLC").Creditor.Name, "Beta LLC");
  // The field's preferred key wins wherever it stands in the file.
  EXPECT_EQ(mustParse("PayeeName=Second choice\nPAYEE=First choice").Creditor.Name, "First choice");
  // Without document sections, a later line of a key wins.
  EXPECT_EQ(mustParse("Сумма=1.00\nКонецДокумента\nСумма=2.00\n").Amount.Minor, 200);
}

// The single import returns one order, so for a file with several sections it takes the last and
// reports how many there were. Its hash covers the whole file, unlike the batch import, which
// hashes each section by itself.
TEST(Parse1COrBalancePayload, SectionedFileIsReadFromItsLastDocumentAlone) {
  const std::string file = testing::ThreeOrder1CExport();
  size_t documents = 0;
  // The optional second argument receives the number of documents found, from which a caller can
  // tell that orders were passed over.
  Result<domain::PaymentInstruction> got = Parse1COrBalancePayload(file, &documents);
  ASSERT_TRUE(got.ok()) << got.message();
  EXPECT_EQ(documents, 3u);
  EXPECT_EQ(got->DocumentNumber, 103);
  // 10.00 in minor units.
  EXPECT_EQ(got->Amount.Minor, 1000);
  // Nothing of the header or of the earlier documents: no payee name (the
  // header's and the second document's "Получатель"), no intermediary, no
  // taxpayer, no purpose code, the GEL default currency.
  EXPECT_EQ(got->Creditor.Name, "");
  EXPECT_EQ(got->Creditor.Account, "GE11BG0000000001234567");
  EXPECT_FALSE(got->IntermediaryAgt.has_value());
  EXPECT_FALSE(got->UltimateDebtor.has_value());
  EXPECT_EQ(got->Registers.PurposeCode, "");
  EXPECT_EQ(got->Amount.Currency, "GEL");
  // The file as received is what the hash stands for.
  EXPECT_EQ(got->AsReceived.RawPayloadHash, support::SHA256Hex(support::TrimSpace(file)));

  size_t single = 0;
  // The header is made a std::string first so that + joins the texts. A file with one section
  // counts as one document, and so does one with bare key lines.
  ASSERT_TRUE(Parse1COrBalancePayload(std::string(testing::k1CExchangeHeader) + testing::k1COrderDomestic, &single).ok());
  EXPECT_EQ(single, 1u);
  ASSERT_TRUE(Parse1COrBalancePayload("Сумма=1.00", &single).ok());
  EXPECT_EQ(single, 1u);

  // Extra documents are a warning, not an error, and the message has to name the count and the
  // path of the batch import.
  const domain::Finding notice = MultipleDocumentsNotice(3);
  EXPECT_EQ(notice.Severity, "WARN");
  EXPECT_THAT(notice.Message, ::testing::HasSubstr("3 payment documents"));
  EXPECT_THAT(notice.Message, ::testing::HasSubstr("/api/ge/1c-import-batch"));
}

TEST(Parse1COrBalancePayload, BalanceNumbersAsText) {
  const std::pair<const char*, const char*> cases[] = {
      {"204876543", "204876543"},
      {"999999999999999", "999999999999999"},      // 15 digits
      {"1000000000000000", "1e+15"},               // 16 digits: the float form
      {"-42", "-42"},
      {"2.04876543e8", "204876543"},               // an integer however it is written
      {"1500000.0", "1500000"},
      {"0.5", "0.5"},
      {"1234567.5", "1.2345675e+06"},
      {"0.00001", "1e-05"},
  };
  for (const auto& [number, text] : cases) {
    // The number is spliced in without quotes, otherwise it would be a JSON string and pass
    // through unchanged.
    EXPECT_EQ(mustParse(std::string(R"({"PayeeTIN": )") + number + "}").Creditor.TaxID, text) << number;
  }
}

TEST(Parse1COrBalancePayload, RailCurrencyAndAmountFallbacks) {
  struct Case {
    const char* text;
    const char* rail;
    const char* currency;
    int64_t minor;
  };
  // SWIFT is chosen when the currency is not GEL or a payee country other than GE is given;
  // everything else goes to ATS. So "eur" with country GE is still SWIFT, and a missing country
  // counts as domestic. A missing currency becomes GEL. An amount that is missing or not a number
  // becomes 0 without failing the parse, and "1 234,56" is read with a space between thousands and
  // a decimal comma, giving 123456.
  const Case cases[] = {
      {"Amount=10\nPayeeCountry=tr", "SWIFT", "GEL", 1000},
      {"Amount=10\nPayeeCountry=ge", "ATS", "GEL", 1000},
      {"Amount=10", "ATS", "GEL", 1000},
      {"Amount=10\nCurrency=eur\nPayeeCountry=GE", "SWIFT", "EUR", 1000},
      {"Amount=ten\nCurrency=USD", "SWIFT", "USD", 0},
      {"Amount=1 234,56", "ATS", "GEL", 123456},
      {"Payee=X", "ATS", "GEL", 0},
  };
  for (const auto& c : cases) {
    // Adds the input text to failure messages, since the checks below do not name the row.
    SCOPED_TRACE(c.text);
    const domain::PaymentInstruction inst = mustParse(c.text);
    EXPECT_EQ(inst.Rail, c.rail);
    EXPECT_EQ(inst.Amount.Currency, c.currency);
    EXPECT_EQ(inst.Amount.Minor, c.minor);
  }
  // Letter case is ignored in choosing the rail, but the country itself is stored as received.
  EXPECT_EQ(mustParse("Amount=1\nPayeeCountry=tr").Creditor.Address.Country, "tr");
}

TEST(Parse1COrBalancePayload, DocumentNumberAndChargeBearer) {
  for (const char* number : {"Номер=0", "Номер=-3", "Номер=abc", "Payee=X"}) {
    SCOPED_TRACE(number);
    // Zero, negative, non-numeric and absent numbers all fall back to 1001, and the identifiers
    // are built from that fallback.
    const domain::PaymentInstruction inst = mustParse(number);
    EXPECT_EQ(inst.DocumentNumber, 1001);
    // std::regex: GoogleTest's own matchers speak only a simple syntax on Windows.
    EXPECT_TRUE(std::regex_search(inst.EndToEndID, std::regex("-1001-[0-9A-F]{6}$"))) << inst.EndToEndID;
  }
  // An identifier given in the export is kept as it is, with no prefix, date or fingerprint.
  EXPECT_EQ(mustParse("E2E=ORDER-9\nНомер=5").EndToEndID, "ORDER-9");

  // The 1C-style codes map to ISO 20022 ones: OUR to DEBT, BEN to CRED, SHA to SHAR. ISO codes
  // pass through, letter case does not matter, and an unknown code falls back to shared charges.
  const std::pair<const char*, const char*> bearers[] = {
      {"our", "DEBT"}, {"BEN", "CRED"}, {"sha", "SHAR"}, {"slev", "SLEV"}, {"cred", "CRED"}, {"x", "SHAR"},
  };
  for (const auto& [given, want] : bearers) {
    EXPECT_EQ(mustParse(std::string("ChargeBearer=") + given).ChargeBearer, want) << given;
  }
  // No code at all gives the same default as an unknown one.
  EXPECT_EQ(mustParse("Payee=X").ChargeBearer, "SHAR");
}

TEST(Parse1COrBalancePayload, RawPayloadHashIgnoresSurroundingWhiteSpace) {
  const std::string a = mustParse("Сумма=5.00\nПолучатель=A").AsReceived.RawPayloadHash;
  // The space after the last value also goes, because it is at the end of the text and is trimmed
  // along with the line end.
  EXPECT_EQ(a, mustParse("\n  Сумма=5.00\nПолучатель=A \r\n").AsReceived.RawPayloadHash);
  EXPECT_NE(a, mustParse("Сумма=5.00\nПолучатель=B").AsReceived.RawPayloadHash);
  // SHA-256 has 32 bytes, written as 64 hex digits.
  EXPECT_EQ(a.size(), 64u);
}

TEST(Parse1COrBalancePayload, Errors) {
  EXPECT_EQ(Parse1COrBalancePayload("").message(), "empty 1C / Balance payload");
  EXPECT_EQ(Parse1COrBalancePayload(" \r\n\t ").message(), "empty 1C / Balance payload");
  // Both texts start with a brace, so they are held to be JSON: one breaks off, the other has text
  // after a complete object. The array at the end of this test goes to the 1C reader instead,
  // unlike in the batch import, where an array is a list of orders.
  EXPECT_THAT(Parse1COrBalancePayload("{\"Amount\": 1,").message(), StartsWith("invalid Balance JSON: "));
  EXPECT_THAT(Parse1COrBalancePayload("{} trailing").message(), StartsWith("invalid Balance JSON: "));
  // Text that is not JSON and has no key lines is a 1C document with no fields.
  EXPECT_TRUE(Parse1COrBalancePayload("[1, 2]").ok());
}

// Two different orders under one document number on one day are two
// messages; the same order imported again is the same message.
TEST(Parse1COrBalancePayload, OrdersAreToldApartByTheirContent) {
  const domain::PaymentInstruction first = mustParse(k1CExport);
  const domain::PaymentInstruction again = mustParse(k1CExport);
  std::string other_text = k1CExport;
  // Just the contract number in the remittance text changes. Date and document number stay the
  // same, so the fingerprint alone has to tell the two orders apart.
  other_text = support::ReplaceAll(other_text, "по договору 5", "по договору 6");
  const domain::PaymentInstruction other = mustParse(other_text);
  // Parsing the same text twice must give equal identifiers, so nothing random and no time of day
  // may go into them.
  EXPECT_EQ(again.MessageID, first.MessageID);
  EXPECT_EQ(again.EndToEndID, first.EndToEndID);
  EXPECT_NE(other.MessageID, first.MessageID);
  EXPECT_NE(other.EndToEndID, first.EndToEndID);
  EXPECT_EQ(other.DocumentNumber, first.DocumentNumber);

  // With 17 digits the usual pattern would need 7 + 8 + 1 + 17 + 1 + 6 = 40 characters, more than
  // the 35 that ISO 20022 allows for these identifiers.
  std::string long_number = support::ReplaceAll(k1CExport, "Номер=17", "Номер=12345678901234567");
  const domain::PaymentInstruction outsized = mustParse(long_number);
  EXPECT_LE(outsized.MessageID.size(), 35u) << outsized.MessageID;
  EXPECT_LE(outsized.EndToEndID.size(), 35u) << outsized.EndToEndID;
}

}  // namespace
}  // namespace vel::mapper
