/*
 * Exercises the transaction queue together with its audit log. Each transaction is created, moved
 * through its states by UUID, and leaves one log entry per step; all entries share one hash chain
 * that starts with a GENESIS entry. The tests compare three views of the same steps: the trail of
 * one transaction, the whole log (asked for with an empty UUID) and the listing with its counts
 * per state. A hand-moved clock makes dates predictable, and a threaded test checks that the views
 * still agree under load.
 */
#include "queue/agent.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>

#include "support/crypto.h"

namespace vel::queue {
namespace {

// A clock the test moves by hand; starts at 2026-03-15T09:30:07Z.
struct ManualClock {
  // Shared ownership lets the agent's clock and the test work on the same counter: storing a new
  // value here changes what an already built agent reads next.
  std::shared_ptr<std::atomic<int64_t>> secs = std::make_shared<std::atomic<int64_t>>(1773567007);
  Clock clock() const {
    // Captures a copy of the pointer, not the ManualClock itself, so the returned function does
    // not depend on this object's lifetime.
    return [s = secs] { return support::Timestamp::FromUnix(s->load()); };
  }
};

std::string create(Agent& a, const std::string& payload = "<Document/>") {
  return a.CreateTransaction("MSG-1", "E2E-1", "150.00", "GEL", "DEBTOR LLC", "CREDITOR LLC", payload);
}

TEST(Agent, UUIDsCarryTheUTCDateAndARunWideSequence) {
  ManualClock t;
  Agent a(t.clock());
  EXPECT_EQ(create(a), "TX-GE-20260315-0001");
  EXPECT_EQ(create(a), "TX-GE-20260315-0002");
  // The sum is 2026-03-16T00:00:00Z, the first second of the new day.
  t.secs->store(1773619199 + 1);  // past UTC midnight: the date moves, the number does not restart
  EXPECT_EQ(create(a), "TX-GE-20260316-0003");
  // Uses up numbers 4 to 9999, so the next one needs five digits: four is the least width of the
  // number, not its limit.
  for (int i = 4; i < 10000; ++i) create(a);
  EXPECT_EQ(create(a), "TX-GE-20260316-10000");
}

TEST(Agent, ReleasedTransactionLeavesThreeChainedEntries) {
  ManualClock t;
  Agent a(t.clock());
  std::string other = create(a);  // interleaved, so the trail is not a slice of the log
  std::string uuid = create(a, "<pain/>");
  ASSERT_TRUE(a.MoveToProcessing(other).ok());
  // The three seconds pass after creation and before the next move, so updated_at ends in 10 while
  // created_at keeps 07.
  t.secs->fetch_add(3);
  ASSERT_TRUE(a.MoveToProcessing(uuid).ok());
  ASSERT_TRUE(a.MoveToDone(uuid, "").ok());

  auto trail = a.Audit().GetAuditTrail(uuid);
  ASSERT_EQ(trail.size(), 3u);
  const char* actions[] = {"CREATE_TX", "VALIDATE_AND_ROUTE", "M2M_READY_FOR_BANK"};
  const char* states[] = {"PENDING", "PROCESSING", "DONE"};
  auto log = a.Audit().GetAuditTrail("");
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(trail[i].Action, actions[i]);
    EXPECT_EQ(trail[i].Status, states[i]);
    EXPECT_EQ(trail[i].PayloadHash, support::SHA256Hex("<pain/>")) << "an empty new hash keeps the old one";
    // Index is also the position in the full log, so this looks up the entry just before it there.
    // The chain runs through all transactions: the entry before index 4 belongs to the other one.
    EXPECT_EQ(trail[i].PrevHash, log[static_cast<size_t>(trail[i].Index) - 1].EntryHash);
  }
  // GENESIS is 0 and the other transaction's creation is 1; its move to processing takes 3,
  // between the two entries of this trail.
  EXPECT_EQ(trail[0].Index, 2);
  EXPECT_EQ(trail[1].Index, 4);
  EXPECT_EQ(trail[2].Index, 5);

