/*
 * Checks a log whose entries are linked by hashes: each entry stores the hash of the one before
 * it, so a later change shows when the chain is recomputed. The tests append to an AuditLog, read
 * entries back by id or by recency, and verify through the log itself or by passing a list to
 * VerifyAuditChain. A clock can be passed in to fix the time of appended entries.
 */
#include "queue/audit_log.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/crypto.h"

namespace vel::queue {
namespace {

const std::string kZeros(64, '0');

TEST(AuditLog, StartsWithTheSameGenesisEntryInEveryRun) {
  AuditLog log;
  // An empty id selects the whole log instead of matching nothing.
  auto entries = log.GetAuditTrail("");
  ASSERT_EQ(entries.size(), 1u);
  const AuditEntry& g = entries[0];
  EXPECT_EQ(g.Index, 0);
  EXPECT_EQ(g.UUID, "GENESIS");
  EXPECT_EQ(g.Action, "INIT_CHAIN");
  EXPECT_EQ(g.Status, "OK");
  EXPECT_EQ(g.PrevHash, kZeros);
  EXPECT_TRUE(support::ParseRFC3339(g.Timestamp).ok());
  // The date is left open; only the midnight UTC time after the ten date characters is pinned.
  EXPECT_EQ(g.Timestamp.substr(10), "T00:00:00Z");
  // The chain hash is SHA-256 over the seven fields joined by '|'.
  EXPECT_EQ(g.EntryHash, support::SHA256Hex("0|" + g.Timestamp + "|GENESIS|INIT_CHAIN|OK|" + g.PayloadHash + "|" +
                                            kZeros));

  AuditIntegrity check = log.VerifyAuditIntegrity();
  EXPECT_TRUE(check.Valid);
  EXPECT_EQ(check.Length, 1);
  EXPECT_EQ(check.HeadHash, g.EntryHash);

  // The timestamp is part of the hashed text, so equal hashes under another clock show that the
  // genesis entry does not take its time from the clock.
  AuditLog later([] { return support::Timestamp::FromUnix(1900000000); });
  EXPECT_EQ(later.GetAuditTrail("")[0].EntryHash, g.EntryHash);
}

TEST(AuditLog, AppendedEntriesChainOnAndListNewestFirst) {
  AuditLog log([] { return support::Timestamp::FromUnix(1773567007); });  // 2026-03-15T09:30:07Z
  AuditEntry a = log.appendLocked("TX-1", "CREATE_TX", "PENDING", "h1");
  AuditEntry b = log.appendLocked("TX-2", "CREATE_TX", "PENDING", "h2");
  log.appendLocked("TX-1", "VALIDATE_AND_ROUTE", "PROCESSING", "h1");
  EXPECT_EQ(a.Index, 1);
  EXPECT_EQ(a.Timestamp, "2026-03-15T09:30:07Z");
  EXPECT_EQ(b.PrevHash, a.EntryHash);

  auto trail = log.GetAuditTrail("TX-1");
  ASSERT_EQ(trail.size(), 2u);
  // One id's trail runs oldest first and keeps the log-wide indexes, here 1 and 3, with TX-2
  // between them.
  EXPECT_EQ(trail[0].Index, 1);
  EXPECT_EQ(trail[1].Index, 3);
  EXPECT_TRUE(log.GetAuditTrail("TX-NONE").empty());

  struct Case {
    int64_t limit;
    std::vector<int64_t> indexes;
  };
  // A limit of zero or below means no limit, and one above the length returns what there is.
  for (const Case& c : {Case{0, {3, 2, 1, 0}}, Case{-1, {3, 2, 1, 0}}, Case{2, {3, 2}}, Case{99, {3, 2, 1, 0}}}) {
    std::vector<int64_t> got;
    for (const auto& e : log.RecentEntries(c.limit)) got.push_back(e.Index);
    EXPECT_EQ(got, c.indexes) << "limit " << c.limit;
  }
  AuditIntegrity check = log.VerifyAuditIntegrity();
  EXPECT_TRUE(check.Valid);
  EXPECT_EQ(check.Length, 4);
  EXPECT_EQ(check.HeadHash, log.RecentEntries(1)[0].EntryHash);
}

TEST(AuditChain, AnyChangedFieldOfAStoredEntryBreaksIt) {
  AuditLog log;
  for (int i = 0; i < 4; ++i) log.appendLocked("TX-" + std::to_string(i), "CREATE_TX", "PENDING", "hash");
  const std::vector<AuditEntry> stored = log.GetAuditTrail("");
  const AuditIntegrity intact = VerifyAuditChain(stored);
  ASSERT_TRUE(intact.Valid);
  EXPECT_EQ(intact.Length, 5);
  EXPECT_EQ(intact.HeadHash, log.VerifyAuditIntegrity().HeadHash);

  struct Case {
    const char* name;
    size_t entry;
    std::function<void(AuditEntry&)> tamper;
  };
  // Entry 4 is the last, with no successor to contradict it, so its own hash must be recomputed
  // too.
  const Case cases[] = {
      {"status", 2, [](AuditEntry& e) { e.Status = "DONE"; }},
      {"index", 2, [](AuditEntry& e) { e.Index = 7; }},
      {"timestamp", 1, [](AuditEntry& e) { e.Timestamp = "2030-01-01T00:00:00Z"; }},
      {"uuid", 3, [](AuditEntry& e) { e.UUID = "TX-X"; }},
      {"action", 4, [](AuditEntry& e) { e.Action = "M2M_READY_FOR_BANK"; }},
      {"payload hash", 2, [](AuditEntry& e) { e.PayloadHash = "other"; }},
      {"genesis prev hash", 0, [](AuditEntry& e) { e.PrevHash = std::string(64, '1'); }},
      {"entry hash", 1, [](AuditEntry& e) { e.EntryHash = std::string(64, 'a'); }},
  };
  for (const auto& c : cases) {
    std::vector<AuditEntry> entries = stored;
    c.tamper(entries[c.entry]);
    AuditIntegrity check = VerifyAuditChain(entries);
    EXPECT_FALSE(check.Valid) << c.name;
    EXPECT_EQ(check.Length, 5) << c.name;
    // The head is the last entry's stored hash, reported even for a broken chain.
    EXPECT_EQ(check.HeadHash, intact.HeadHash) << c.name;
  }

  std::vector<AuditEntry> reordered = stored;
  // These entries are unaltered, so only their order and links can give them away.
  std::swap(reordered[1], reordered[2]);
  EXPECT_FALSE(VerifyAuditChain(reordered).Valid);
  std::vector<AuditEntry> gap = stored;
  gap.erase(gap.begin() + 2);
  EXPECT_FALSE(VerifyAuditChain(gap).Valid);

  AuditIntegrity empty = VerifyAuditChain({});
  EXPECT_TRUE(empty.Valid);
  EXPECT_EQ(empty.Length, 0);
  EXPECT_EQ(empty.HeadHash, "");
}

}  // namespace
}  // namespace vel::queue
