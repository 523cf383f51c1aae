// The book's storage: migrations applied once and a newer schema refused on
// each kind of book, commits that reach the disk, the PostgreSQL connection
// string kept out of messages, and the tariff setting that prices releases.
#include <gtest/gtest.h>

#include "book/audit_table.h"
#include "book/book.h"
#include "book/postgres_db.h"
#include "book/schema.h"
#include "book/tariff.h"
#include "officer/officer_fixture.h"

namespace vel {
namespace {

using officer::Book;
using officer::BookLocation;
using officer::Database;

int64_t scalar(Database& db, const std::string& sql) {
  auto st = db.Prepare(sql);
  EXPECT_TRUE(st.ok()) << st.message();
  EXPECT_TRUE(*st->Step());
  return st->Int(0);
}

std::string text(Database& db, const std::string& sql) {
  auto st = db.Prepare(sql);
  EXPECT_TRUE(st.ok()) << st.message();
  auto row = st->Step();
  EXPECT_TRUE(row.ok() && *row) << row.message();
  return row.ok() && *row ? st->Text(0) : "";
}

class BookStorageTest : public ::testing::TestWithParam<officer::Dialect> {
 protected:
  void SetUp() override {
    auto where = testing::NewBookLocation(GetParam(), dir_);
    ASSERT_TRUE(where.ok()) << where.message();
    location_ = *where;
  }