  auto listing = a.RecentTransactions(1);
  ASSERT_EQ(listing.Transactions.size(), 1u);
  const QueuedTransaction& tx = listing.Transactions[0];
  // The expected text also fixes the order of the keys and shows that error_code is left out while
  // there is no error.
  EXPECT_EQ(json::Marshal(tx),
            R"({"uuid":"TX-GE-20260315-0002","message_id":"MSG-1","end_to_end_id":"E2E-1","amount":"150.00",)"
            R"("currency":"GEL","debtor":"DEBTOR LLC","creditor":"CREDITOR LLC","state":"DONE","payload_hash":")" +
                support::SHA256Hex("<pain/>") +
                R"(","created_at":"2026-03-15T09:30:07Z","updated_at":"2026-03-15T09:30:10Z"})");
}

TEST(Agent, DoneWithANewHashAndErrorWithACode) {
  Agent a;
  std::string done = create(a);
  // Goes straight from PENDING to DONE; the processing step is not required first.
  ASSERT_TRUE(a.MoveToDone(done, "feedface").ok());
  EXPECT_EQ(a.Audit().GetAuditTrail(done).back().PayloadHash, "feedface");
  // The new hash replaces the old one on the transaction as well as in the log.
  EXPECT_EQ(a.RecentTransactions(1).Transactions[0].PayloadHash, "feedface");

  std::string held = create(a);
  ASSERT_TRUE(a.MoveToError(held, "GE.X").ok());
  AuditEntry last = a.Audit().GetAuditTrail(held).back();
  EXPECT_EQ(last.Action, "M2M_HOLD_GE.X");
  EXPECT_EQ(last.Status, "ERROR");
  QueuedTransaction tx = a.RecentTransactions(1).Transactions[0];
  EXPECT_EQ(tx.ErrorCode, "GE.X");
  EXPECT_NE(json::Marshal(tx).find(R"("error_code":"GE.X")"), std::string::npos);

  // No transition is refused, and each move is written.
  ASSERT_TRUE(a.MoveToDone(held, "").ok());
  ASSERT_TRUE(a.MoveToDone(held, "").ok());
  // One creation, one hold and two moves to DONE: repeating a state still adds an entry.
  EXPECT_EQ(a.Audit().GetAuditTrail(held).size(), 4u);
}

TEST(Agent, UnknownTransactionChangesNothing) {
  Agent a;
  create(a);
  const int64_t before = a.Audit().VerifyAuditIntegrity().Length;
  // All three moves run while the list is being built, before the first check. Each reports the
  // unknown UUID through its status.
  for (const Status& s : {a.MoveToProcessing("TX-NOPE"), a.MoveToDone("TX-NOPE", "h"), a.MoveToError("TX-NOPE", "E")}) {
    ASSERT_FALSE(s.ok());
    EXPECT_EQ(s.message(), "transaction TX-NOPE not found");
  }
  EXPECT_EQ(a.Audit().VerifyAuditIntegrity().Length, before);
  EXPECT_EQ(a.RecentTransactions(0).Counts.at("PENDING"), 1);
}

TEST(Agent, RecentTransactionsAreNewestFirstWithCounts) {
  Agent a;
  std::string first = create(a), second = create(a), third = create(a);
  a.MoveToProcessing(second);
  a.MoveToError(third, "GE.X");
  auto all = a.RecentTransactions(15);
  ASSERT_EQ(all.Transactions.size(), 3u);
  EXPECT_EQ(all.Transactions[0].UUID, third);
  EXPECT_EQ(all.Transactions[2].UUID, first);
  // Every state has a key even when its count is zero, so at() can be used without a check.
  const std::map<std::string, int64_t> counts = {
      {"PENDING", 1}, {"PROCESSING", 1}, {"DONE", 0}, {"ERROR", 1}, {"TOTAL", 3}};
  EXPECT_EQ(all.Counts, counts);
  auto two = a.RecentTransactions(2);
  ASSERT_EQ(two.Transactions.size(), 2u);
  EXPECT_EQ(two.Transactions[1].UUID, second);
  // A limit of zero means no limit.
  EXPECT_EQ(a.RecentTransactions(0).Transactions.size(), 3u);
  EXPECT_EQ(Agent().RecentTransactions(15).Counts.at("TOTAL"), 0);
}

