// Payment QR codes photographed or scanned: pictures of the terminal's own
// scannable code made by real tools (testing/real_documents.h), read by the
// intake.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>

#include "fixtures/test_settings.h"
#include "phases/image_decode.h"
#include "phases/intake.h"
#include "phases/sample_documents.h"
#include "support/encoding.h"
#include "testing/real_documents.h"

namespace vel::phases {
namespace {

using ::testing::StartsWith;

// The pictures of the tests, each made once.
class Pictures {
 public:
  // Returns the picture from the cache or has the tools draw it. A tool failure is recorded as a
  // test failure but does not stop the test, and the bytes are cached even then, so callers must
  // check for an empty result before using them.
  std::string Of(const std::string& text, const std::string& kind) {
    // The payload may itself contain line feeds, but the kinds used here do not, so the last line
    // feed separates the two without ambiguity.
    const std::string key = text + '\n' + kind;
    if (auto it = made_.find(key); it != made_.end()) return it->second;
    std::string why;
    std::string bytes = testing::QRPicture(text, kind, dir_, &why);
    EXPECT_EQ(why, "");
    return made_[key] = std::move(bytes);
  }
  // A white picture with noise and no code in it, for the case where the reader searches and finds
  // nothing. Unlike Of, it runs the tool on each call.
  std::string Blank() {
    EXPECT_EQ(testing::RunToolOrExplain(
                  {"convert", "-size", "400x300", "xc:white", "+noise", "Gaussian", dir_.file("blank.png")}, dir_),
              "");
    return testing::ReadFile(dir_.file("blank.png"));
  }

 private:
  testing::ScratchDir dir_;
  std::map<std::string, std::string> made_;
};

// A PNG whose header claims width x height; the pixel data is one row's worth.
std::string pngClaiming(uint32_t width, uint32_t height) {
  // Builds one PNG chunk: the data length in four bytes, high byte first, then type, data and
  // checksum. For the 13 bytes of IHDR the length is 00 00 00 0D.
  auto chunk = [](const std::string& type, const std::string& data) {
    std::string c;
    for (int shift = 24; shift >= 0; shift -= 8) c += static_cast<char>((data.size() >> shift) & 0xFF);
    const std::string body = type + data;
    c += body;
    // The checksum covers type and data but not the length. It has to be right, or a reader could
    // reject the header as damaged before looking at the size it claims.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()));
    for (int shift = 24; shift >= 0; shift -= 8) c += static_cast<char>((crc >> shift) & 0xFF);
    return c;
  };
  std::string ihdr;
  // Width and height are also written high byte first: 8000 becomes 00 00 1F 40.
  for (uint32_t v : {width, height}) {
    for (int shift = 24; shift >= 0; shift -= 8) ihdr += static_cast<char>((v >> shift) & 0xFF);
  }
  // The explicit lengths here and below are needed because a plain literal would end at its first
  // NUL byte.
  ihdr += std::string("\x08\x00\x00\x00\x00", 5);  // 8-bit grey, no interlace
  return std::string("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", ihdr) + chunk("IDAT", std::string(16, '\0')) +
         chunk("IEND", "");
}

// The pictures belong to the suite and not to one test, because GoogleTest makes a new fixture
// object for each test and would otherwise lose the cache. The settings are installed anew before
// each test.
class ImageIntakeTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { pictures_ = new Pictures; }
  static void TearDownTestSuite() { delete pictures_; }
  void SetUp() override { testing::InstallTestSettings(); }

