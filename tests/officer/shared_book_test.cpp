// Several services on one book, as workstations sharing a PostgreSQL
// database (or processes sharing a file) are: two Book objects, each with its
// own connections, stand for two services. Releases of one payment at once
// succeed once, concurrent submissions get distinct references and one valid
// audit chain, and a new book opened by both at once is migrated once. A
// service whose connections the server ends carries on with new ones.
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "book/book.h"
#include "book/schema.h"
#include "officer/officer_fixture.h"

namespace vel {
namespace {

using officer::Book;
using officer::PaymentRecord;

// One Ready payment as the message reader drafts it.
PaymentRecord draft(const std::string& end_to_end) {
  PaymentRecord p;
  p.EndToEndID = end_to_end;
  p.Rail = "ATS";
  p.Book = officer::kBookReady;
  p.Amount = {118000, "GEL", "1180.00"};
  p.Creditor.Name = "Shps Kavkasia";
  return p;
}

Result<officer::SubmitOutcome> submit(Book& book, const std::string& msg_id, int payments) {
  std::vector<PaymentRecord> drafts;
  for (int i = 0; i < payments; ++i) drafts.push_back(draft(msg_id + "-" + std::to_string(i)));
  return book.Submit({msg_id, "2026-03-02T10:00:00", std::to_string(payments), "1180.00"},
                     "<Document>" + msg_id + "</Document>", std::move(drafts));
}

// Runs fn(0) ... fn(n - 1) on n threads let go at the same moment.
template <class Fn>
void atOnce(int n, Fn fn) {
  std::atomic<int> waiting{n};
  std::vector<std::thread> threads;
  for (int i = 0; i < n; ++i) {
    threads.emplace_back([&, i] {
      --waiting;
      while (waiting > 0) std::this_thread::yield();
      fn(i);
    });
  }
  for (auto& t : threads) t.join();
}

class SharedBookTest : public ::testing::TestWithParam<officer::Dialect> {
 protected:
  void SetUp() override {
    auto where = testing::NewBookLocation(GetParam(), dir_);
    ASSERT_TRUE(where.ok()) << where.message();
    location_ = *where;
    for (auto* book : {&first_, &second_}) {
      auto opened = Book::Open(location_, *officer::ParseTariff(testing::kTestTariff));
      ASSERT_TRUE(opened.ok()) << opened.message();
      *book = std::move(*opened);
    }
  }
  Book& service(int i) { return i % 2 == 0 ? *first_ : *second_; }