// Many request threads run the pipeline's queue steps at once while a status
// reader polls: the chain stays valid, UUIDs are unique and counts add up.
TEST(Agent, ConcurrentPipelinesKeepTheChainValid) {
  Agent a;
  constexpr int kThreads = 8;
  constexpr int kPerThread = 150;
  std::vector<std::vector<std::string>> made(kThreads);
  std::atomic<bool> writing{true};
  // The reader thread only counts its failures; the expectation is checked on the main thread
  // after the join.
  std::atomic<int> reader_failures{0};
  std::thread reader([&] {
    while (writing.load()) {
      auto listing = a.RecentTransactions(15);
      AuditIntegrity check = a.Audit().VerifyAuditIntegrity();
      auto recent = a.Audit().RecentEntries(20);
      // The log holds GENESIS from the start, so an empty answer is a failure even before the
      // first worker has written.
      if (!check.Valid || recent.empty() || listing.Counts.at("TOTAL") < 0) ++reader_failures;
    }
  });
  std::vector<std::thread> workers;
  for (int w = 0; w < kThreads; ++w) {
    workers.emplace_back([&, w] {
      for (int i = 0; i < kPerThread; ++i) {
        std::string uuid = a.CreateTransaction("MSG", "E2E", "1.00", "EUR", "D", "C", std::to_string(w * 1000 + i));
        // The outer vector has its full size before the threads start and each worker appends only
        // to its own list, so no lock is needed.
        made[w].push_back(uuid);
        a.MoveToProcessing(uuid);
        if (i % 3 == 0) {
          a.MoveToError(uuid, "GE.IBAN.CREDITOR_INVALID");
        } else {
          a.MoveToDone(uuid, "");
        }
        a.Audit().GetAuditTrail(uuid);
      }
    });
  }
  for (auto& t : workers) t.join();
  // The flag is cleared only after the workers are joined, so the reader keeps polling for as long
  // as anything is being written.
  writing = false;
  reader.join();
  EXPECT_EQ(reader_failures.load(), 0);

  std::set<std::string> unique;
  for (const auto& list : made) unique.insert(list.begin(), list.end());
  constexpr int kTotal = kThreads * kPerThread;
  EXPECT_EQ(unique.size(), static_cast<size_t>(kTotal));

  auto counts = a.RecentTransactions(0).Counts;
  EXPECT_EQ(counts.at("TOTAL"), kTotal);
  EXPECT_EQ(counts.at("PENDING") + counts.at("PROCESSING"), 0);
  EXPECT_EQ(counts.at("DONE") + counts.at("ERROR"), kTotal);
  // Rounds up the number of multiples of three below 150: 152 / 3 = 50 per thread, 400 in all,
  // which leaves 800 in DONE.
  EXPECT_EQ(counts.at("ERROR"), kThreads * ((kPerThread + 2) / 3));

  AuditIntegrity check = a.Audit().VerifyAuditIntegrity();
  EXPECT_TRUE(check.Valid);
  // GENESIS plus three entries for each of the 1200 transactions makes 3601.
  EXPECT_EQ(check.Length, 1 + 3 * kTotal);
  auto log = a.Audit().GetAuditTrail("");
  EXPECT_TRUE(VerifyAuditChain(log).Valid);
  for (size_t i = 0; i < log.size(); ++i) ASSERT_EQ(log[i].Index, static_cast<int64_t>(i));
  for (const auto& uuid : unique) {
    auto trail = a.Audit().GetAuditTrail(uuid);
    ASSERT_EQ(trail.size(), 3u) << uuid;
    EXPECT_EQ(trail[0].Action, "CREATE_TX");
    EXPECT_EQ(trail[1].Action, "VALIDATE_AND_ROUTE");
    // Entries of other threads may lie between these two, so only their order is checked, not that
    // they are neighbours.
    EXPECT_LT(trail[1].Index, trail[2].Index);
  }
}

TEST(Agent, GetAgentIsOneInstanceForEveryThread) {
  std::vector<Agent*> seen(4);
  std::vector<std::thread> threads;
  // Each thread writes its own slot of a vector that is already sized, so the addresses can be
  // collected without a lock.
  for (size_t i = 0; i < seen.size(); ++i) threads.emplace_back([&, i] { seen[i] = &GetAgent(); });
  for (auto& t : threads) t.join();
  for (Agent* p : seen) EXPECT_EQ(p, seen[0]);
  EXPECT_EQ(GetAgent().Audit().GetAuditTrail("")[0].UUID, "GENESIS");
}

}  // namespace
}  // namespace vel::queue
