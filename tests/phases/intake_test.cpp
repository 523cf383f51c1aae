/*
 * Runs the whole intake, from pasted text or a base64 file to a finished payment report. Pasted
 * text is taken first; otherwise the file is decoded, its kind is found from name or signature,
 * and its text is read as a QR payload or as an invoice. The tests follow values through to the
 * report, the nested M2MResult and the generated XML, and check the error of each stage that can
 * refuse. The last test stands apart: it checks that the built-in samples add up.
 */
#include "phases/intake.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "fixtures/test_settings.h"
#include "phases/sample_documents.h"
#include "support/encoding.h"
#include "support/utf8.h"
#include "testing/documents.h"

namespace vel::phases {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class IntakeTest : public ::testing::Test {
 protected:
  // The settings have to be in place before the intake runs, as it draws on them for what a
  // document leaves out.
  void SetUp() override { testing::InstallTestSettings(); }

  // Reads a document that is expected to succeed. A failure is recorded but the test goes on with
  // an empty report, so a test should assert that Payment is set before it looks inside.
  ExtractedInvoiceReport mustRead(std::string_view filename, std::string_view raw, std::string_view file) {
    Result<ExtractedInvoiceReport> report = ExtractAndNormalizeInvoiceOrQR(filename, raw, file);
    EXPECT_TRUE(report.ok()) << report.message();
    return report.ok() ? std::move(*report) : ExtractedInvoiceReport{};
  }
};

TEST_F(IntakeTest, PastedQRPayloadIsReadWholeWithFullConfidence) {
  const std::string epc = SampleTexts().at("QR_EPC_DE");
  // The added line feeds must not reach the report: the preview is compared with the payload
  // without them.
  const ExtractedInvoiceReport r = mustRead("", "\n" + epc + "\n", "");
  EXPECT_EQ(r.SourceFormat, "QR_EPC_SEPA");
  EXPECT_EQ(r.RawTextPreview, epc);
  EXPECT_EQ(r.AddressConfDbtr, 1);
  EXPECT_EQ(r.AddressConfCdtr, 1);
  EXPECT_EQ(r.M2MResult.AddressConfDbtr, 1);
  ASSERT_TRUE(r.Payment);
  EXPECT_EQ(r.Payment, r.M2MResult.Payment);
  // Amounts are kept in hundredths, so EUR 64800.00 is 6480000.
  EXPECT_EQ(r.Payment->Amount.Minor, 6480000);
  EXPECT_THAT(r.QRPayload, HasSubstr("\nEUR64800.00\n"));
  EXPECT_THAT(r.QRSVG, StartsWith("<svg"));
}

TEST_F(IntakeTest, InvoiceTextCarriesTheParserConfidencesAndAShortPreview) {
  // The sample is lengthened with Georgian and Latin text to at least 2000 characters, so the
  // preview has to be cut. The limit of 600 counts characters and not bytes; a Georgian letter
  // takes three bytes in UTF-8, and a cut by bytes could split one.
  std::string text = SampleTexts().at("RAW_INV_GE");
  while (support::RuneCount(text) < 2000) text += "\nდამატებითი ინფორმაცია / additional notes";
  const ExtractedInvoiceReport r = mustRead("", text, "");
  EXPECT_EQ(r.SourceFormat, "INVOICE_TEXT");
  EXPECT_EQ(support::RuneCount(r.RawTextPreview), 600u);
  EXPECT_EQ(r.M2MResult.AddressConfDbtr, r.AddressConfDbtr);
  EXPECT_EQ(r.M2MResult.AddressConfCdtr, r.AddressConfCdtr);
  EXPECT_LT(r.AddressConfDbtr, 1.0 + 1e-9);
  EXPECT_EQ(r.ExtractedFields.front(), "InvoiceNumber:GE-2024-0311");
  EXPECT_EQ(r.Payment->Amount.Currency, "GEL");
}

// The seller's town, street, building and post code are the invoice's own,
// after the whole pipeline: not the town of the seller's bank.
TEST_F(IntakeTest, TheCreditorAddressIsTheInvoicesOwn) {
  const ExtractedInvoiceReport r = mustRead("",
                                            "Invoice No: RPT-7\n"
                                            "Amount Due: EUR 1,200.00\n"
                                            "SELLER\n"
                                            "Name: Rheintal GmbH\n"
                                            "Address: Hafenstrasse 12, 68159 Mannheim\n"
                                            "IBAN: DE70 5004 0000 0642 8715 30\n"
                                            "BIC: COBADEFF\n",
                                            "");
  ASSERT_TRUE(r.Payment);
  // The line "Hafenstrasse 12, 68159 Mannheim" has to come apart into street and building before
  // the comma, post code and town after it. It names no country, yet DE is expected.
  const domain::PostalAddress& a = r.Payment->Creditor.Address;
  EXPECT_EQ(a.TownName, "Mannheim");
  EXPECT_EQ(a.StreetName, "Hafenstrasse");
  EXPECT_EQ(a.Building, "12");
  EXPECT_EQ(a.PostCode, "68159");
  EXPECT_EQ(a.Country, "DE");
  // The town must also arrive in the outgoing message, not only in the parsed payment.
  EXPECT_THAT(r.M2MResult.Pain001XML, HasSubstr("<TwnNm>Mannheim</TwnNm>"));
  EXPECT_THAT(r.ExtractedFields, ::testing::Contains("Creditor.PMPGAddress:DE/Mannheim"));
}

TEST_F(IntakeTest, FileKindFromNameOrSignature) {
  const std::string docx = testing::MakeDOCX(testing::WordParagraph("Invoice No: DOC-1"));
  const std::string pdf = testing::MakePDF({"BT (Invoice No: PDF-1) Tj ET"}, true);
  // The blanks around the link have to be tolerated in a file as they are in pasted text.
  const std::string link = "  nbg://pay?iban=GE40BG0000000583104726&amount=5.00  ";
  struct Case {
    const char* name;
    std::string bytes;
    const char* format;
    const char* e2e;
  };
  // The extension counts in any case, and the signature decides when the name says nothing useful.
  // A .txt file that holds a payment link is reported by its QR kind and not as TXT; the link
  // carries no reference, so a default one is filled in.
  const Case cases[] = {
      {"INVOICE.DOCX", docx, "DOCX", "DOC-1"},
      {"invoice.bin", docx, "DOCX", "DOC-1"},  // ZIP signature
      {"scan.pdf", pdf, "PDF", "PDF-1"},
      {"", pdf, "PDF", "PDF-1"},  // %PDF signature
      {"qr.txt", link, "QR_GE_NBG", "QR-GE-001"},
      {"note.txt", "Invoice No: TXT-1", "TXT", "TXT-1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ExtractedInvoiceReport r = mustRead(c.name, "", support::Base64StdEncode(c.bytes));
    EXPECT_EQ(r.SourceFormat, c.format);
    if (r.Payment) EXPECT_EQ(r.Payment->EndToEndID, c.e2e);
  }
}

TEST_F(IntakeTest, RawTextWinsOverAFile) {
  const ExtractedInvoiceReport r = mustRead("x.txt", "Invoice No: RAW-1", support::Base64StdEncode("Invoice No: F-1"));
  EXPECT_EQ(r.SourceFormat, "INVOICE_TEXT");
  EXPECT_EQ(r.Payment->EndToEndID, "RAW-1");
}

TEST_F(IntakeTest, Errors) {
  struct Case {
    const char* name;
    std::string raw;
    std::string file;
    const char* error;  // prefix
  };
  // The cases follow the stages: no input, base64 that does not decode, a .docx name on bytes that
  // are no archive, and files that decode but hold no text. The last kind ends in the same message
  // as no input at all.
  const Case cases[] = {
      {"", "  ", "", "document or QR payload is empty"},
      {"a.txt", "", "data:text/plain,SGVsbG8=", "decode file base64: illegal base64 data at input byte"},
      {"a.docx", "", support::Base64StdEncode("not a zip"), "open .docx zip: "},
      {"a.docx", "", support::Base64StdEncode(testing::MakeZip({{"docProps/app.xml", "<x>text</x>"}})),
       "document or QR payload is empty"},
      {"a.txt", "", support::Base64StdEncode(" \n\t "), "document or QR payload is empty"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error);
    // Called directly because mustRead would count the expected refusal as a failure.
    Result<ExtractedInvoiceReport> r = ExtractAndNormalizeInvoiceOrQR(c.name, c.raw, c.file);
    ASSERT_FALSE(r.ok());
    EXPECT_THAT(r.message(), StartsWith(c.error));
  }
}

// Needs no settings, since the samples are fixed data that is only looked up.
TEST(SampleDocuments, StructuredSamplesMatchTheirDescriptions) {
  const CommercialInvoice& de = SampleInvoices().at("INV_DE");
  EXPECT_EQ(de.Currency, "EUR");
  EXPECT_EQ(de.VATRate, 0);
  ASSERT_EQ(de.Lines.size(), 2u);
  // The VAT rate is 0, so the line totals alone have to make up the invoice total.
  double total = 0;
  for (const UBLLine& l : de.Lines) {
    EXPECT_EQ(l.UnitCode, "C62");
    EXPECT_DOUBLE_EQ(l.Quantity * l.UnitPrice, l.LineTotal);
    total += l.LineTotal;
  }
  EXPECT_DOUBLE_EQ(total, de.TotalAmount);

  const CommercialInvoice& ge = SampleInvoices().at("INV_GE_DOM");
  ASSERT_EQ(ge.Lines.size(), 1u);
  EXPECT_EQ(ge.Lines[0].Quantity, 20);
  // Line totals are net and the rate is a percentage: a rate of 18 would multiply the line by 1.18
  // to reach the total.
  EXPECT_DOUBLE_EQ(ge.Lines[0].LineTotal * (1 + ge.VATRate / 100), ge.TotalAmount);
  EXPECT_EQ(SampleContracts().at("CTR_TR").Currency, "USD");
}

}  // namespace
}  // namespace vel::phases
