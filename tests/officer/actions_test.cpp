// The officer's actions on booked payments, the lists the journal reads, the
// cross-origin rules of the terminal's page and the audit chain over it all.
#include <gtest/gtest.h>

#include "fixtures/sample_payments.h"
#include "officer/officer_fixture.h"
#include "validator/engine.h"
#include "xml_check.h"

namespace vel {
namespace {

using testing::Pain001Of;

class ActionsTest : public testing::OfficerServiceOnEachBookTest {
 protected:
  // Books one payment and returns its reference.
  std::string Booked(const domain::PaymentInstruction& p, const std::string& msg_id) {
    json::Node r = Answer(Submit(Pain001Of(p, msg_id)), 200);
    return r["ID"];
  }
  std::string HeldPayment() {
    domain::PaymentInstruction p = *fixtures::SamplePayment("FAULT");
    validator::ProcessAndValidate(&p);
    return Booked(p, "MSG-HELD");
  }
  static void ExpectValidReport(const json::Node& receipt) {
    const std::string report = receipt["pain002"];
    EXPECT_EQ(testing::XSDValidationError(testing::XSDPath("pain.002.001.10.xsd"), report), "") << report;
  }
};

TEST_P(ActionsTest, ReleaseThenSettleReportsTheUETRAndBooksTheTariffFee) {
  const std::string id = Booked(testing::DomesticGELPayment(), "MSG-LIFE");
  json::Node released = Answer(Act(id, "release"), 200);
  EXPECT_EQ(released["Book"], "Sent");
  EXPECT_EQ(released["txSts"], "ACSP");
  ASSERT_EQ(released["BookedCharges"].size(), 1u);
  EXPECT_EQ(released["BookedCharges"][0]["amt"], "1.00");
  EXPECT_EQ(released["BookedCharges"][0]["ccy"], "GEL");
  ExpectValidReport(released);
  const std::string report = released["pain002"];
  EXPECT_NE(report.find("<OrgnlUETR>" + released["UETR"].get<std::string>() + "</OrgnlUETR>"), std::string::npos);
  EXPECT_NE(report.find("<Amt Ccy=\"GEL\">1.00</Amt>"), std::string::npos);

  // The terminal's status route reads the same state.
  json::Node status = Answer(Get("/api/payments/" + id + "/pacs002"), 200);
  EXPECT_EQ(status["txSts"], "ACSP");
  EXPECT_EQ(status["ID"], id);

  json::Node settled = Answer(Act(id, "settle"), 200);
  EXPECT_EQ(settled["Book"], "Done");
  EXPECT_EQ(settled["txSts"], "ACSC");
  ExpectValidReport(settled);

  json::Node charges = Answer(Get("/api/charges"), 200);
  ASSERT_EQ(charges["messages"].size(), 1u);
  const json::Node& fee = charges["messages"][0];
  EXPECT_EQ(fee["id"], "CHG-000001");
  EXPECT_EQ(fee["kind"], "camt.105");
  EXPECT_EQ(fee["uetr"], released["UETR"]);
  EXPECT_EQ(fee["amount"], "1.00");
  EXPECT_EQ(fee["ccy"], "GEL");
  EXPECT_FALSE(fee["received_at"].get<std::string>().empty());
}

TEST_P(ActionsTest, RejectCarriesTheISOReasonIntoTheReport) {
  const std::string id = Booked(testing::DomesticGELPayment(), "MSG-REJ");
  Answer(Act(id, "reject", R"({"reason": "XY99"})"), 400);
  json::Node r = Answer(Act(id, "reject", R"({"reason": "ac01", "note": "Account closed per phone call"})"), 200);
  EXPECT_EQ(r["Book"], "Rejected");
  EXPECT_EQ(r["txSts"], "RJCT");
  EXPECT_EQ(r["stsRsn"], "AC01");
  EXPECT_FALSE(r["reasonName"].get<std::string>().empty());
  ExpectValidReport(r);
  const std::string report = r["pain002"];
  EXPECT_NE(report.find("<Cd>AC01</Cd>"), std::string::npos);
  EXPECT_NE(report.find("<AddtlInf>Account closed per phone call</AddtlInf>"), std::string::npos);
  EXPECT_EQ(Answer(Get("/api/charges"), 200)["messages"].size(), 0u);
}

TEST_P(ActionsTest, RefusesActionsTheStateDoesNotAllow) {
  const std::string held = HeldPayment();
  const std::string ready = Booked(testing::DomesticGELPayment(), "MSG-READY");
  struct Case {
    std::string id;
    const char* action;
    const char* body;
    int status;
    const char* error_part;
  };
  const std::vector<Case> cases = {
      {held, "release", "", 409, "is on hold and cannot be released"},
      {held, "settle", "", 409, "has not been released"},
      {held, "hold", R"({"note": "again"})", 409, "already on hold"},
      {ready, "hold", "", 400, "note"},
      {ready, "settle", "", 409, "has not been released"},
      {"PMT-999999", "release", "", 404, "payment PMT-999999 not found"},
      {ready, "reject", "", 400, "status reason code"},
      {ready, "release", "{broken", 400, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.action) + " " + c.id);
    json::Node r = Answer(Act(c.id, c.action, c.body), c.status);
    EXPECT_EQ(r["ok"], false);
    EXPECT_NE(r["error"].get<std::string>().find(c.error_part), std::string::npos) << r["error"];
  }
  Answer(Act(ready, "release"), 200);
  json::Node again = Answer(Act(ready, "release"), 409);
  EXPECT_NE(again["error"].get<std::string>().find("already released"), std::string::npos);
  Answer(Act(ready, "reject", R"({"reason": "AC01"})"), 409);
  // Every action needs the key, refused before anything is looked up.
  Answer(Act(held, "reject", R"({"reason": "AC01"})", ""), 401);
  Answer(Act(held, "reject", R"({"reason": "AC01"})", "wrong"), 401);
  EXPECT_EQ(Answer(Get("/api/payments/" + held), 200)["Book"], "Hold");
}

TEST_P(ActionsTest, HoldKeepsTheNoteAndReportsIt) {
  const std::string id = Booked(testing::DomesticGELPayment(), "MSG-HOLD");
  json::Node r = Answer(Act(id, "hold", R"({"note": "Call the client about the invoice"})"), 200);
  EXPECT_EQ(r["Book"], "Hold");
  EXPECT_EQ(r["txSts"], "PDNG");
  EXPECT_EQ(r["Note"], "Call the client about the invoice");
  ExpectValidReport(r);
  EXPECT_NE(r["pain002"].get<std::string>().find("<AddtlInf>Call the client about the invoice</AddtlInf>"),
            std::string::npos);
  Answer(Act(id, "release"), 409);
}

TEST_P(ActionsTest, ListsFilterByBookAndSearchAndPageNewestFirst) {
  const std::string held = HeldPayment();
  const std::string first = Booked(testing::DomesticGELPayment(), "MSG-L1");
  const std::string second = Booked(testing::ForeignUSDPayment(), "MSG-L2");
  json::Node all = Answer(Get("/api/payments"), 200);
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0]["ID"], second);
  EXPECT_EQ(all[2]["ID"], held);
  EXPECT_EQ(Answer(Get("/api/payments?book=Hold"), 200).size(), 1u);
  json::Node found = Answer(Get("/api/payments?q=inv-2026-0417"), 200);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]["ID"], first);
  json::Node page = Answer(Get("/api/payments?limit=1&offset=1"), 200);
  ASSERT_EQ(page.size(), 1u);
  EXPECT_EQ(page[0]["ID"], first);
  Answer(Get("/api/payments/PMT-424242/pacs002"), 404);
  json::Node pain001 = Answer(Get("/api/payments/" + first + "/pain001"), 200);
  EXPECT_NE(pain001["xml"].get<std::string>().find("<MsgId>MSG-L1</MsgId>"), std::string::npos);
}