  testing::TempDir dir_;
  BookLocation location_;
};

TEST_P(BookStorageTest, ReopeningMigratesNothingTwiceAndANewerSchemaIsRefused) {
  ASSERT_TRUE(Book::Open(location_, {}).ok());
  auto reopened = Book::Open(location_, {});
  ASSERT_TRUE(reopened.ok()) << reopened.message();
  auto db = officer::OpenDatabase(location_);
  ASSERT_TRUE(db.ok()) << db.message();
  EXPECT_EQ(scalar(**db, "SELECT COUNT(*) FROM schema_version"), officer::LatestSchemaVersion());
  EXPECT_EQ(scalar(**db, "SELECT COUNT(*) FROM audit"), 1);

  ASSERT_TRUE((*db)->Exec("INSERT INTO schema_version (version) VALUES (99)").ok());
  auto newer = Book::Open(location_, {});
  ASSERT_FALSE(newer.ok());
  EXPECT_NE(newer.message().find("newer than this program's"), std::string::npos) << newer.message();
}

// A book written before audit entries sealed payments: its entries keep
// the first chain rule and still verify, and each payment gets an entry
// sealing its record as it stands, so a change made afterwards shows.
TEST_P(BookStorageTest, ABookFromBeforeSealsIsMigratedAndStillVerifies) {
  {
    auto db = officer::OpenDatabase(location_);
    ASSERT_TRUE(db.ok()) << db.message();
    ASSERT_TRUE(officer::Migrate(**db, 2).ok());
    officer::PaymentRecord p;
    p.ID = "PMT-000001";
    p.MsgID = "MSG-OLD";
    p.Amount = {118000, "GEL", "1180.00"};
    p.Creditor = {"LLC Beta", "204566778", "GE59BG0000000123456789", {}};
    const std::string payload = "<Document>MSG-OLD</Document>";
    const std::string hash = queue::GenerateSHA256(payload);
    auto tx = officer::Transaction::Begin(**db);
    ASSERT_TRUE(tx.ok()) << tx.message();
    for (const std::string& sql :
         {"INSERT INTO messages VALUES ('MSG-OLD', '2026-03-02T10:00:00Z', '" + payload + "', '" + hash +
              "', '2026-03-02T10:00:00', '1', '1180.00')",
          "INSERT INTO payments (seq, ref, msg_id, position, pmt_inf_id, book, tx_sts, created_at, updated_at, "
          "search_text, record) VALUES (1, 'PMT-000001', 'MSG-OLD', 0, 'B1', 'Ready', 'ACWC', "
          "'2026-03-02T10:00:00Z', '2026-03-02T10:00:00Z', '', '" + json::Marshal(p) + "')"}) {
      ASSERT_TRUE((*db)->Exec(sql).ok()) << sql;
    }
    ASSERT_TRUE(officer::AppendAuditEntry(**db, "MSG-OLD", officer::kActionReceiveMessage, "RCVD", hash).ok());
    ASSERT_TRUE(officer::AppendAuditEntry(**db, "PMT-000001", officer::kActionBook, "Ready", hash).ok());
    ASSERT_TRUE((*tx)->Commit().ok());
  }
  auto book = Book::Open(location_, {});
  ASSERT_TRUE(book.ok()) << book.message();
  auto chain = (*book)->VerifyAudit(true);
  ASSERT_TRUE(chain.ok()) << chain.message();
  EXPECT_TRUE(chain->Valid);
  EXPECT_EQ(chain->Length, 4);  // genesis, message, booking, and the seal
  auto newest = (*book)->RecentAudit(1);
  ASSERT_TRUE(newest.ok() && newest->size() == 1);
  EXPECT_EQ(newest->front().Action, officer::kActionSeal);
  EXPECT_EQ(newest->front().UUID, "PMT-000001");

  auto db = officer::OpenDatabase(location_);
  ASSERT_TRUE(db.ok()) << db.message();
  ASSERT_TRUE((*db)->Exec("UPDATE payments SET record = replace(record, '118000', '1180000')").ok());
  chain = (*book)->VerifyAudit(true);
  ASSERT_TRUE(chain.ok()) << chain.message();
  EXPECT_FALSE(chain->Valid);
  ASSERT_EQ(chain->Breaks.size(), 1u);
  EXPECT_EQ(chain->Breaks[0].Payment, "PMT-000001");
  officer::ActionRequest release;
  release.Officer = "Nino Beridze";
  auto refused = (*book)->Act("PMT-000001", release);
  ASSERT_TRUE(refused.ok()) << refused.message();
  ASSERT_TRUE(refused->Refused);
  EXPECT_EQ(refused->Refused->Status, 409);
}

INSTANTIATE_TEST_SUITE_P(OnEachBook, BookStorageTest, ::testing::ValuesIn(testing::kEachBook),
                         testing::BookKindName);

TEST(BookFileTest, IsWrittenAheadWithFullSynchronousCommits) {
  testing::TempDir dir;
  auto db = officer::OpenDatabase(BookLocation::File(dir.path() + "/book.sqlite"));
  ASSERT_TRUE(db.ok()) << db.message();
  EXPECT_EQ(text(**db, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(scalar(**db, "PRAGMA synchronous"), 2);  // FULL
}

TEST(PostgresBookTest, CommitsStaySynchronousWhereTheDatabaseHasThemOff) {
  testing::TempDir dir;
  auto where = testing::NewBookLocation(officer::Dialect::kPostgreSQL, dir);
  ASSERT_TRUE(where.ok()) << where.message();
  {
    auto admin = officer::OpenDatabase(*where);
    ASSERT_TRUE(admin.ok()) << admin.message();
    ASSERT_TRUE((*admin)
                    ->Exec("DO $$ BEGIN EXECUTE format('ALTER DATABASE %I SET synchronous_commit = off', "
                           "current_database()); END $$")
                    .ok());
  }
  // A plain session of that database commits asynchronously...
  std::unique_ptr<PGconn, void (*)(PGconn*)> plain(PQconnectdb(where->Target.c_str()), PQfinish);
  ASSERT_EQ(PQstatus(plain.get()), CONNECTION_OK);
  std::unique_ptr<PGresult, void (*)(PGresult*)> res(PQexec(plain.get(), "SHOW synchronous_commit"), PQclear);
  ASSERT_EQ(PQresultStatus(res.get()), PGRES_TUPLES_OK);
  EXPECT_STREQ(PQgetvalue(res.get(), 0, 0), "off");
  // ...the book's do not.
  auto db = officer::OpenDatabase(*where);
  ASSERT_TRUE(db.ok()) << db.message();
  EXPECT_EQ(text(**db, "SHOW synchronous_commit"), "on");
}

TEST(PostgresBookTest, PasswordsOfTheConnectionStringNeverAppearInMessages) {
  struct Case {
    const char* url;
    const char* masked;
  };
  for (const Case& c : {
           Case{"postgresql://vel:s3cret@db.example/velbook", "postgresql://vel:***@db.example/velbook"},
           Case{"postgres://vel:s3cret@db.example:5433/velbook?sslmode=require",
                "postgres://vel:***@db.example:5433/velbook?sslmode=require"},
           Case{"postgresql:///velbook?host=/tmp/x&password=s3cret&user=vel",
                "postgresql:///velbook?host=/tmp/x&password=***&user=vel"},
           Case{"host=db.example password=s3cret dbname=velbook", "host=db.example password=*** dbname=velbook"},
           Case{"host=db.example password = 's3 cret' dbname=velbook",
                "host=db.example password = *** dbname=velbook"},
           Case{"postgresql://vel:p%40ss@db.example/velbook", "postgresql://vel:***@db.example/velbook"},
           Case{"postgresql://vel@db.example/velbook", "postgresql://vel@db.example/velbook"},
       }) {
    EXPECT_EQ(officer::MaskPassword(c.url), c.masked) << c.url;
  }
  // A server that cannot be reached: the error names where, never the password.
  for (const char* url : {"postgresql://vel:s3cret@127.0.0.1:1/velbook",
                          "host=127.0.0.1 port=1 user=vel password=s3cret dbname=velbook"}) {
    auto book = Book::Open(BookLocation::Postgres(url), {});
    ASSERT_FALSE(book.ok());
    EXPECT_EQ(book.message().find("s3cret"), std::string::npos) << book.message();
    EXPECT_NE(book.message().find("cannot open book"), std::string::npos) << book.message();
    EXPECT_NE(book.message().find("***"), std::string::npos) << book.message();
  }
}

TEST(PostgresBookTest, StatementsAreWrittenWithPostgresParameters) {
  struct Case {
    const char* sqlite;
    const char* postgres;
  };
  for (const Case& c : {
           Case{"SELECT a FROM t WHERE b = ? AND c = ?", "SELECT a FROM t WHERE b = $1 AND c = $2"},
           Case{"WHERE (?1 = '' OR book = ?1) LIMIT ?3 OFFSET ?4", "WHERE ($1 = '' OR book = $1) LIMIT $3 OFFSET $4"},
           Case{"VALUES (?2, ?, ?)", "VALUES ($2, $3, $4)"},
           Case{"SELECT 'why?', \"odd?name\", 'it''s ?' FROM t WHERE x = ?",
                "SELECT 'why?', \"odd?name\", 'it''s ?' FROM t WHERE x = $1"},
       }) {
    EXPECT_EQ(officer::PostgresPlaceholders(c.sqlite), c.postgres) << c.sqlite;
  }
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