  // The pasted text stays empty because it would win over the file; the bytes go in as base64, the
  // form in which the intake takes files.
  static Result<ExtractedInvoiceReport> readImage(const std::string& name, const std::string& bytes) {
    return ExtractAndNormalizeInvoiceOrQR(name, "", support::Base64StdEncode(bytes));
  }
  static Pictures* pictures_;
};
Pictures* ImageIntakeTest::pictures_ = nullptr;

TEST_F(ImageIntakeTest, PhotosOfAPaymentQRFillTheSamePaymentAsItsText) {
  VEL_SKIP_WITHOUT_TOOLS("rsvg-convert", "convert");
  const std::string epc = SampleTexts().at("QR_EPC_DE");
  Result<ExtractedInvoiceReport> pasted = ExtractAndNormalizeInvoiceOrQR("", epc, "");
  ASSERT_TRUE(pasted.ok()) << pasted.message();
  // The picture's kind comes from its signature: the names say otherwise.
  const std::map<std::string, std::string> photos = {
      {"photo.png", "upload.bin"}, {"photo.jpg", "scan.pdf"}, {"photo.webp", "x.docx"}, {"clean.png", ""}};
  for (const auto& [kind, name] : photos) {
    SCOPED_TRACE(kind);
    const std::string bytes = pictures_->Of(epc, kind);
    // Stops here when the tools gave nothing, so that a missing picture is not mistaken for a
    // reading error.
    ASSERT_FALSE(bytes.empty());
    Result<ExtractedInvoiceReport> read = readImage(name, bytes);
    ASSERT_TRUE(read.ok()) << read.message();
    EXPECT_EQ(read->SourceFormat, "QR_EPC_SEPA");
    // The whole payload has to come back, since a single wrong or missing character would change
    // the payment.
    EXPECT_EQ(read->RawTextPreview, epc);
    EXPECT_EQ(read->ExtractedFields, pasted->ExtractedFields);
    EXPECT_EQ(read->AddressConfCdtr, 1);
    EXPECT_EQ(read->QRPayload, pasted->QRPayload);
    const domain::PaymentInstruction& got = *read->Payment;
    const domain::PaymentInstruction& want = *pasted->Payment;
    EXPECT_EQ(got.Creditor.Account, want.Creditor.Account);
    EXPECT_EQ(got.Creditor.Name, want.Creditor.Name);
    EXPECT_EQ(got.CreditorAgent.BIC, want.CreditorAgent.BIC);
    EXPECT_EQ(got.Amount.Minor, want.Amount.Minor);
    EXPECT_EQ(got.Amount.Currency, want.Amount.Currency);
    EXPECT_EQ(got.EndToEndID, want.EndToEndID);
    EXPECT_EQ(got.RawRemittance, want.RawRemittance);
  }
}

TEST_F(ImageIntakeTest, PicturesWithoutAPaymentCodeOrBeyondTheLimits) {
  VEL_SKIP_WITHOUT_TOOLS("rsvg-convert", "convert");
  const std::string clean = pictures_->Of(SampleTexts().at("QR_EPC_DE"), "clean.png");
  // A readable picture padded to one byte over the limit: its size alone is the reason for the
  // refusal.
  std::string oversized = clean;
  oversized.resize(kImageByteLimit + 1, '\0');
  struct Case {
    const char* what;
    std::string bytes;
    const char* error;  // prefix
  };
  // The damaged inputs keep their leading signature, so each reaches the reader for its kind and
  // fails there. The bomb claims 8000 x 6000, or 48 million pixels, against a limit of 40 million.
  const Case cases[] = {
      {"no code at all", pictures_->Blank(), "no payment QR code found in image"},
      {"a code that is no payment", pictures_->Of("https://example.org/menu", "photo.jpg"),
       "no payment QR code found in image"},
      {"cut short", clean.substr(0, clean.size() / 2), "read PNG: "},
      {"JPEG header only", std::string("\xFF\xD8\xFF\xE0\x00\x10JFIF", 10), "image has no pixels"},
      {"WEBP header only", std::string("RIFF\x10\x00\x00\x00WEBPVP8 ", 16), "read WEBP: "},
      {"over 4 MiB", oversized, "image exceeds 4 MiB"},
      // 8000 x 6000 grey pixels deflate to almost nothing: refused from the header.
      {"decompression bomb", pngClaiming(8000, 6000), "image exceeds 40 megapixels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Result<ExtractedInvoiceReport> read = readImage("picture", c.bytes);
    ASSERT_FALSE(read.ok());
    // Only the start is compared, because the text after "read PNG: " or "read WEBP: " gives the
    // detail of the failure.
    EXPECT_THAT(read.message(), StartsWith(c.error));
  }
}

}  // namespace
}  // namespace vel::phases
