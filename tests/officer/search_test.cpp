// The payment search finds what an officer types: amounts and accounts in
// groups, names with their umlauts or spelled without them, on each kind of
// book; and the migration that recomputes a search text stored before.
#include <gtest/gtest.h>

#include "book/search_text.h"
#include "officer/officer_fixture.h"
#include "support/strings.h"

namespace vel {
namespace {

using testing::Pain001Of;

class SearchTest : public testing::OfficerServiceOnEachBookTest {
 protected:
  // A 12,500.00 EUR payment to Müller Maschinenbau (DE89 3704 0044 0532 0130
  // 00) beside a domestic one, as the terminal would send them.
  void SetUp() override {
    OfficerServiceOnEachBookTest::SetUp();
    domain::PaymentInstruction p = testing::ForeignUSDPayment();
    p.Amount = {1250000, "EUR"};
    std::string xml = Pain001Of(p, "MSG-MUELLER");
    xml = support::ReplaceAll(xml, "Anadolu Tekstil A.S.", "Müller Maschinenbau GmbH");
    xml = support::ReplaceAll(xml, "TR680001001000000000001234", "DE89370400440532013000");
    mueller_ = Answer(Submit(xml), 200)["ID"];
    other_ = Answer(Submit(Pain001Of(testing::DomesticGELPayment(), "MSG-OTHER")), 200)["ID"];
  }

  // The references the search answers, newest first.
  std::vector<std::string> Found(const std::string& query) {
    httplib::Params q{{"q", query}};
    json::Node list = Answer(Get(httplib::append_query_params("/api/payments", q)), 200);
    std::vector<std::string> out;
    for (const auto& p : list) out.push_back(p["ID"]);
    return out;
  }

  std::string mueller_;
  std::string other_;
};

TEST_P(SearchTest, FindsGroupedDigitsAccountsAndNamesWithOrWithoutUmlauts) {
  const std::vector<std::string> mueller = {mueller_};
  const std::vector<std::string> none;
  const struct {
    const char* query;
    const std::vector<std::string>& want;
  } cases[] = {
      {"12 500", mueller},
      {"12\u00a0500,00 EUR", mueller},
      {"12,500.00", mueller},
      {"12,500.00 EUR", mueller},
      {"Müller", mueller},
      {"MÜLLER", mueller},
      {"Mueller", mueller},
      {"muller maschinenbau", mueller},
      {"DE89 3704", mueller},
      {" de89 3704 0044 ", mueller},
      {"Maschinenbau  GmbH", mueller},
      {"12 501", none},
      {"Mueler", none},
      {"DE89 3705", none},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query);
    EXPECT_EQ(Found(c.query), c.want);
  }
  EXPECT_EQ(Found("").size(), 2u);
}

TEST_P(SearchTest, TheMigrationRecomputesASearchTextStoredTheOldWay) {
  auto db = officer::OpenDatabase(Location());
  ASSERT_TRUE(db.ok()) << db.message();
  ASSERT_TRUE((*db)->Exec("UPDATE payments SET search_text = lower(ref)").ok());
  EXPECT_TRUE(Found("Mueller").empty());
  ASSERT_TRUE(officer::RecomputeSearchTexts(**db).ok());
  EXPECT_EQ(Found("Mueller"), std::vector<std::string>{mueller_});
  EXPECT_EQ(Found("DE89 3704"), std::vector<std::string>{mueller_});
}

INSTANTIATE_TEST_SUITE_P(OnEachBook, SearchTest, ::testing::ValuesIn(testing::kEachBook), testing::BookKindName);

}  // namespace
}  // namespace vel
