// Real PDF invoices: HTML invoices in English, Vovizazn and Russian printed
// to PDF by headless Chromium (embedded subset fonts, compressed object and
// cross-reference streams), read by the intake as they would be pasted; and
// PDFs that are locked or built to keep a reader busy.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>

#include "fixtures/test_settings.h"
#include "phases/document_text.h"
#include "phases/intake.h"
#include "phases/sample_documents.h"
#include "support/encoding.h"
#include "support/strings.h"
#include "testing/real_documents.h"

namespace vel::phases {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Keep a number, an amount, a supplier name and a supplier IBAN in this text:
// PrintedInvoicesReadAsTheirPastedText first asserts that the pasted form yields all four, and
// stops there if one is missing. The amount has a space between thousands and a decimal comma, and
// the IBANs are written in groups of four.
constexpr const char* kRussianInvoice = R"(СЧЁТ-ФАКТУРА № RU-2024-0542
Дата: 05.06.2024
Сумма: 45 600,00 USD

ПОСТАВЩИК
ООО Каспийская Логистика
Адрес: Батуми, ул. Горгиладзе 14, 6010
IBAN: GE40 BG00 0000 0583 1047 26
БИК / SWIFT: BAGAGE22

ПОКУПАТЕЛЬ
ООО Тбилисский Торговый Дом
Адрес: Тбилиси, проспект Руставели 20, 0108
IBAN: GE76 TB44 0000 0060 2187 53
SWIFT: TBCBGE22

НАЗНАЧЕНИЕ: Складские услуги за июнь 2024
)";

// Prints the three invoices when constructed and keeps each source text and its PDF bytes under
// the same short name. The scratch directory must live as long as the object, because encrypted()
// goes back to the printed file there.
class PDFInvoices {
 public:
  PDFInvoices() {
    // Each entry pairs the invoice text with the language tag handed to the HTML template; the key
    // also names the files.
    const std::map<std::string, std::pair<std::string, const char*>> invoices = {
        {"en", {SampleTexts().at("RAW_INV_DE"), "en"}},
        {"ka", {SampleTexts().at("RAW_INV_GE"), "ka"}},
        {"ru", {kRussianInvoice, "ru"}},
    };
    for (const auto& [name, invoice] : invoices) {
      texts[name] = invoice.first;
      const std::string html = dir.file(name + ".html");
      testing::WriteFile(html, testing::InvoiceHTML(invoice.first, invoice.second));
      std::string why;
      pdfs[name] = testing::PrintToPDF(html, dir.file(name + ".pdf"), dir, &why);
      // A constructor cannot use the ASSERT macros, which return from the function. A failed print
      // is recorded here and the loop goes on to the next invoice.
      EXPECT_EQ(why, "");
    }
  }
  // The same PDF after qpdf encrypted it with these passwords.
  std::string encrypted(const std::string& name, const std::string& user_password) {
    const std::string out = dir.file(name + "-locked.pdf");
    // The user password is what a reader needs to open the file; the owner password is the same
    // for each call. 256 is the key length in bits, and the bare -- ends the encryption options
    // before the input and output paths.
    const testing::ToolRun r = testing::RunTool(
        {"qpdf", "--encrypt", user_password, "owner-secret", "256", "--", dir.file(name + ".pdf"), out}, dir.path());
    EXPECT_EQ(r.ExitCode, 0) << r.Output;
    return testing::ReadFile(out);
  }

  testing::ScratchDir dir;
  // Filled together with pdfs, so a name found in one can be looked up in the other with at().
  std::map<std::string, std::string> texts;
  std::map<std::string, std::string> pdfs;
};

class PDFIntakeTest : public ::testing::Test {
 protected:
  // Printed once for the tests that read them, where Chromium can print.
  static void SetUpTestSuite() {
    // Without Chromium the pointer stays null. A test that reads invoices_ must therefore start
    // with VEL_SKIP_WITHOUT_TOOLS naming chromium, or it would follow a null pointer.
    if (testing::UnavailableTool({"chromium"}).empty()) invoices_ = new PDFInvoices;
  }
  // Deleting a null pointer does nothing, so this also holds when nothing was printed.
  static void TearDownTestSuite() { delete invoices_; }
  void SetUp() override { testing::InstallTestSettings(); }

