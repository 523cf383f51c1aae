// The book keeps what it was given, provably: every payment's record is
// sealed by its newest audit entry, so a record changed in the database
// behind the service's back (its amount, its beneficiary's IBAN, its state)
// breaks the chain at that payment and cannot be released or settled; and
// the chain's checkpoint, kept outside the database and returned in every
// receipt, shows a tail cut while the service was stopped.
#include <gtest/gtest.h>

#include "book/checkpoint.h"
#include "officer/officer_fixture.h"
#include "support/strings.h"

namespace vel {
namespace {

using testing::Pain001Of;

class BookSealTest : public testing::OfficerServiceOnEachBookTest {
 protected:
  std::string Booked(const std::string& msg_id) {
    json::Node r = Answer(Submit(Pain001Of(testing::DomesticGELPayment(), msg_id)), 200);
    return r["ID"];
  }
  void Edit(const std::string& sql) {
    auto db = officer::OpenDatabase(Location());
    ASSERT_TRUE(db.ok()) << db.message();
    Status s = (*db)->Exec(sql);
    ASSERT_TRUE(s.ok()) << s.message() << "\n" << sql;
  }
  // The payments the breaks of a check name.
  static std::set<std::string> BrokenPayments(const json::Node& audit) {
    std::set<std::string> out;
    if (audit.contains("breaks")) {
      for (const auto& b : audit["breaks"]) {
        if (b.contains("payment")) out.insert(b["payment"].get<std::string>());
      }
    }
    return out;
  }
};

TEST_P(BookSealTest, ARecordChangedInTheDatabaseBreaksTheChainAtThatPaymentAndCannotGoOn) {
  struct Case {
    const char* name;
    const char* change;  // {ref} stands for the payment's reference
    const char* action;  // what the forged payment would be let through to
  };
  const Case cases[] = {
      {"amount times ten", "UPDATE payments SET record = replace(record, '118000', '1180000') WHERE ref = '{ref}'",
       "release"},
      {"beneficiary IBAN",
       "UPDATE payments SET record = replace(record, 'GE59BG0000000123456789', 'GE29NB0000000101904917') "
       "WHERE ref = '{ref}'",
       "release"},
      {"state Ready to Sent", "UPDATE payments SET book = 'Sent', tx_sts = 'ACSP' WHERE ref = '{ref}'", "settle"},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string forged = Booked("MSG-FORGED-" + std::to_string(n));
    const std::string bystander = Booked("MSG-BYSTANDER-" + std::to_string(n++));
    Edit(support::ReplaceAll(c.change, "{ref}", forged));

    // Refused at once, before any full check has run.
    json::Node refused = Answer(Act(forged, c.action), 409);
    EXPECT_NE(refused["error"].get<std::string>().find("changed outside the service"), std::string::npos)
        << refused["error"];
    EXPECT_NE(Answer(Get("/api/payments/" + forged), 200)["Book"], "Done");

    json::Node audit = Answer(Get("/api/audit?full=1"), 200);
    EXPECT_EQ(audit["valid"], false);
    EXPECT_TRUE(BrokenPayments(audit).count(forged)) << audit.dump(2);
    EXPECT_FALSE(BrokenPayments(audit).count(bystander)) << audit.dump(2);

    // A service starting on the book finds it too.
    StopService();
    StartService();
    EXPECT_FALSE(start_up_check_.Valid);
    std::set<std::string> named;
    for (const auto& b : start_up_check_.Breaks) named.insert(b.Payment);
    EXPECT_TRUE(named.count(forged));
    Answer(Act(forged, c.action), 409);

    // The payment beside it is not held up.
    Answer(Act(bystander, "release"), 200);
  }
}

TEST_P(BookSealTest, EveryReceiptCarriesTheCheckpointAndATailCutWhileStoppedIsReported) {
  const std::string first = Booked("MSG-CUT-A");
  Booked("MSG-CUT-B");
  json::Node last = Answer(Submit(Pain001Of(testing::DomesticGELPayment(), "MSG-CUT-C")), 200);
  // genesis, then a message entry and a booking entry per message
  EXPECT_EQ(last["checkpoint"]["length"], 7);
  json::Node audit = Answer(Get("/api/audit"), 200);
  EXPECT_EQ(last["checkpoint"]["head_hash"], audit["head_hash"]);
  auto kept = officer::ReadCheckpoint(Location().CheckpointFile);
  ASSERT_TRUE(kept.ok() && *kept) << kept.message();
  EXPECT_EQ((*kept)->Length, 7);
  EXPECT_EQ((*kept)->HeadHash, audit["head_hash"]);
  json::Node status = Answer(Get("/api/payments/" + first + "/pacs002"), 200);
  EXPECT_EQ(status["checkpoint"]["length"], 7);

  // The newest acknowledged message is deleted, entries and all, while the
  // service is stopped: the chain that is left is sound in itself.
  StopService();
  Edit("DELETE FROM audit WHERE idx >= 5");
  Edit("DELETE FROM payments WHERE msg_id = 'MSG-CUT-C'");
  Edit("DELETE FROM messages WHERE msg_id = 'MSG-CUT-C'");
  StartService();
  EXPECT_FALSE(start_up_check_.Valid);
  ASSERT_FALSE(start_up_check_.Breaks.empty());
  EXPECT_NE(start_up_check_.Breaks[0].Reason.find("checkpoint holds 7"), std::string::npos)
      << start_up_check_.Breaks[0].Reason;
  json::Node refused = Answer(Act(first, "release"), 409);
  EXPECT_NE(refused["error"].get<std::string>().find("audit chain is broken"), std::string::npos) << refused["error"];

  // Booking on does not paper over the cut: the chain grows back to the
  // checkpoint's length with another head, and the checkpoint stays.
  Booked("MSG-CUT-D");
  json::Node after = Answer(Get("/api/audit?full=1"), 200);
  EXPECT_EQ(after["valid"], false);
  EXPECT_EQ(after["length"], 7);
  EXPECT_EQ(after["checkpoint"]["head_hash"], last["checkpoint"]["head_hash"]);
  Answer(Act(first, "release"), 409);
}

INSTANTIATE_TEST_SUITE_P(OnEachBook, BookSealTest, ::testing::ValuesIn(testing::kEachBook), testing::BookKindName);

}  // namespace
}  // namespace vel
