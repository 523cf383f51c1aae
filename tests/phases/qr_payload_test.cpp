/*
 * Pins the text a payment is turned into for its QR code: eleven fields joined by line feeds.
 * payment() supplies one complete instruction, and the tests blank or replace the fields whose
 * fallback, cut or cleaning they want to see. The result is split at the line feed and read by
 * position, so index 5 is the creditor name, 6 the account, 7 the amount and 10 the remittance.
 */
#include "phases/qr_payload.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/strings.h"
#include "support/utf8.h"

namespace vel::phases {
namespace {

domain::PaymentInstruction payment() {
  domain::PaymentInstruction p;
  p.CreditorAgent.BIC = "DEUTDEMM";
  p.Creditor.Name = "Bavaria Maschinenbau GmbH";
  p.Creditor.NameLatin = "BAVARIA MASCHINENBAU GMBH";
  p.Creditor.Account = "DE89370400440532013000";
  // Counted in minor units: 6480000 with two decimals comes out as EUR64800.00.
  p.Amount = {6480000, "EUR"};
  p.Registers.PurposeCode = "GDDS";
  p.EndToEndID = "INV-DE-000001";
  p.RawRemittance = "Invoice BM-2026-114, CNC milling machinery ს/კ 204876543";
  p.Registers.CleanRemittance = "Invoice BM-2026-114, CNC milling machinery";
  return p;
}

TEST(BuildPaymentQRPayload, ElevenLinesWithoutAFinalLineFeed) {
  const domain::PaymentInstruction p = payment();
  EXPECT_EQ(BuildPaymentQRPayload(&p),
            "BCD\n002\n1\nSCT\nDEUTDEMM\nBAVARIA MASCHINENBAU GMBH\nDE89370400440532013000\nEUR64800.00\nGDDS\n"
            "INV-DE-000001\nInvoice BM-2026-114, CNC milling machinery");
  EXPECT_EQ(BuildPaymentQRPayload(nullptr), "");
}

TEST(BuildPaymentQRPayload, FallbacksCutsAndEmptyFields) {
  domain::PaymentInstruction p = payment();
  p.CreditorAgent.BIC = "";
  p.Creditor.NameLatin = "";
  p.Creditor.Name = std::string(80, 'N');
  p.Registers.CleanRemittance = "";
  p.RawRemittance = std::string(200, 'r');
  // The yen has no minor digits, so 1500 is written whole, without a decimal point.
  p.Amount = {1500, "JPY"};
  std::vector<std::string> lines = support::Split(BuildPaymentQRPayload(&p), "\n");
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[4], "");
  EXPECT_EQ(lines[5], std::string(70, 'N'));
  EXPECT_EQ(lines[7], "JPY1500");
  EXPECT_EQ(lines[10], std::string(140, 'r'));

  // Cuts count characters, not bytes, and never split one.
  p.Creditor.Name = "";
  p.Creditor.NameLatin = "";
  p.RawRemittance = "";
  // Each letter takes three bytes in UTF-8, so a cut at 140 bytes would keep 46 letters and two
  // stray bytes of the next.
  for (int i = 0; i < 150; ++i) p.RawRemittance += "ს";
  lines = support::Split(BuildPaymentQRPayload(&p), "\n");
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[5], "");
  EXPECT_EQ(support::RuneCount(lines[10]), 140u);
  EXPECT_TRUE(support::ValidUTF8(lines[10]));
}

// A reader takes the fields by line number: a line break inside a field must
// not move the account or amount onto another line.
TEST(BuildPaymentQRPayload, LineBreaksInsideAFieldStayOnItsLine) {
  domain::PaymentInstruction p = payment();
  // CR and LF each turn into one space, hence the two spaces in the expected text.
  p.EndToEndID = "INV\r\n42";
  p.Creditor.NameLatin = "BAVARIA\nMASCHINENBAU";
  std::vector<std::string> lines = support::Split(BuildPaymentQRPayload(&p), "\n");
  ASSERT_EQ(lines.size(), 11u);
  EXPECT_EQ(lines[5], "BAVARIA MASCHINENBAU");
  EXPECT_EQ(lines[6], "DE89370400440532013000");
  EXPECT_EQ(lines[9], "INV  42");
}

}  // namespace
}  // namespace vel::phases
