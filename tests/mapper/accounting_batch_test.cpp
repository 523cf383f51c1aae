/*
 * Feeds whole accounting exports to the batch parser and checks the list of documents that comes
 * back. Input is either 1C exchange text or Balance JSON, and the parser works out which, along
 * with the character encoding. A document carries either a parsed payment or an error text, plus
 * its place in the file, so one unreadable order does not cost the others. Failure of the whole
 * call is kept for files that are blank, broken as JSON or without any order. The tests share one
 * parse helper, and the three-order check runs once per encoding.
 */
#include "mapper/accounting_batch.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "fixtures/accounting_exports.h"
#include "mapper/accounting_import.h"
#include "support/charset.h"
#include "support/crypto.h"
#include "support/strings.h"

namespace vel::mapper {
namespace {

using ::testing::StartsWith;

// A failed parse is reported here and an empty batch returned, so callers assert the document
// count before they index into it. EXPECT is used because ASSERT cannot appear in a function that
// returns a value.
ImportedBatch mustParse(const std::string& bytes) {
  Result<ImportedBatch> got = Parse1COrBalanceBatch(bytes);
  EXPECT_TRUE(got.ok()) << got.message();
  return got.ok() ? std::move(*got) : ImportedBatch{};
}

// What each order of testing::ThreeOrder1CExport() must come out as,
// whatever the file's encoding.
void expectThreeOrders(const ImportedBatch& batch) {
  ASSERT_EQ(batch.Documents.size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    // Positions count from 1, while the index counts from 0.
    EXPECT_EQ(batch.Documents[i].Position, i + 1);
    // A null Payment marks an order that could not be read. Its Error gives the reason, so it is
    // printed when the check fails.
    ASSERT_NE(batch.Documents[i].Payment, nullptr) << batch.Documents[i].Error;
    EXPECT_EQ(batch.Documents[i].Payment->AsReceived.RawSource, "1c_exchange");
  }
  const domain::PaymentInstruction& abroad = *batch.Documents[0].Payment;
  EXPECT_EQ(abroad.DocumentNumber, 101);
  // Amounts are held in minor units: 120000 is 1200.00 USD.
  EXPECT_EQ(abroad.Amount.Minor, 120000);
  EXPECT_EQ(abroad.Amount.Currency, "USD");
  EXPECT_EQ(abroad.Debtor.Name, "ООО Ромашка");
  EXPECT_EQ(abroad.Creditor.Name, "Anadolu Lojistik A.S.");
  // Asserted, not merely expected, since the next line dereferences the optional.
  ASSERT_TRUE(abroad.IntermediaryAgt.has_value());
  EXPECT_EQ(abroad.IntermediaryAgt->BIC, "CHASDEFX");
  ASSERT_TRUE(abroad.UltimateDebtor.has_value());
  EXPECT_EQ(abroad.UltimateDebtor->Name, "Иванов Иван");
  EXPECT_EQ(abroad.RawRemittance, "Оплата по договору 5 за перевозку");

  // The second order lacks what the first had: nothing of it carries over.
  const domain::PaymentInstruction& domestic = *batch.Documents[1].Payment;
  EXPECT_EQ(domestic.DocumentNumber, 102);
  // 350.25 in minor units.
  EXPECT_EQ(domestic.Amount.Minor, 35025);
  EXPECT_EQ(domestic.Amount.Currency, "GEL");
  EXPECT_EQ(domestic.Rail, "ATS");
  EXPECT_EQ(domestic.Creditor.Name, "ООО Бета");
  EXPECT_FALSE(domestic.IntermediaryAgt.has_value());
  EXPECT_FALSE(domestic.UltimateDebtor.has_value());
  // These are plain strings, not optionals, so a value left over from the first order would show
  // up as non-empty text.
  EXPECT_EQ(domestic.Registers.PurposeCode, "");
  EXPECT_EQ(domestic.Creditor.Address.Country, "");
  EXPECT_EQ(domestic.CreditorAgent.BIC, "");

  // No payee in the third: neither the header's "Получатель" nor another's.
  EXPECT_EQ(batch.Documents[2].Payment->DocumentNumber, 103);
  EXPECT_EQ(batch.Documents[2].Payment->Creditor.Name, "");
}

// One export is parsed three ways: as plain UTF-8, behind a byte order mark, and re-encoded to
// Windows-1251. The parsed fields must be equal in all three, while the section hash follows the
// bytes of the file.
TEST(Parse1COrBalanceBatch, ReadsEvery1CDocumentFromItsOwnLinesInEitherEncoding) {
  const std::string utf8 = testing::ThreeOrder1CExport();
  const ImportedBatch plain = mustParse(utf8);
  EXPECT_EQ(plain.Encoding, "UTF-8");
  expectThreeOrders(plain);
  // Each document's hash is of its own section, from the opening to the
  // closing line, as received.
  EXPECT_EQ(plain.Documents[1].Payment->AsReceived.RawPayloadHash,
            support::SHA256Hex(support::TrimSpace(testing::k1COrderDomestic)));

  // The three leading bytes are the UTF-8 byte order mark. It must neither change the reported
  // encoding nor spoil the first line.
  const ImportedBatch with_bom = mustParse("\xEF\xBB\xBF" + utf8);
  EXPECT_EQ(with_bom.Encoding, "UTF-8");
  expectThreeOrders(with_bom);

  // Names are compared with UTF-8 literals, so the parser has to convert the text as well as
  // recognise the encoding.
  const std::string cp1251 = support::UTF8ToWindows1251(utf8);
  const ImportedBatch windows = mustParse(cp1251);
  EXPECT_EQ(windows.Encoding, "Windows-1251");
  expectThreeOrders(windows);
  // Hashed as received: the Windows-1251 bytes of the section.
  EXPECT_EQ(windows.Documents[1].Payment->AsReceived.RawPayloadHash,
            support::SHA256Hex(support::UTF8ToWindows1251(support::TrimSpace(testing::k1COrderDomestic))));
}

TEST(Parse1COrBalanceBatch, SectionsWithoutEndOrKeysAndFilesWithoutSections) {
  // A section left open ends where the next opens; one without key lines is
  // kept as a document that could not be read.
  const ImportedBatch batch = mustParse(
      "СекцияДокумент=Платежное поручение\nНомер=1\nСумма=5.00\n"
      "СекцияДокумент=Платежное поручение\nКонецДокумента\n"
      "СекцияДокумент\nНомер=3\nСумма=7.00");
  // Three opening lines give three documents, although just the second has a closing line. The
  // third opening has no "=value" part, and its section runs to the end of the text, which has no
  // final newline.
  ASSERT_EQ(batch.Documents.size(), 3u);
  ASSERT_NE(batch.Documents[0].Payment, nullptr);
  // 5.00 becomes 500 minor units.
  EXPECT_EQ(batch.Documents[0].Payment->Amount.Minor, 500);
  EXPECT_EQ(batch.Documents[0].Payment->AsReceived.RawPayloadHash,
            support::SHA256Hex("СекцияДокумент=Платежное поручение\nНомер=1\nСумма=5.00"));
  // The empty section keeps its slot and position, and the readable orders on both sides of it are
  // unaffected.
  EXPECT_EQ(batch.Documents[1].Payment, nullptr);
  EXPECT_EQ(batch.Documents[1].Error, "1C document holds no key=value lines");
  EXPECT_EQ(batch.Documents[1].Position, 2u);
  ASSERT_NE(batch.Documents[2].Payment, nullptr);
  EXPECT_EQ(batch.Documents[2].Payment->DocumentNumber, 3);

  // Bare key lines are one document, as the single import reads them.
  const ImportedBatch bare = mustParse("Сумма=12.00\nПолучатель=Beta LLC\n");
  ASSERT_EQ(bare.Documents.size(), 1u);
  EXPECT_EQ(bare.Documents[0].Payment->Creditor.Name, "Beta LLC");
}

TEST(Parse1COrBalanceBatch, BalanceArrayAndPaymentOrdersObject) {
  const ImportedBatch array = mustParse(testing::kBalanceOrders);
  // The same array is spliced in as the value of "payment_orders", beside an unrelated key, so
  // both shapes must give the same documents.
  const ImportedBatch object =
      mustParse(std::string(R"({"exported": "2026-12-15", "payment_orders": )") + testing::kBalanceOrders + "}");
  for (const ImportedBatch* batch : {&array, &object}) {
    EXPECT_EQ(batch->Source, "balance_bdo_json");
    ASSERT_EQ(batch->Documents.size(), 2u);
    const domain::PaymentInstruction& first = *batch->Documents[0].Payment;
    EXPECT_EQ(first.DocumentNumber, 7);
    // 99.90 in minor units.
    EXPECT_EQ(first.Amount.Minor, 9990);
    EXPECT_EQ(first.Creditor.Name, "Acme Freight Inc");
    // The second element wraps its fields in a "payment_order" object of its own, and they are
    // read from inside it.
    const domain::PaymentInstruction& nested = *batch->Documents[1].Payment;
    EXPECT_EQ(nested.DocumentNumber, 8);
    // The unquoted number 1500000 means whole currency units, hence 150000000 minor units.
    EXPECT_EQ(nested.Amount.Minor, 150000000);
    EXPECT_EQ(nested.Debtor.TaxID, "204876543");
    EXPECT_EQ(nested.Creditor.Name, "Sakhazino");
    EXPECT_EQ(nested.RawRemittance, "");  // nothing of the first order
    EXPECT_EQ(batch->Documents[1].Position, 2u);
  }
  // An order's hash is of its own text as written.
  const std::string second = R"({"payment_order": {"DocNo": 8, "Amount": 1500000, "PayerTIN": 204876543, "PayeeName": "Sakhazino"}})";
  // The hash covers the array element with its wrapper and spacing, so the literal must match the
  // fixture byte for byte. JSON written out again with other spacing would give another digest.
  EXPECT_EQ(array.Documents[1].Payment->AsReceived.RawPayloadHash, support::SHA256Hex(second));
  EXPECT_EQ(object.Documents[1].Payment->AsReceived.RawPayloadHash, support::SHA256Hex(second));

  // A single order object is a batch of one, read as the single import reads it.
  const std::string single = R"({"payment_order": {"Amount": "5.00"}, "payment_orders": "none"})";
  // "payment_orders" is a string here, not an array, so it is not taken for a list and
  // "payment_order" is read.
  const ImportedBatch one = mustParse(single);
  ASSERT_EQ(one.Documents.size(), 1u);
  EXPECT_EQ(one.Documents[0].Payment->Amount.Minor, 500);
  EXPECT_EQ(one.Documents[0].Payment->AsReceived.RawPayloadHash, support::SHA256Hex(single));

  // An element that is no order stays in its place with an error.
  const ImportedBatch mixed = mustParse(R"([{"Amount": "1.00"}, 42, [], {"Amount": "3.00"}])");
  // Four elements give four documents. The number and the empty array are not dropped, so the last
  // order stays at index 3.
  ASSERT_EQ(mixed.Documents.size(), 4u);
  EXPECT_EQ(mixed.Documents[1].Error, "Balance payment order is a JSON number, not an object");
  EXPECT_EQ(mixed.Documents[2].Error, "Balance payment order is a JSON array, not an object");
  EXPECT_EQ(mixed.Documents[3].Payment->Amount.Minor, 300);
}

TEST(Parse1COrBalanceBatch, LargeFilesKeepTheirOrder) {
  std::string file = testing::k1CExchangeHeader;
  // Number and amount both come from n, so a lost, repeated or swapped section shows up as a
  // mismatch.
  for (int n = 1; n <= 500; ++n) {
    file += "СекцияДокумент=Платежное поручение\nНомер=" + std::to_string(n) + "\nСумма=" + std::to_string(n) +
            ".00\nКонецДокумента\n";
  }
  const ImportedBatch batch = mustParse(support::UTF8ToWindows1251(file));
  ASSERT_EQ(batch.Documents.size(), 500u);
  for (size_t i = 0; i < batch.Documents.size(); ++i) {
    // ASSERT stops at the first wrong document instead of reporting up to 500 of them.
    ASSERT_EQ(batch.Documents[i].Position, i + 1);
    ASSERT_EQ(batch.Documents[i].Payment->DocumentNumber, static_cast<int64_t>(i + 1));
    // The last one, at index 499, has number 500 and amount 500.00, which is 50000 minor units.
    ASSERT_EQ(batch.Documents[i].Payment->Amount.Minor, static_cast<int64_t>(i + 1) * 100);
  }
}

TEST(Parse1COrBalanceBatch, UnreadableFiles) {
  // Two failures are told apart: a file with nothing but white space, where a byte order mark does
  // not count as content, and a well-formed file that lists no order. The 1C case has no key lines
  // either, otherwise it would be read as one bare document.
  const std::pair<std::string, std::string> cases[] = {
      {"", "empty 1C / Balance payload"},
      {"\xEF\xBB\xBF \r\n", "empty 1C / Balance payload"},
      {"[]", "no payment documents in the export"},
      {R"({"payment_orders": []})", "no payment documents in the export"},
      {"1CClientBankExchange\nКонецФайла\n", "no payment documents in the export"},
  };
  for (const auto& [bytes, error] : cases) {
    EXPECT_EQ(Parse1COrBalanceBatch(bytes).message(), error) << bytes;
  }
  // The array breaks off after its first element. That is an error for the whole file, and the
  // order already complete is not returned. Just the prefix is checked, which leaves the parser's
  // detail free to change.
  EXPECT_THAT(Parse1COrBalanceBatch(R"([{"Amount": 1},)").message(), StartsWith("invalid Balance JSON: "));
}

}  // namespace
}  // namespace vel::mapper