  static Result<ExtractedInvoiceReport> readPDF(const std::string& bytes) {
    // File bytes go in as base64 in the third argument; pasted text goes in the second, which
    // stays empty here.
    return ExtractAndNormalizeInvoiceOrQR("invoice.pdf", "", support::Base64StdEncode(bytes));
  }
  // Static because SetUpTestSuite runs before any fixture object exists, and so that the tests
  // share one slow printing run.
  static PDFInvoices* invoices_;
};
PDFInvoices* PDFIntakeTest::invoices_ = nullptr;

TEST_F(PDFIntakeTest, PrintedInvoicesReadAsTheirPastedText) {
  VEL_SKIP_WITHOUT_TOOLS("chromium");
  for (const auto& [name, pdf] : invoices_->pdfs) {
    SCOPED_TRACE(name);
    // Catches a print that failed in the constructor before its bytes reach the intake.
    ASSERT_THAT(pdf, ::testing::StartsWith("%PDF"));
    // The pasted text is the reference: the PDF is compared with what the same intake makes of the
    // source text, not with values written out here.
    Result<ExtractedInvoiceReport> pasted = ExtractAndNormalizeInvoiceOrQR("", invoices_->texts.at(name), "");
    ASSERT_TRUE(pasted.ok());
    const domain::PaymentInstruction& want = *pasted->Payment;
    // The comparison means something only if the pasted text was read.
    ASSERT_FALSE(want.EndToEndID.empty());
    ASSERT_GT(want.Amount.Minor, 0);
    ASSERT_FALSE(want.Creditor.Account.empty());
    ASSERT_FALSE(want.Creditor.Name.empty());

    // Subset fonts and compressed streams hide the text from the plain scan.
    EXPECT_THAT(extractTextFromPDFBytes(pdf), Not(HasSubstr(want.EndToEndID)));

    Result<ExtractedInvoiceReport> read = readPDF(pdf);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read->SourceFormat, "PDF");
    const domain::PaymentInstruction& got = *read->Payment;
    EXPECT_EQ(got.EndToEndID, want.EndToEndID);
    EXPECT_EQ(got.Amount.Minor, want.Amount.Minor);
    EXPECT_EQ(got.Amount.Currency, want.Amount.Currency);
    EXPECT_EQ(got.Creditor.Account, want.Creditor.Account);
    EXPECT_EQ(got.Creditor.Name, want.Creditor.Name);
    EXPECT_EQ(got.Creditor.TaxID, want.Creditor.TaxID);
    EXPECT_EQ(got.CreditorAgent.BIC, want.CreditorAgent.BIC);
    EXPECT_EQ(got.Debtor.Name, want.Debtor.Name);
    EXPECT_EQ(got.Debtor.Account, want.Debtor.Account);
    EXPECT_EQ(got.Creditor.Address.TownName, want.Creditor.Address.TownName);
    EXPECT_EQ(read->ExtractedFields, pasted->ExtractedFields);
  }
}

TEST_F(PDFIntakeTest, PasswordsLockOrOnlyRestrict) {
  VEL_SKIP_WITHOUT_TOOLS("chromium", "qpdf");
  const std::string number = "RPT-2024-0917";
  Result<ExtractedInvoiceReport> locked = readPDF(invoices_->encrypted("en", "user-secret"));
  ASSERT_FALSE(locked.ok());
  EXPECT_EQ(locked.message(), kPDFLockedError);

  // An owner password alone restricts printing or copying; the text opens.
  Result<ExtractedInvoiceReport> restricted = readPDF(invoices_->encrypted("en", ""));
  // The failure message is printed with the assert, and stopping here keeps the next line from
  // reading a result that holds no payment.
  ASSERT_TRUE(restricted.ok()) << restricted.message();
  EXPECT_EQ(restricted->Payment->EndToEndID, number);
}

