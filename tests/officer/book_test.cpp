// The book's file: migrations applied once and a newer schema refused, and
// the tariff setting that prices releases.
#include <gtest/gtest.h>

#include "book/book.h"
#include "book/schema.h"
#include "book/tariff.h"
#include "officer/officer_fixture.h"

namespace vel {
namespace {

using officer::Book;
using officer::Database;

int64_t scalar(Database& db, const std::string& sql) {
  auto st = db.Prepare(sql);
  EXPECT_TRUE(st.ok()) << st.message();
  EXPECT_TRUE(*st->Step());
  return st->Int(0);
}

TEST(BookFileTest, ReopeningMigratesNothingTwiceAndANewerSchemaIsRefused) {
  testing::TempDir dir;
  const std::string path = dir.path() + "/book.sqlite";
  ASSERT_TRUE(Book::Open(path, {}).ok());
  ASSERT_TRUE(Book::Open(path, {}).ok());
  auto db = Database::Open(path);
  ASSERT_TRUE(db.ok());
  EXPECT_EQ(scalar(**db, "SELECT COUNT(*) FROM schema_version"), officer::LatestSchemaVersion());
  EXPECT_EQ(scalar(**db, "SELECT COUNT(*) FROM audit"), 1);
  {
    auto mode = (*db)->Prepare("PRAGMA journal_mode");
    ASSERT_TRUE(*mode->Step());
    EXPECT_EQ(mode->Text(0), "wal");
  }
  EXPECT_EQ(scalar(**db, "PRAGMA synchronous"), 2);  // FULL

  ASSERT_TRUE((*db)->Exec("INSERT INTO schema_version (version) VALUES (99)").ok());
  auto newer = Book::Open(path, {});
  ASSERT_FALSE(newer.ok());
  EXPECT_NE(newer.message().find("newer than this program's"), std::string::npos) << newer.message();
}

TEST(TariffTest, FirstMatchingEntryPricesTheRelease) {
  auto t = officer::ParseTariff(" ATS:GEL=1.00; swift:usd=15.21, SWIFT:*=10, *:*=0.50 ");
  ASSERT_TRUE(t.ok()) << t.message();
  struct Case {
    const char* rail;
    const char* ccy;
    const char* amount;
  };
  for (const Case& c : {Case{"ATS", "GEL", "1.00"}, Case{"SWIFT", "USD", "15.21"}, Case{"SWIFT", "EUR", "10"},
                        Case{"DLT", "GEL", "0.50"}}) {
    auto fee = officer::FeeFor(*t, c.rail, c.ccy);
    ASSERT_TRUE(fee) << c.rail << " " << c.ccy;
    EXPECT_EQ(fee->Amount, c.amount);
    EXPECT_EQ(fee->Currency, c.ccy);
  }
  EXPECT_FALSE(officer::FeeFor(*officer::ParseTariff("ATS:GEL=1.00"), "SWIFT", "USD"));
  EXPECT_TRUE(officer::ParseTariff("").ok());
  for (const char* bad : {"ATS=1.00", "ATS:GEL", "ATS:GEL=1,5", "ATS:GEL=.5", ":GEL=1", "ATS:GEL=-1"}) {
    auto r = officer::ParseTariff(bad);
    ASSERT_FALSE(r.ok()) << bad;
    EXPECT_NE(r.message().find("officer.tariff"), std::string::npos);
  }
}

}  // namespace
}  // namespace vel