TEST_P(ActionsTest, TheTerminalsPageIsAdmittedAndOtherPagesAreNot) {
  const httplib::Headers terminal = {{"Origin", "http://127.0.0.1:8085"}};
  auto r = Get("/api/payments", terminal);
  ASSERT_TRUE(r);
  EXPECT_EQ(r->get_header_value("Access-Control-Allow-Origin"), "http://127.0.0.1:8085");
  auto other = Get("/api/payments", {{"Origin", "http://evil.example"}});
  ASSERT_TRUE(other);
  EXPECT_FALSE(other->has_header("Access-Control-Allow-Origin"));

  httplib::Client c = Client();
  auto preflight = c.Options("/api/money/sync-sandbox",
                             {{"Origin", "http://localhost:8085"}, {"Access-Control-Request-Method", "POST"}});
  ASSERT_TRUE(preflight);
  EXPECT_EQ(preflight->status, 204);
  EXPECT_EQ(preflight->get_header_value("Access-Control-Allow-Origin"), "http://localhost:8085");
  EXPECT_NE(preflight->get_header_value("Access-Control-Allow-Headers").find("X-VEL-Key"), std::string::npos);

  // A write from a foreign page is refused even with the key.
  httplib::Headers foreign = {{"Origin", "http://evil.example"}, {"X-VEL-Key", testing::kOfficerKey}};
  auto refused = c.Post("/api/messages?channel=CLIENT", foreign, Pain001Of(testing::DomesticGELPayment(), "M-X"),
                        "application/xml");
  Answer(refused, 403);
  Answer(Get("/api/payments", {{"Host", "evil.example:8080"}}), 403);
}