  testing::TempDir dir_;
  officer::BookLocation location_;
  std::unique_ptr<Book> first_, second_;
};

TEST_P(SharedBookTest, TwoServicesReleasingOnePaymentAtOnceSucceedOnce) {
  constexpr int kRounds = 40;
  officer::ActionRequest release;
  release.Kind = officer::ActionKind::kRelease;
  for (int round = 0; round < kRounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    auto booked = submit(*first_, "MSG-RACE-" + std::to_string(round), 1);
    ASSERT_TRUE(booked.ok()) << booked.message();
    const std::string ref = booked->Payments[0].ID;
    Result<officer::ActionOutcome> outcomes[2] = {Error{"not run"}, Error{"not run"}};
    atOnce(2, [&](int i) { outcomes[i] = service(i).Act(ref, release); });
    int released = 0;
    for (const auto& o : outcomes) {
      ASSERT_TRUE(o.ok()) << o.message();
      if (!o->Refused) {
        ++released;
        EXPECT_EQ(o->Payment.Book, officer::kBookSent);
        continue;
      }
      EXPECT_EQ(o->Refused->Status, 409);
      EXPECT_EQ(o->Refused->Message, "payment " + ref + " was already released");
    }
    EXPECT_EQ(released, 1);
  }
  // One fee per payment, and every change in one chain.
  auto charges = second_->Charges();
  ASSERT_TRUE(charges.ok()) << charges.message();
  EXPECT_EQ(charges->size(), static_cast<size_t>(kRounds));
  auto audit = first_->VerifyAudit(true);
  ASSERT_TRUE(audit.ok()) << audit.message();
  EXPECT_TRUE(audit->Valid);
  EXPECT_EQ(audit->Length, 1 + 4 * kRounds);  // message, booking, release, fee
}

TEST_P(SharedBookTest, SubmissionsFromTwoServicesGetDistinctReferencesAndOneChain) {
  constexpr int kThreads = 6;  // three on each service
  constexpr int kMessagesEach = 15;
  constexpr int kPaymentsPerMessage = 2;
  std::atomic<int> firsts{0};
  std::vector<std::string> failures[kThreads];
  std::set<std::string> shared_refs[kThreads];
  atOnce(kThreads, [&](int t) {
    // Every thread sends one message under the same MsgId first.
    auto shared = submit(service(t), "MSG-SAME", kPaymentsPerMessage);
    if (!shared) return failures[t].push_back(shared.message());
    if (!shared->Duplicate) ++firsts;
    for (const auto& p : shared->Payments) shared_refs[t].insert(p.ID);
    for (int m = 0; m < kMessagesEach; ++m) {
      auto r = submit(service(t), "MSG-" + std::to_string(t) + "-" + std::to_string(m), kPaymentsPerMessage);
      if (!r) failures[t].push_back(r.message());
    }
  });
  for (const auto& f : failures) EXPECT_TRUE(f.empty()) << f.front();
  EXPECT_EQ(firsts, 1);
  for (const auto& refs : shared_refs) EXPECT_EQ(refs, shared_refs[0]);

  const int messages = kThreads * kMessagesEach + 1;
  auto list = first_->List({"", "", 5000, 0});
  ASSERT_TRUE(list.ok()) << list.message();
  std::set<std::string> refs;
  for (const auto& p : list.value()) refs.insert(p.ID);
  EXPECT_EQ(list->size(), static_cast<size_t>(messages * kPaymentsPerMessage));
  EXPECT_EQ(refs.size(), list->size());
  auto audit = second_->VerifyAudit(true);
  ASSERT_TRUE(audit.ok()) << audit.message();
  EXPECT_TRUE(audit->Valid);
  EXPECT_EQ(audit->Length, 1 + messages * (1 + kPaymentsPerMessage));
}

TEST_P(SharedBookTest, ANewBookOpenedByTwoServicesAtOnceIsMigratedOnce) {
  testing::TempDir dir;
  auto where = testing::NewBookLocation(GetParam(), dir);
  ASSERT_TRUE(where.ok()) << where.message();
  std::string failures[2];
  atOnce(2, [&](int i) {
    auto book = Book::Open(*where, {});
    if (!book) failures[i] = book.message();
  });
  EXPECT_EQ(failures[0], "");
  EXPECT_EQ(failures[1], "");
  auto db = officer::OpenDatabase(*where);
  ASSERT_TRUE(db.ok()) << db.message();
  auto st = (*db)->Prepare("SELECT (SELECT COUNT(*) FROM schema_version), (SELECT COUNT(*) FROM audit)");
  ASSERT_TRUE(st.ok()) << st.message();
  ASSERT_TRUE(*st->Step());
  EXPECT_EQ(st->Int(0), officer::LatestSchemaVersion());
  EXPECT_EQ(st->Int(1), 1);
}

TEST(SharedPostgresBookTest, AServiceCarriesOnAfterTheServerEndsItsSessions) {
  testing::TempDir dir;
  auto where = testing::NewBookLocation(officer::Dialect::kPostgreSQL, dir);
  ASSERT_TRUE(where.ok()) << where.message();
  auto book = Book::Open(*where, {});
  ASSERT_TRUE(book.ok()) << book.message();
  ASSERT_TRUE(submit(**book, "MSG-BEFORE", 1).ok());

  // As a server restart or an administrator does: every other session of
  // the database ends.
  auto admin = officer::OpenDatabase(*where);
  ASSERT_TRUE(admin.ok()) << admin.message();
  const std::string others = " FROM pg_stat_activity WHERE datname = current_database() AND pid <> pg_backend_pid()";
  ASSERT_TRUE((*admin)->Exec("SELECT pg_terminate_backend(pid)" + others).ok());
  for (int64_t left = 1; left > 0;) {
    auto st = (*admin)->Prepare("SELECT COUNT(*)" + others);
    ASSERT_TRUE(st.ok() && *st->Step());
    left = st->Int(0);
  }

  auto after = submit(**book, "MSG-AFTER", 1);
  ASSERT_TRUE(after.ok()) << after.message();
  auto list = (*book)->List({"", "", 10, 0});
  ASSERT_TRUE(list.ok()) << list.message();
  EXPECT_EQ(list->size(), 2u);
}

TEST(SharedPostgresBookTest, AMessageItCannotHoldIsRefusedNotCutShort) {
  testing::TempDir dir;
  auto where = testing::NewBookLocation(officer::Dialect::kPostgreSQL, dir);
  ASSERT_TRUE(where.ok()) << where.message();
  auto book = Book::Open(*where, {});
  ASSERT_TRUE(book.ok()) << book.message();
  // As a UTF-16 document is: NUL bytes between the characters.
  const std::string wide("<\0D\0o\0c\0>\0", 10);
  auto r = (*book)->Submit({"MSG-WIDE", "2026-03-02T10:00:00", "1", "1180.00"}, wide, {draft("E2E-WIDE")});
  ASSERT_FALSE(r.ok());
  EXPECT_NE(r.message().find("NUL byte"), std::string::npos) << r.message();
  auto list = (*book)->List({"", "", 10, 0});
  ASSERT_TRUE(list.ok()) << list.message();
  EXPECT_TRUE(list->empty());
}

INSTANTIATE_TEST_SUITE_P(OnEachBook, SharedBookTest, ::testing::ValuesIn(testing::kEachBook),
                         testing::BookKindName);

}  // namespace
}  // namespace vel
