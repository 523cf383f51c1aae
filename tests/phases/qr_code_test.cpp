/*
 * Checks that a payment payload becomes an SVG QR code that a scanner can read and that has the
 * expected size. One test goes the whole way, from payment to payload, SVG, PNG and back to text,
 * and is skipped where the outside tools are absent. The others need no tools: they measure the
 * drawing through its viewBox and check the errors for an empty and an overlong payload.
 */
#include "phases/qr_code.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "phases/qr_payload.h"
#include "support/strings.h"
#include "testing/external_tools.h"

namespace vel::phases {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

// The amount is in minor units, so 6480000 with EUR means 64,800.00 euros.
domain::PaymentInstruction beneficiary(const char* name, const char* account, const char* bic, int64_t minor,
                                       const char* currency, const char* remittance) {
  domain::PaymentInstruction p;
  p.Creditor.Name = name;
  p.Creditor.Account = account;
  p.CreditorAgent.BIC = bic;
  p.Amount.Minor = minor;
  p.Amount.Currency = currency;
  p.EndToEndID = "INV-2024-77";
  p.RawRemittance = remittance;
  return p;
}

// Side of the drawing in modules: the code plus four quiet modules a side.
int viewBoxSide(const std::string& svg) {
  const size_t at = svg.find("viewBox=\"0 0 ");
  // The searched text is 13 characters long, so the substring starts at the width, and stoi stops
  // at the space after it. A missing viewBox gives -1, which fails the comparison instead of
  // throwing.
  return at == std::string::npos ? -1 : std::stoi(svg.substr(at + 13));
}

// The code as a phone sees it: rendered by librsvg, read back by zbar.
TEST(ScannableQRCode, RendersAndScansBackToTheExactPayload) {
  VEL_SKIP_WITHOUT_TOOLS("rsvg-convert", "zbarimg");
  // The second payment's name and text take several bytes a character in UTF-8, so it also checks
  // that such bytes survive the scan.
  const domain::PaymentInstruction payments[] = {
      beneficiary("Rheintal Praezisionstechnik GmbH", "DE70500400000642871530", "COBADEFF", 6480000, "EUR",
                  "Invoice RPT-2024-0917 CNC milling spindles"),
      beneficiary("შპს ზღვისპირა ლოჯისტიკა", "GE40BG0000000583104726", "BAGAGE22", 2360000, "GEL",
                  "სასაწყობე მომსახურება, მარტი 2024"),
  };
  testing::ScratchDir dir;
  for (const auto& p : payments) {
    const std::string payload = BuildPaymentQRPayload(&p);
    SCOPED_TRACE(payload);
    Result<std::string> svg = BuildScannableQRCodeSVG(payload);
    ASSERT_TRUE(svg.ok()) << svg.message();
    testing::WriteFile(dir.file("code.svg"), *svg);
    const testing::ToolRun render =
        testing::RunTool({"rsvg-convert", "-w", "480", "-o", dir.file("code.png"), dir.file("code.svg")}, dir.path());
    ASSERT_EQ(render.ExitCode, 0) << render.Output;
    const testing::ToolRun scan = testing::RunTool({"zbarimg", "--quiet", "--raw", dir.file("code.png")}, dir.path());
    ASSERT_EQ(scan.ExitCode, 0) << scan.Output;
    // The scanner ends its output with a newline that is not part of the payload; one is removed
    // before the exact comparison.
    EXPECT_EQ(support::TrimSuffix(scan.Output, "\n"), payload);
  }
}

TEST(ScannableQRCode, SmallestVersionAtLevelMInOnePath) {
  // Byte capacities at level M: version 5 holds 84, version 6 106, version
  // 13 331 bytes; a version-v code is 17 + 4v modules wide.
  struct Case {
    size_t bytes;
    int version;
  };
  // The sizes sit on the edges: 84 bytes still fit version 5 and 85 need version 6. For version 5
  // the side is 17 + 20 + 8 = 45, for version 13 it is 77.
  for (const Case c : {Case{84, 5}, Case{85, 6}, Case{106, 6}, Case{kEPCPayloadByteLimit, 13}}) {
    SCOPED_TRACE(c.bytes);
    Result<std::string> svg = BuildScannableQRCodeSVG(std::string(c.bytes, 'x'));
    ASSERT_TRUE(svg.ok()) << svg.message();
    EXPECT_EQ(viewBoxSide(*svg), 17 + 4 * c.version + 8);
    // Splitting at a text that occurs once gives two pieces, so this demands exactly one path.
    EXPECT_EQ(support::Split(*svg, "<path").size(), 2u);
    EXPECT_THAT(*svg, StartsWith("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    EXPECT_THAT(*svg, HasSubstr("fill=\"#ffffff\""));
  }
}

TEST(ScannableQRCode, PayloadsItCannotEncode) {
  EXPECT_EQ(BuildScannableQRCodeSVG("").message(), "payment QR payload is empty");
  // One byte past the limit is enough to be refused, and the message states both numbers.
  EXPECT_EQ(BuildScannableQRCodeSVG(std::string(kEPCPayloadByteLimit + 1, 'x')).message(),
            "payment QR payload is 332 bytes, over the EPC limit of 331");
}

}  // namespace
}  // namespace vel::phases
