/*
 * Checks the account-movement query that BuildTBCGetAccountMovementsSOAP renders from three
 * credentials and a MovementFilter. The builder returns a result that holds either the document or
 * an error message, so the tests look at ok() before they read the text. One test pins a whole
 * document byte for byte, and the others look for fragments that show which filter values are
 * written and how empty credentials are settled. The last test feeds filters that must be refused
 * and compares the messages. The fixture installs the test settings first, since the default user
 * name and nonce come from them.
 */
#include <gtest/gtest.h>

#include "fixtures/test_settings.h"
#include "support/strings.h"
#include "validator/movement_checks.h"
#include "xml_check.h"
#include "xmlbuilder/tbc_soap.h"

namespace vel::xmlbuilder {
namespace {

using domain::MovementFilter;

class MovementsQuery : public ::testing::Test {
 protected:
  void SetUp() override { testing::InstallTestSettings(); }
};

TEST_F(MovementsQuery, WholeDocumentWithPagerAndAccountPeriod) {
  MovementFilter f;
  f.AccountNumber = "GE43TB7894512300000001";
  f.AccountCurrencyCode = "GEL";
  f.PeriodFrom = "2026-10-01";
  f.PeriodTo = "2026-10-31";
  // Page index comes first, then page size: {2, 50} must appear as pageIndex 2 and pageSize 50.
  f.Pager = domain::Pager{2, 50};
  // The credentials carry markup characters on purpose, so the expected text proves that each of
  // the three is escaped, for instance p&ss as p&amp;ss.
  auto doc = BuildTBCGetAccountMovementsSOAP("user<1>", "p&ss", "n'1", f);
  ASSERT_TRUE(doc.ok()) << doc.message();
  // The exact comparison also fixes the element order, the indentation and the absence of a line
  // break after the closing Envelope tag.
  EXPECT_EQ(*doc,
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<soapenv:Envelope xmlns:soapenv=\"http://schemas.xmlsoap.org/soap/envelope/\" "
            "xmlns:myg=\"http://dbi.test.invalid/payment-orders\" "
            "xmlns:wsse=\"http://docs.oasis-open.org/wss/2004/01/oasis-200401-wss-wssecurity-secext-1.0.xsd\">\n"
            "   <soapenv:Header>\n"
            "      <wsse:Security>\n"
            "         <wsse:UsernameToken>\n"
            "            <wsse:Username>user&lt;1&gt;</wsse:Username>\n"
            "            <wsse:Password>p&amp;ss</wsse:Password>\n"
            "            <wsse:Nonce>n&apos;1</wsse:Nonce>\n"
            "         </wsse:UsernameToken>\n"
            "      </wsse:Security>\n"
            "   </soapenv:Header>\n"
            "   <soapenv:Body>\n"
            "      <myg:GetAccountMovementsRequestIo>\n"
            "         <myg:accountMovementFilterIo>\n"
            "            <myg:pager>\n"
            "               <myg:pageIndex>2</myg:pageIndex>\n"
            "               <myg:pageSize>50</myg:pageSize>\n"
            "            </myg:pager>\n"
            "            <myg:accountNumber>GE43TB7894512300000001</myg:accountNumber>\n"
            "            <myg:accountCurrencyCode>GEL</myg:accountCurrencyCode>\n"
            "            <myg:periodFrom>2026-10-01</myg:periodFrom>\n"
            "            <myg:periodTo>2026-10-31</myg:periodTo>\n"
            "         </myg:accountMovementFilterIo>\n"
            "      </myg:GetAccountMovementsRequestIo>\n"
            "   </soapenv:Body>\n"
            "</soapenv:Envelope>");
  EXPECT_EQ(testing::XMLWellFormedError(*doc), "");
}

TEST_F(MovementsQuery, OnlyGivenFilterValuesAreWritten) {
  struct Case {
    MovementFilter f;
    // The complete lines expected between the opening and closing filter tags, indentation and
    // line breaks included.
    std::string inside;
  };
  MovementFilter period;
  period.PeriodFrom = "2026-10-01";
  period.PeriodTo = "2026-10-31";
  period.AccountCurrencyCode = "  ";  // blank: not given, not written
  MovementFilter since;
  since.LastMovementTimestamp = "2026-10-01T00:00:00.000";
  MovementFilter one;
  // Outer blanks are dropped and the rest is escaped, so " 884<2> " is written as 884&lt;2&gt;.
  one.MovementID = " 884<2> ";
  const Case cases[] = {
      {period,
       "            <myg:periodFrom>2026-10-01</myg:periodFrom>\n"
       "            <myg:periodTo>2026-10-31</myg:periodTo>\n"},
      {since, "            <myg:lastMovementTimestamp>2026-10-01T00:00:00.000</myg:lastMovementTimestamp>\n"},
      {one, "            <myg:movementId>884&lt;2&gt;</myg:movementId>\n"},
  };
  for (const auto& c : cases) {
    auto doc = BuildTBCGetAccountMovementsSOAP("u", "p", "n", c.f);
    ASSERT_TRUE(doc.ok()) << doc.message();
    // The filter's own tags are joined directly to the expected lines, so a stray element, such as
    // an empty pager or the blank currency code, would break the match.
    EXPECT_TRUE(support::Contains(
        *doc, "         <myg:accountMovementFilterIo>\n" + c.inside + "         </myg:accountMovementFilterIo>\n"))
        << *doc;
  }
}

// The user name and nonce default to the settings; a missing password is
// withheld, never filled from them.
TEST_F(MovementsQuery, EmptyCredentialsTakeTheConfiguredDefaults) {
  MovementFilter f;
  f.MovementID = "1";
  auto doc = BuildTBCGetAccountMovementsSOAP("", "", "", f);
  ASSERT_TRUE(doc.ok());
  EXPECT_TRUE(support::Contains(*doc,
                                "            <wsse:Username>CFGUSERX</wsse:Username>\n"
                                "            <wsse:Password>********</wsse:Password>\n"
                                "            <wsse:Nonce>424242</wsse:Nonce>\n"));
  // Each credential is settled on its own.
  doc = BuildTBCGetAccountMovementsSOAP("me", "", "7", f);
  ASSERT_TRUE(doc.ok());
  EXPECT_TRUE(support::Contains(*doc,
                                "            <wsse:Username>me</wsse:Username>\n"
                                "            <wsse:Password>********</wsse:Password>\n"
                                "            <wsse:Nonce>7</wsse:Nonce>\n"));
}

TEST_F(MovementsQuery, RejectedFilterGivesTheCheckErrorAndNoText) {
  // A movement ID passes on its own in the tests above; together with an account number it must be
  // refused.
  MovementFilter bad;
  bad.MovementID = "1";
  bad.AccountNumber = "GE43TB7894512300000001";
  auto doc = BuildTBCGetAccountMovementsSOAP("u", "p", "n", bad);
  ASSERT_FALSE(doc.ok());
  // Comparing with the validator's own message shows that the builder passes it on unchanged, and
  // lets the wording change in one place.
  EXPECT_EQ(doc.message(), validator::ValidateMovementFilter(bad).message());

  MovementFilter paged;
  paged.MovementID = "1";
  // The size 701 is one past the upper limit of 700, and the message must quote the offending
  // value.
  paged.Pager = domain::Pager{0, 701};
  doc = BuildTBCGetAccountMovementsSOAP("u", "p", "n", paged);
  EXPECT_EQ(doc.message(), "INCORRECT_INPUT_DATA: pager.pageSize (701) must be between 1 and 700");
}

}  // namespace
}  // namespace vel::xmlbuilder