TEST_P(ActionsTest, TheAuditChainRecordsEveryChange) {
  const std::string id = Booked(testing::DomesticGELPayment(), "MSG-AUDIT");
  Answer(Act(id, "release"), 200);
  Answer(Act(id, "settle"), 200);
  json::Node audit = Answer(Get("/api/audit?limit=10"), 200);
  EXPECT_EQ(audit["valid"], true);
  // genesis, message, booking, release, fee, settle
  EXPECT_EQ(audit["length"], 6);
  std::vector<std::string> actions;
  for (const auto& e : audit["entries"]) actions.push_back(e["action"]);
  EXPECT_EQ(actions, (std::vector<std::string>{"SETTLE", "BOOK_CHARGE", "RELEASE", "BOOK", "RECEIVE_MESSAGE",
                                               "INIT_CHAIN"}));
  EXPECT_EQ(audit["entries"][0]["prev_hash"], audit["entries"][1]["entry_hash"]);
}

// Changes made to the book's file behind the service's back. The quick check
// hashes only new entries and re-reads the newest one it had verified; an
// entry deeper in the chain needs the full check. Each change is undone and a
// full check then finds the chain sound again.
TEST_P(ActionsTest, TamperingWithTheAuditTableIsReported) {
  const std::string id = Booked(testing::DomesticGELPayment(), "MSG-TAMPER");
  Answer(Act(id, "release"), 200);
  json::Node sound = Answer(Get("/api/audit"), 200);
  ASSERT_EQ(sound["valid"], true);
  const int64_t length = sound["length"];  // genesis, message, booking, release, fee
  ASSERT_EQ(length, 5);
  const std::string newest = std::to_string(length - 1);
  struct Case {
    const char* name;
    std::string change;
    std::string undo;
    bool quick_check_sees_it;
  };
  const Case cases[] = {
      {"the newest verified entry edited", "UPDATE audit SET status = status || '!' WHERE idx = " + newest,
       "UPDATE audit SET status = substr(status, 1, length(status) - 1) WHERE idx = " + newest, true},
      {"an entry appended without the chain rule",
       "INSERT INTO audit (idx, timestamp, uuid, action, status, payload_hash, prev_hash, entry_hash) SELECT "
       "idx + 1, timestamp, uuid, 'RELEASE', status, payload_hash, entry_hash, entry_hash FROM audit WHERE idx = " +
           newest,
       "DELETE FROM audit WHERE idx > " + newest, true},
      {"an older entry edited", "UPDATE audit SET status = 'Sent' WHERE idx = 2",
       "UPDATE audit SET status = 'Ready' WHERE idx = 2", false},
  };
  auto db = officer::OpenDatabase(Location());
  ASSERT_TRUE(db.ok());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE((*db)->Exec(c.change).ok());
    if (c.quick_check_sees_it) {
      EXPECT_EQ(Answer(Get("/api/audit"), 200)["valid"], false);
    }
    EXPECT_EQ(Answer(Get("/api/audit?full=1"), 200)["valid"], false);
    EXPECT_EQ(Answer(Get("/api/audit"), 200)["valid"], false) << "a break stays reported";
    ASSERT_TRUE((*db)->Exec(c.undo).ok());
    EXPECT_EQ(Answer(Get("/api/audit?full=1"), 200)["valid"], true);
  }
}

INSTANTIATE_TEST_SUITE_P(OnEachBook, ActionsTest, ::testing::ValuesIn(testing::kEachBook), testing::BookKindName);

}  // namespace
}  // namespace vel
