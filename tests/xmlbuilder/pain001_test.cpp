/*
 * Pins the exact text that the single-payment pain.001.001.09 builder writes. Each test takes a
 * fixture payment, changes the few fields it is about, builds the message and looks for whole
 * lines or fragments, indentation included. Most messages go through a helper that also validates
 * them against the schema, while complete documents are compared with golden files. The cases
 * cover defaults, the choice of service level and name script, trimming, cutting and escaping,
 * optional blocks, amounts, and values that are written although the schema refuses them.
 */
#include "xmlbuilder/pain001.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fixtures/builder_payments.h"
#include "fixtures/golden_file.h"
#include "support/strings.h"
#include "support/timestamp.h"
#include "support/utf8.h"
#include "xml_check.h"

namespace vel::xmlbuilder {
namespace {

using ::testing::Contains;
using ::testing::Not;
using domain::PaymentInstruction;

// Every message a test builds must pass the official schema, except where the
// message deliberately writes what the schema refuses (see SchemaDisagrees).
std::string build(const PaymentInstruction& p) {
  std::string doc = BuildPain001V09(&p);
  // A schema failure is recorded but does not stop the test, so the caller's own checks still run
  // on the returned text.
  EXPECT_EQ(testing::XSDValidationError(testing::kPain001Schema, doc), "");
  return doc;
}

// Leading spaces are kept, and the tests rely on them to tell equal elements apart by depth: a
// debtor's Nm is indented by eight spaces, a creditor's by ten.
std::vector<std::string> lines(const std::string& doc) { return support::Split(doc, "\n"); }

// Takes a string and not a char because one Georgian letter is three bytes in UTF-8.
std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

TEST(BuildPain001V09, GoldenMessages) {
  struct Case {
    const char* golden;
    PaymentInstruction payment;
  };
  const Case cases[] = {
      {"pain001_domestic_gel.xml", testing::DomesticGELPayment()},
      {"pain001_foreign_usd.xml", testing::ForeignUSDPayment()},
      {"pain001_dlt_escrow.xml", testing::DLTEscrowPayment()},
      {"pain001_treasury.xml", testing::TreasuryPayment()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.golden);
    const std::string doc = build(c.payment);
    testing::ExpectMatchesGolden(doc, c.golden);
    // The text must stop right at the closing tag, without a final newline.
    EXPECT_TRUE(support::HasSuffix(doc, "</Document>"));
  }
}

TEST(BuildPain001V09, AbsentInstructionGivesEmptyText) { EXPECT_EQ(BuildPain001V09(nullptr), ""); }

TEST(BuildPain001V09, UnsetCreationTimeAndDateAreTakenFromTheUTCClock) {
  PaymentInstruction p = testing::DomesticGELPayment();
  p.CreatedAt = support::Timestamp{};
  p.ExecutionDate = "";
  // The clock is read before and after the build, so the stamp can be checked against a range
  // without fixing the time. Whole seconds suffice, as the stamp carries no fraction.
  const int64_t before = support::Timestamp::NowUTC().unix_seconds;
  const std::string doc = build(p);
  const int64_t after = support::Timestamp::NowUTC().unix_seconds;

  // The 9 is the length of "<CreDtTm>".
  const size_t at = doc.find("<CreDtTm>") + 9;
  const std::string stamp = doc.substr(at, doc.find("</CreDtTm>") - at);
  // A stamp such as 2026-12-15T10:20:30Z has 20 characters, so this rules out a fraction or a
  // numeric offset before the text is parsed.
  ASSERT_EQ(stamp.size(), 20u) << stamp;
  ASSERT_EQ(stamp.back(), 'Z');
  auto parsed = support::ParseRFC3339(stamp);
  ASSERT_TRUE(parsed.ok()) << stamp;
  EXPECT_GE(parsed->unix_seconds, before);
  EXPECT_LE(parsed->unix_seconds, after);
  // The expected day comes from the stamp and not from a new clock reading, so the check does not
  // depend on when it runs.
  EXPECT_THAT(lines(doc),
              Contains("      <ReqdExctnDt><Dt>" + support::FormatDate(*parsed) + "</Dt></ReqdExctnDt>"));
}

TEST(BuildPain001V09, CreationStampUsesTheStoredClockFields) {
  PaymentInstruction p = testing::DomesticGELPayment();
  // The hour stays 05 and is not shifted by the +04:00 offset, the .999 is dropped without
  // rounding up to 08, and the year keeps its leading zero.
  p.CreatedAt = *support::ParseRFC3339("0987-03-04T05:06:07.999+04:00");
  EXPECT_THAT(lines(BuildPain001V09(&p)), Contains("      <CreDtTm>0987-03-04T05:06:07Z</CreDtTm>"));
}

// The rail picks the service level; rail and currency together decide
// whether party names go out in Latin letters.
TEST(BuildPain001V09, RailAndCurrencyChooseServiceLevelAndNameScript) {
  struct Case {
    const char* rail;
    const char* currency;
    const char* service_level;
    bool latin;
  };
  // An empty rail and the lower-case "ats" both fall to the SEPA service level, so rails are
  // matched exactly. Yet with GEL these two keep Georgian names, while SWIFT with GEL turns to
  // Latin: the script does not simply follow the service level. The last row shows the currency
  // alone switching the script, as ATS with USD keeps the ATS level but writes Latin names.
  const Case cases[] = {
      {"ATS", "GEL", "<SvcLvl><Prtry>NBG-ATS-RTGS</Prtry></SvcLvl>", false},
      {"TBC", "GEL", "<SvcLvl><Prtry>NBG-ATS-RTGS</Prtry></SvcLvl>", false},
      {"DLT", "GEL", "<SvcLvl><Prtry>NBG-DLT-SANDBOX</Prtry></SvcLvl>", false},
      {"SWIFT", "GEL", "<SvcLvl><Cd>SEPA</Cd></SvcLvl>", true},
      {"SEPA", "EUR", "<SvcLvl><Cd>SEPA</Cd></SvcLvl>", true},
      {"", "GEL", "<SvcLvl><Cd>SEPA</Cd></SvcLvl>", false},
      {"ats", "GEL", "<SvcLvl><Cd>SEPA</Cd></SvcLvl>", false},
      {"ATS", "USD", "<SvcLvl><Prtry>NBG-ATS-RTGS</Prtry></SvcLvl>", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rail) + " " + c.currency);
    PaymentInstruction p = testing::DomesticGELPayment();
    p.Rail = c.rail;
    p.Amount.Currency = c.currency;
    const std::string doc = build(p);
    const auto ls = lines(doc);
    EXPECT_THAT(ls, Contains(std::string("        ") + c.service_level));
    const char* debtor = c.latin ? "LLC ALPA TREIDINGI" : "შპს ალფა ტრეიდინგი";
    // The expected names are already escaped, as the lines are compared with raw XML.
    const char* creditor = c.latin ? "LLC BETA &amp; KO" : "შპს ბეტა &amp; კო";
    // The initiating party and the debtor carry the same name.
    EXPECT_EQ(std::count(ls.begin(), ls.end(), std::string("        <Nm>") + debtor + "</Nm>"), 2);
    EXPECT_THAT(ls, Contains(std::string("          <Nm>") + creditor + "</Nm>"));
    // Supplementary data must appear for the DLT rail and be absent for the others in the table.
    EXPECT_EQ(std::string(c.rail) == "DLT", support::Contains(doc, "<SplmtryData>"));
  }
}

TEST(BuildPain001V09, LatinNamesFallBackToTheNameAsEntered) {
  PaymentInstruction p = testing::ForeignUSDPayment();
  // The fallback works per party: the creditor and the ultimate debtor lose their Latin names and
  // go out as entered, even in Georgian letters, while the debtor keeps its Latin one in the same
  // message.
  p.Creditor.NameLatin = "";
  p.UltimateDebtor->NameLatin = "";
  const auto ls = lines(build(p));
  EXPECT_THAT(ls, Contains("          <Nm>Anadolu Tekstil A.S.</Nm>"));
  EXPECT_THAT(ls, Contains("          <Nm>გიორგი ბერიძე</Nm>"));
  EXPECT_THAT(ls, Contains("        <Nm>LLC ALPA TREIDINGI</Nm>"));
}

TEST(BuildPain001V09, NamesAreCutAt140CharactersNeverInsideOne) {
  PaymentInstruction p = testing::ForeignUSDPayment();
  // A blank falls right before the cut, so the kept text is trimmed again.
  p.Creditor.NameLatin = repeat("A", 139) + " " + repeat("B", 10);
  // The limit counts characters, not bytes: 140 of these letters take 420 bytes. A cut by bytes
  // would keep far fewer and could split a letter. In the creditor's name above, the 140th
  // character is the blank, so 139 letters remain.
  p.Debtor.NameLatin = repeat("ბ", 150);
  const auto ls = lines(build(p));
  EXPECT_THAT(ls, Contains("          <Nm>" + repeat("A", 139) + "</Nm>"));
  EXPECT_THAT(ls, Contains("        <Nm>" + repeat("ბ", 140) + "</Nm>"));
}

TEST(BuildPain001V09, PriorityIsHighOnlyForTheWordHigh) {
  // Only "high" gives HIGH, after trimming and regardless of case; other words, an empty value
  // included, become NORM without an error.
  const std::pair<const char*, const char*> cases[] = {
      {" high ", "HIGH"}, {"HIGH", "HIGH"}, {"urgent", "NORM"}, {"", "NORM"}, {"NORM", "NORM"}};
  for (const auto& [given, written] : cases) {
    PaymentInstruction p = testing::DomesticGELPayment();
    p.Priority = given;
    EXPECT_THAT(lines(build(p)), Contains(std::string("        <InstrPrty>") + written + "</InstrPrty>")) << given;
  }
}

TEST(BuildPain001V09, ValuesAreTrimmedAndEscaped) {
  PaymentInstruction p = testing::DomesticGELPayment();
  // Outer blanks go while inner ones stay, and the five characters with predefined XML entities
  // are covered between this name and the remittance text.
  p.Debtor.Name = "  Tom & Jerry's <\"Cheese\"> Ltd  ";
  p.Registers.CleanRemittance = "  a&b <c> \"d\" 'e'  ";
  p.EndToEndID = " E2E-1 ";
  p.Debtor.Address.StreetName = "  Marjanishvili & Co Str ";
  const auto ls = lines(build(p));
  EXPECT_THAT(ls, Contains("        <Nm>Tom &amp; Jerry&apos;s &lt;&quot;Cheese&quot;&gt; Ltd</Nm>"));
  EXPECT_THAT(ls, Contains("          <Ustrd>a&amp;b &lt;c&gt; &quot;d&quot; &apos;e&apos;</Ustrd>"));
  EXPECT_THAT(ls, Contains("          <EndToEndId>E2E-1</EndToEndId>"));
  EXPECT_THAT(ls, Contains("          <StrtNm>Marjanishvili &amp; Co Str</StrtNm>"));
}

// Characters XML cannot carry at all are dropped rather than written into a
// document no reader accepts.
TEST(BuildPain001V09, CharactersOutsideXMLAreDropped) {
  PaymentInstruction p = testing::DomesticGELPayment();
  // The control characters 0x01 and 0x1f vanish, but 0x7f is allowed by XML 1.0 and stays. It is
  // not a blank either, so the space before it survives trimming.
  p.Creditor.Name = "Beta\x01 Ltd\x1f \x7f";
  // A byte that is not valid UTF-8 is treated differently from a forbidden character: it is
  // replaced by U+FFFD, the bytes EF BF BD expected below.
  p.Registers.CleanRemittance = std::string("bad \xff byte");
  const std::string doc = build(p);
  EXPECT_EQ(testing::XMLWellFormedError(doc), "");
  EXPECT_THAT(lines(doc), Contains("          <Nm>Beta Ltd \x7f</Nm>"));
  EXPECT_THAT(lines(doc), Contains("          <Ustrd>bad \xEF\xBF\xBD byte</Ustrd>"));
}

TEST(BuildPain001V09, AddressFragments) {
  PaymentInstruction p = testing::ForeignUSDPayment();
  p.Debtor.Address = {};
  p.Creditor.Address = {};
  // The blank first line must leave no AdrLine behind, just as the blank building gives no
  // element. The town name of 40 letters is cut to 35.
  p.Creditor.Address.AdrLines = {"   ", "Kizilay Mahallesi 5", "Ankara"};
  p.Creditor.Address.TownName = repeat("T", 40);
  p.Creditor.Address.Building = "  ";
  const std::string doc = build(p);
  // An address without content still gets its opening and closing tags, and the schema check in
  // build accepts the empty element.
  EXPECT_TRUE(support::Contains(doc, "        <PstlAdr>\n        </PstlAdr>\n")) << "empty debtor address";
  EXPECT_TRUE(support::Contains(doc,
                                "          <PstlAdr>\n"
                                "            <TwnNm>" +
                                    repeat("T", 35) +
                                    "</TwnNm>\n"
                                    "            <AdrLine>Kizilay Mahallesi 5</AdrLine>\n"
                                    "          </PstlAdr>\n"))
      << doc;
  // With no creditor country the creditor's bank is placed in GE.
  EXPECT_THAT(lines(doc), Contains("            <PstlAdr><Ctry>GE</Ctry></PstlAdr>"));
}

TEST(BuildPain001V09, PersonalTaxIdentifiersArePrivateIdentifications) {
  PaymentInstruction p = testing::DomesticGELPayment();
  p.Debtor.IsPersonalID = true;
  p.Registers.DebtorTaxID = "01024054321";
  const std::string doc = build(p);
  // INDENT marks where the depth goes. The first line has none, because the searches below supply
  // its spaces together with the element expected right before it.
  const std::string id =
      "<Id>\n"
      "INDENT  <PrvtId>\n"
      "INDENT    <Othr>\n"
      "INDENT      <Id>01024054321</Id>\n"
      "INDENT      <SchmeNm><Cd>TXID</Cd></SchmeNm>\n"
      "INDENT    </Othr>\n"
      "INDENT  </PrvtId>\n"
      "INDENT</Id>\n";
  const std::string at8 = support::ReplaceAll(id, "INDENT", "        ");
  // The name directly before the identification selects the initiating party; the debtor has an
  // address in between, which the next check uses to tell the two apart.
  EXPECT_TRUE(support::Contains(doc, "<Nm>შპს ალფა ტრეიდინგი</Nm>\n        " + at8)) << "InitgPty";
  EXPECT_TRUE(support::Contains(doc, "</PstlAdr>\n        " + at8)) << "Dbtr";
  // The creditor stays an organisation.
  EXPECT_TRUE(support::Contains(doc, "            <OrgId>\n              <Othr>\n                <Id>204566778</Id>"));
}

TEST(BuildPain001V09, OptionalBlocksNeedTheirKeyValues) {
  PaymentInstruction p = testing::ForeignUSDPayment();
  p.IntermediaryAgt->BIC = "";  // a name alone does not make an intermediary
  // With both names cleared, the ultimate debtor is kept alive by its tax ID alone. The expected
  // fragment has Id right after the opening tag, so no empty Nm may be written. Clearing the tax
  // ID at the end removes the whole block.
  p.UltimateDebtor->Name = "";
  p.UltimateDebtor->NameLatin = "";
  p.Registers.DebtorTaxID = "";
  p.Registers.PurposeCode = "";
  p.Registers.CleanRemittance = "";
  p.Registers.CategoryPurpose = "";
  p.DebtorAgent.Name = "";
  const std::string doc = build(p);
  EXPECT_FALSE(support::Contains(doc, "IntrmyAgt1"));
  EXPECT_FALSE(support::Contains(doc, "<Purp>"));
  EXPECT_FALSE(support::Contains(doc, "<RmtInf>"));
  EXPECT_FALSE(support::Contains(doc, "<CtgyPurp>"));
  // The search covers the whole document, so it also requires that this payment's creditor carries
  // no organisation identification.
  EXPECT_FALSE(support::Contains(doc, "<OrgId>")) << "no debtor identification without a tax ID";
  EXPECT_TRUE(support::Contains(doc,
                                "        <UltmtDbtr>\n"
                                "          <Id>\n"
                                "            <PrvtId>\n"));
  // An empty agent name leaves no element between the BIC and the address.
  EXPECT_TRUE(support::Contains(doc,
                                "          <BICFI>TBCBGE22</BICFI>\n"
                                "          <PstlAdr><Ctry>GE</Ctry></PstlAdr>\n"));

  p.UltimateDebtor->TaxID = "";
  EXPECT_FALSE(support::Contains(build(p), "UltmtDbtr"));
}

TEST(BuildPain001V09, ChargeBearerDefaultsToSharedAtBothLevels) {
  PaymentInstruction p = testing::DomesticGELPayment();
  p.ChargeBearer = "";
  const auto ls = lines(build(p));
  // Six spaces mark the block's charge bearer and eight the transaction's, so each default is
  // checked separately.
  EXPECT_THAT(ls, Contains("      <ChrgBr>SHAR</ChrgBr>"));
  EXPECT_THAT(ls, Contains("        <ChrgBr>SHAR</ChrgBr>"));
  // The leading colons are needed: inside vel, a plain testing would name vel::testing, where the
  // fixtures and XML checks live.
  EXPECT_THAT(ls, Not(Contains(::testing::HasSubstr("DEBT"))));
}

TEST(BuildPain001V09, DLTSupplementaryDataKeepsGivenLockAndAsset) {
  PaymentInstruction p = testing::DLTEscrowPayment();
  // The angle brackets show that the lock identifier is escaped like other text.
  p.DLTLockID = "LOCK-<1>";
  p.DLTAssetRef = "ASSET-9";
  const std::string doc = build(p);
  EXPECT_TRUE(support::Contains(doc,
                                "            <SmartCondition>\n"
                                "              <LockID>LOCK-&lt;1&gt;</LockID>\n"
                                "              <AssetRegistryID>ASSET-9</AssetRegistryID>\n"
                                "            </SmartCondition>\n"))
      << doc;
}

TEST(BuildPain001V09, AmountsKeepTheCurrencyMinorDigits) {
  // Amounts are integers in minor units, and the currency sets the decimals: three for KWD, none
  // for JPY, two for GEL, where 5 is padded to 0.05.
  const std::tuple<int64_t, const char*, const char*> cases[] = {
      {123456, "KWD", "123.456"}, {1500, "JPY", "1500"}, {5, "GEL", "0.05"}};
  for (const auto& [minor, currency, text] : cases) {
    PaymentInstruction p = testing::ForeignUSDPayment();
    p.Amount = {minor, currency};
    const auto ls = lines(build(p));
    // The group header and the block each carry a control sum at the same depth, and with a single
    // payment both equal its amount.
    EXPECT_EQ(std::count(ls.begin(), ls.end(), std::string("      <CtrlSum>") + text + "</CtrlSum>"), 2);
    EXPECT_THAT(ls, Contains(std::string("          <InstdAmt Ccy=\"") + currency + "\">" + text + "</InstdAmt>"));
  }
}

// The message writes what the instruction holds; validation comes earlier.
// These are the places where that text is outside the schema, and the
// message is still written as the terminal defines it.
TEST(BuildPain001V09, SchemaDisagreesWithUnvalidatedValues) {
  struct Case {
    const char* what;
    // A plain function pointer is enough because the lambdas capture nothing.
    void (*change)(PaymentInstruction&);
    std::string line;
  };
  const Case cases[] = {
      {"an empty message identification is still written (schema: Max35Text needs one character)",
       [](PaymentInstruction& p) { p.MessageID = ""; }, "      <MsgId></MsgId>"},
      {"an unlisted charge bearer is written as given (schema: DEBT, CRED, SHAR, SLEV only)",
       [](PaymentInstruction& p) { p.ChargeBearer = "OUR"; }, "      <ChrgBr>OUR</ChrgBr>"},
      {"an agent name is not cut (schema: Max140Text)",
       [](PaymentInstruction& p) { p.CreditorAgent.Name = repeat("N", 141); },
       "            <Nm>" + repeat("N", 141) + "</Nm>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    PaymentInstruction p = testing::DomesticGELPayment();
    c.change(p);
    // The builder is called directly, since the build helper would report the expected schema
    // refusal as a failure.
    const std::string doc = BuildPain001V09(&p);
    EXPECT_THAT(lines(doc), Contains(c.line));
    EXPECT_EQ(testing::XMLWellFormedError(doc), "");
    // Well-formedness is checked first, so the refusal expected here is not caused by broken XML.
    // The check also fails if one of these values starts to pass the schema, for instance if agent
    // names were cut to 140 characters.
    EXPECT_NE(testing::XSDValidationError(testing::kPain001Schema, doc), "");
  }
}

}  // namespace
}  // namespace vel::xmlbuilder
