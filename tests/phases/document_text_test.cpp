/*
 * Checks how payload text is won from uploaded bytes: base64 with or without a data URL head, Word
 * archives and PDF files. The extractor tests build their documents in memory with the testing
 * helpers, so expected texts and sizes can be worked out from the input written beside them. Two
 * limits shared with the code under test, kPartReadLimit for one part or stream and
 * kDocumentInflateBudget for the whole document, bound what is inflated; the bomb tests compute
 * their expectations from these constants and follow them when they change.
 */
#include "phases/document_text.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "support/encoding.h"
#include "support/strings.h"
#include "testing/documents.h"

namespace vel::phases {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// Outer blanks and line breaks inside the payload are tolerated, but a blank inside is not. A data
// URL head is dropped only when "base64" stands before the first comma. In the case with a comma
// in the file name it does not, so the whole text is decoded and fails at the colon after "data",
// which is byte 4.
TEST(DecodeBase64Payload, PlainTextAndDataURLs) {
  struct Case {
    const char* in;
    const char* out;    // when it decodes
    const char* error;  // otherwise
  };
  const Case cases[] = {
      {"  SGVsbG8=  ", "Hello", nullptr},
      {"SGVs\r\nbG8=", "Hello", nullptr},
      {"data:text/plain;base64,SGVsbG8=", "Hello", nullptr},
      {"data:application/pdf;name=a,b.pdf;base64,SGVsbG8=", nullptr, "illegal base64 data at input byte 4"},
      {"data:text/plain,SGVsbG8=", nullptr, "illegal base64 data at input byte 4"},  // no "base64" before the comma
      {"SGVs bG8=", nullptr, "illegal base64 data at input byte 4"},
      {"SGVsbG8", nullptr, "illegal base64 data at input byte 4"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    Result<std::string> got = decodeBase64Payload(c.in);
    if (c.out != nullptr) {
      ASSERT_TRUE(got.ok()) << got.message();
      EXPECT_EQ(*got, c.out);
    } else {
      EXPECT_EQ(got.message(), c.error);
    }
  }
}

// Only entries under word/ that end in .xml count, so the .rels entry and docProps are left out.
// Spacing can be traced by tags: after INV-7, two closing tags give two blanks and the paragraph
// end a line feed, then three opening tags give the three blanks before Seller. Parts are joined
// by one more line feed, and blanks at both ends of the whole text are trimmed.
TEST(ExtractTextFromDOCXBytes, ReadsEveryWordPartInArchiveOrder) {
  const std::string docx = testing::MakeZip({
      {"[Content_Types].xml", "<Types><Default Extension=\"xml\"/></Types>"},
      {"word/document.xml",
       "<w:document><w:body><w:p><w:r><w:t>Invoice No: INV-7</w:t></w:r></w:p>"
       "<w:p><w:r><w:t>Seller</w:t><w:tab/><w:t>Alpen &amp; Sohn</w:t><w:br/><w:t>ინვოისი</w:t></w:r></w:p>"
       "</w:body></w:document>"},
      {"word/_rels/document.xml.rels", "<Relationships><w:t>rels</w:t></Relationships>"},
      {"docProps/core.xml", "<cp:title>not word</cp:title>"},
      {"word/footer1.xml", "<w:ftr><w:p><w:t>Footer</w:t></w:p></w:ftr>"},
  });
  Result<std::string> text = extractTextFromDOCXBytes(docx);
  ASSERT_TRUE(text.ok()) << text.message();
  // Tags become blanks, paragraph ends and breaks line feeds; entities stay.
  EXPECT_EQ(*text,
            "Invoice No: INV-7  \n   Seller   Alpen &amp; Sohn \n ინვოისი  \n  \n   Footer");
}

TEST(ExtractTextFromDOCXBytes, NotAnArchive) {
  Result<std::string> text = extractTextFromDOCXBytes("PK\x03\x04 but nothing else");
  EXPECT_THAT(text.message(), StartsWith("open .docx zip: "));
  // A reason has to follow the prefix, otherwise the message would not say why the archive was
  // refused.
  EXPECT_GT(text.message().size(), std::string("open .docx zip: ").size());
  EXPECT_THAT(extractTextFromDOCXBytes("").message(), StartsWith("open .docx zip: "));
}

// A readable archive with nothing to read is a success with empty text; it is the intake that
// turns empty text into an error.
TEST(ExtractTextFromDOCXBytes, ArchiveWithoutWordPartsGivesNoText) {
  Result<std::string> text = extractTextFromDOCXBytes(testing::MakeZip({{"notes/readme.xml", "<a>hello</a>"}}));
  ASSERT_TRUE(text.ok());
  EXPECT_EQ(*text, "");
}

// Parts that inflate far beyond the limits: each is read up to 4 MiB, and
// the document as a whole only up to its budget.
TEST(ExtractTextFromDOCXBytes, ZipBombIsReadOnlyUpToTheLimits) {
  // One and a half times the limit, so each part has to be cut. The run of equal letters deflates
  // to very little, which keeps the archive under 1 MiB while its content goes far beyond the
  // budget.
  const std::string big(kPartReadLimit + kPartReadLimit / 2, 'A');
  std::vector<std::pair<std::string, std::string>> entries;
  const size_t parts = kDocumentInflateBudget / kPartReadLimit + 3;
  for (size_t i = 0; i < parts; ++i) entries.emplace_back("word/part" + std::to_string(i) + ".xml", big);
  const std::string docx = testing::MakeZip(entries);
  ASSERT_LT(docx.size(), 1u << 20);

  Result<std::string> text = extractTextFromDOCXBytes(docx);
  ASSERT_TRUE(text.ok());
  const size_t parts_read = kDocumentInflateBudget / kPartReadLimit;
  // Parts past the budget leave no trace, not even a line feed. The sum holds only while the
  // budget is a whole multiple of the part limit.
  EXPECT_EQ(text->size(), kDocumentInflateBudget + parts_read - 1);  // the A's and the line feeds between parts
  const std::vector<std::string> lines = support::Split(*text, "\n");
  ASSERT_EQ(lines.size(), parts_read);
  for (const auto& line : lines) EXPECT_EQ(line.size(), kPartReadLimit);
}

// Strings in one TJ array are joined directly, and the kerning number and the hexadecimal blank
// <20> are dropped, hence "AmountDue:EUR". Separate show operators are parted by one blank.
// Escapes such as \101 stay as written.
TEST(ExtractTextFromPDFBytes, ReadsTextFromFlateStreams) {
  const std::string pdf = testing::MakePDF(
      {"BT /F1 11 Tf 72 720 Td (Invoice No: INV-2024-117) Tj T* [(Amount) -250 (Due:)<20> (EUR 64,800.00)] TJ ET",
       "BT (Seller) Tj (\\(escaped\\) \\101) Tj ET"},
      true);
  EXPECT_EQ(extractTextFromPDFBytes(pdf),
            "Invoice No: INV-2024-117 AmountDue:EUR 64,800.00 Seller \\(escaped\\) \\101");
}

TEST(ExtractTextFromPDFBytes, ReadsUncompressedOperatorsFromTheFileItself) {
  const std::string pdf = testing::MakePDF({"BT (Total: 10.00 GEL)Tj ET"}, false);
  EXPECT_EQ(extractTextFromPDFBytes(pdf), "Total: 10.00 GEL");
}

// When no literal string is shown, the extractor gives back the file's bytes unchanged instead of
// an empty text or an error.
TEST(ExtractTextFromPDFBytes, WithoutShownTextTheFileIsTheText) {
  // Hexadecimal strings only, and a stream whose zlib header is not valid.
  const std::string pdf =
      testing::MakePDF({"BT <48656C6C6F> Tj ET"}, true) + "9 0 obj\nstream\nxx not zlib\nendstream\n";
  EXPECT_EQ(extractTextFromPDFBytes(pdf), pdf);
  EXPECT_EQ(extractTextFromPDFBytes("%PDF-1.7 nothing"), "%PDF-1.7 nothing");
}

TEST(ExtractTextFromPDFBytes, DamagedStreamKeepsWhatInflatedBeforeTheDamage) {
  // The long run of blanks puts "Lost" at the far end, so cutting the compressed data in half
  // removes it while "Kept" still inflates.
  std::string data = testing::Deflate("BT (Kept) Tj ET " + std::string(100000, ' ') + "(Lost) Tj");
  data.resize(data.size() / 2);
  const std::string pdf = "%PDF-1.4\nstream\n" + data + "\nendstream\n";
  EXPECT_THAT(extractTextFromPDFBytes(pdf), StartsWith("Kept"));
  EXPECT_THAT(extractTextFromPDFBytes(pdf), ::testing::Not(HasSubstr("Lost")));
}

TEST(ExtractTextFromPDFBytes, StreamBombIsReadOnlyUpToTheLimits) {
  std::string shown;
  while (shown.size() < 3 * kPartReadLimit) shown += "(AB)Tj\n";
  // Two streams more than the budget covers, each inflating to at least three times the part
  // limit, so both limits come into play.
  std::vector<std::string> streams(kDocumentInflateBudget / kPartReadLimit + 2, shown);
  const std::string pdf = testing::MakePDF(streams, true);
  ASSERT_LT(pdf.size(), 1u << 20);
  const std::string text = extractTextFromPDFBytes(pdf);
  // 4 MiB of "(AB)Tj\n" shows about 4 MiB * 3/7 of text per stream.
  const size_t per_stream = (kPartReadLimit / 7) * 3;
  // Each seven-byte operator yields three bytes, "AB" and the blank after it. The slack of three
  // bytes leaves room for an operator cut at the limit and for the trimmed last blank.
  EXPECT_LE(text.size(), (kDocumentInflateBudget / kPartReadLimit) * (per_stream + 3));
  EXPECT_GE(text.size(), (kDocumentInflateBudget / kPartReadLimit) * per_stream - 3);
}

}  // namespace
}  // namespace vel::phases