// A PDF around one page whose content and resources are given.
std::string onePagePDF(const std::string& pages_dict, const std::string& content_dict, const std::string& content,
                       const std::string& extra_object = "null") {
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  // The offset is taken before the object is written, and the object's number is the count so far.
  // The calls below must therefore keep their order: catalog 1, page tree 2, page 3, content 4,
  // extra 5, as the fixed references expect.
  auto object = [&](const std::string& body) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(offsets.size()) + " 0 obj\n" + body + "\nendobj\n";
  };
  object("<< /Type /Catalog /Pages 2 0 R >>");
  object("<< /Type /Pages /Kids [3 0 R] " + pages_dict + " >>");
  // The /Extra entry makes object 5 reachable from the page, so a reader that follows references
  // meets it.
  object("<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Contents 4 0 R /Extra 5 0 R "
         "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>");
  // /Length counts the bytes as stored, which for a deflated stream is the compressed size.
  object("<< /Length " + std::to_string(content.size()) + " " + content_dict + " >>\nstream\n" + content +
         "\nendstream");
  object(extra_object);
  const size_t xref = pdf.size();
  // Entry 0 heads the list of free objects, so the table has one entry more than there are
  // objects.
  pdf += "xref\n0 " + std::to_string(offsets.size() + 1) + "\n0000000000 65535 f \n";
  for (size_t at : offsets) {
    // A cross-reference entry is exactly 20 bytes, plus one for the terminating null. The header
    // line takes 9 bytes, so object 1 gives "0000000009 00000 n ", then the newline.
    char line[21];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", at);
    pdf += line;
  }
  return pdf + "trailer\n<< /Size " + std::to_string(offsets.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
         std::to_string(xref) + "\n%%EOF\n";
}

// zlib data that inflates to `copies` times `unit`.
std::string deflatedRepeats(const std::string& unit, size_t copies) {
  z_stream zs{};
  deflateInit(&zs, 1);
  // One block of whole units, at least 1 MiB long, is fed in again and again, so memory use stays
  // small whatever the total. The unit must not be empty, or the filling loop would not end.
  std::string block;
  while (block.size() < (1u << 20)) block += unit;
  std::string out;
  char chunk[65536];
  // Whole blocks are written, so the total is rounded up. With a 50-byte unit a block is 20972
  // units or 1,048,600 bytes, and 512 MiB takes 512 of them.
  for (size_t written = 0; written < copies * unit.size(); written += block.size()) {
    const bool last = written + block.size() >= copies * unit.size();
    zs.next_in = reinterpret_cast<Bytef*>(block.data());
    zs.avail_in = static_cast<uInt>(block.size());
    do {
      zs.next_out = reinterpret_cast<Bytef*>(chunk);
      zs.avail_out = sizeof chunk;
      // Z_FINISH is given with the last block only; it flushes what zlib still holds and writes
      // the stream's end. A full chunk means more output may be waiting, so the loop repeats until
      // one comes back with room left.
      deflate(&zs, last ? Z_FINISH : Z_NO_FLUSH);
      out.append(chunk, sizeof chunk - zs.avail_out);
    } while (zs.avail_out == 0);
  }
  deflateEnd(&zs);
  return out;
}

TEST_F(PDFIntakeTest, HostileFilesEndWithAnAnswer) {
  const std::string text = "BT /F1 12 Tf 72 720 Td (Invoice No: SAFE-1) Tj ET";
  struct Case {
    const char* what;
    std::string pdf;
  };
  // The first case nests 200,000 arrays in the extra object, and the second claims 2147483647
  // pages, the largest signed 32-bit value, while listing one.
  const Case cases[] = {
      {"deep nesting", onePagePDF("/Count 1", "", text, std::string(200000, '[') + std::string(200000, ']'))},
      {"huge page count", onePagePDF("/Count 2147483647", "", text)},
      // 512 MiB of show-text operators from well under a megabyte.
      {"compression bomb", onePagePDF("/Count 1", "/Filter /FlateDecode",
                                      deflatedRepeats("BT /F1 12 Tf 72 720 Td (Invoice No: BOMB-1) Tj ET\n",
                                                      (size_t{512} << 20) / 50))},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<std::string> read = extractPDFText(c.pdf);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_THAT(*read, HasSubstr("Invoice No: "));
    // The text may grow with the inflate budget and the file's own size, not with what its streams
    // would expand to.
    EXPECT_LE(read->size(), kDocumentInflateBudget + c.pdf.size());
  }
}

}  // namespace
}  // namespace vel::phases
